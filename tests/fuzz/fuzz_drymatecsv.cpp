// Fuzzes the dryMate-VIS CSV reader.
#include "fuzzsupport.h"
#include "import/core/drymatecsvreader.h"


TX_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ChartData &doc = fuzzDocument();
    FuzzInput input(data, size);
    FixedAnswerHost host(true);
    if (!readDryMateCsv(input.device(), doc, host).ok())
        return 0;
    // Six sensor lines and one state code for each of their rows.
    checkSampling(doc);
    FUZZ_CHECK(doc.setup.lineCount == 6);
    FUZZ_CHECK(doc.setup.dryMateData == 1);
    FUZZ_CHECK(doc.stateLog->count == doc.lineData[0]->count);
    return 0;
}
