// Fuzzes the binary sampling log reader with the host answering Yes, so that
// the short-file and overflow repairs run too.
#include "fuzzsupport.h"
#include "import/core/binarylogreader.h"
#include "import/core/drymate.h"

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
    bool repaired = false;
    // As the program does: the filter only follows a dryMate set.
    if (readBinaryLog(buffer, doc, host, &repaired).ok() && (doc.setup.flags & kFlagDryMate))
        DryMate::filterImplausible(doc, DryMate::Source::BinarySet);
    return 0;
}
