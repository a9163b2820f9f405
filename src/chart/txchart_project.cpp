#include "txchartclass.h"

bool TXChartClass::s_saveProject() { return true; }
bool TXChartClass::s_saveProjectAs() { return false; }
bool TXChartClass::openProject(const QString *) { return false; }
