#include "trendolyxclass.h"
TrendolyxClass::TrendolyxClass(const QString &) {}
