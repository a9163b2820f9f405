#include "txchartclass.h"

void TXChartClass::s_print() {}
void TXChartClass::s_exportPDF() {}
void TXChartClass::s_printDocument(QPrinter *) {}
