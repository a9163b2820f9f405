// Fuzzes the dryMate-VIS CSV reader.
#include "fuzzsupport.h"
#include "import/core/drymatecsvreader.h"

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
    readDryMateCsv(buffer, doc, host);
    return 0;
}
