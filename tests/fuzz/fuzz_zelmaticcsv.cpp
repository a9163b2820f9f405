// Fuzzes the Zelmatic CSV reader.
#include "fuzzsupport.h"
#include "import/core/drymate.h"
#include "import/core/zelmaticcsvreader.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    makeFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ChartData &doc = fuzzDocument();
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FixedAnswerHost host(true);
    char separator = ';';
    if (readZelmaticCsv(buffer, doc, host, &separator).ok() && (doc.setup.flags & kFlagDryMate))
        DryMate::filterImplausible(doc, DryMate::Source::TextSet);
    return 0;
}
