// Fuzzes the Zelmatic CSV reader.
#include "fuzzsupport.h"
#include "import/core/drymate.h"
#include "import/core/zelmaticcsvreader.h"


TX_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ChartData &doc = fuzzDocument();
    FuzzInput input(data, size);
    FixedAnswerHost host(true);
    char separator = ';';
    // The data lines in one to four parts, as a large file is read on several cores.
    if (!readZelmaticCsv(input.device(), doc, host, &separator, 1 + int(size % 4)).ok())
        return 0;
    if (doc.setup.flags & kFlagDryMate)
        DryMate::filterImplausible(doc, DryMate::Source::TextSet);
    checkSampling(doc);
    FUZZ_CHECK(separator == ';' || separator == ',' || separator == '\0');
    return 0;
}
