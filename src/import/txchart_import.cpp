#include "chart/txchartclass.h"

bool TXChartClass::importBinaryLog() { return false; }
bool TXChartClass::importZelmaticCsv() { return false; }
bool TXChartClass::importDryMateCsv() { return false; }
