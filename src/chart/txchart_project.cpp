#include "txchartclass.h"

bool TXChartClass::s_saveProject() { return true; }
bool TXChartClass::s_saveProjectAs() { return false; }
bool TXChartClass::openProject(const QString *) { return false; }
TaskResult TXChartClass::loadProjectFile(const QString &, TaskHost &) { return TaskResult::silent(); }
TaskResult TXChartClass::saveProjectFile(const QString &, TaskHost &) { return TaskResult::silent(); }
