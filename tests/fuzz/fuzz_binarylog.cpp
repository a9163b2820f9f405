// Fuzzes the binary sampling log reader with the host answering Yes, so that
// the short-file and overflow repairs run too.
#include "fuzzsupport.h"
#include "import/core/binarylogreader.h"
#include "import/core/drymate.h"


TX_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ChartData &doc = fuzzDocument();
    QByteArray log(reinterpret_cast<const char *>(data), static_cast<int>(size));
    foldRecordCount(log);
    FuzzInput input(log);
    FixedAnswerHost host(true);
    bool repaired = false;
    if (!readBinaryLog(input.device(), doc, host, &repaired).ok())
        return 0;
    // As the program does: the filter only follows a dryMate set.
    if (doc.setup.flags & kFlagDryMate)
        DryMate::filterImplausible(doc, DryMate::Source::BinarySet);
    checkSampling(doc);
    checkRecordTimes(doc);
    return 0;
}
