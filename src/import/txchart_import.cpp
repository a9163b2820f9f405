/*
 * Import methods that read nothing: the bool ones return false, and the loaders ignore their
 * arguments and return a silent failure, which carries no message.
 */
#include "chart/txchartclass.h"

bool TXChartClass::importBinaryLog() { return false; }
bool TXChartClass::importZelmaticCsv() { return false; }
bool TXChartClass::importDryMateCsv() { return false; }
TaskResult TXChartClass::loadBinaryLog(const QString &, TaskHost &) { return TaskResult::silent(); }
TaskResult TXChartClass::loadZelmaticCsv(const QString &, TaskHost &) { return TaskResult::silent(); }
TaskResult TXChartClass::loadDryMateCsv(const QString &, TaskHost &) { return TaskResult::silent(); }
