#include "trendolyxclass.h"

void TrendolyxClass::s_resizeDisplay() {}
void TrendolyxClass::s_zoomIn() {}
void TrendolyxClass::s_zoomOut() {}
void TrendolyxClass::s_zoomFull() {}
void TrendolyxClass::s_zoomWidth() {}
void TrendolyxClass::s_zoomHeight() {}
void TrendolyxClass::resizeEvent(QResizeEvent *) {}
