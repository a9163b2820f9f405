// Fuzzes the dryMate-VIS CSV reader.
#include "fuzzsupport.h"
#include "import/core/drymatecsvreader.h"


TX_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ChartData &doc = fuzzDocument();
    FuzzInput input(data, size);
    FixedAnswerHost host(true);
    readDryMateCsv(input.device(), doc, host);
    return 0;
}
