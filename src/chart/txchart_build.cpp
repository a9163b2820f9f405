#include "txchartclass.h"

void TXChartClass::buildChart(QChartView *, bool) {}
void TXChartClass::updateLegend(QChart *, qint64, qint64) {}
void TXChartClass::s_tooltip(QPointF, bool) {}
void TXChartClass::s_enableLine() {}
void TXChartClass::mousePressEvent(QMouseEvent *event) { QChartView::mousePressEvent(event); }
void TXChartClass::mouseMoveEvent(QMouseEvent *event) { QChartView::mouseMoveEvent(event); }
void TXChartClass::wheelEvent(QWheelEvent *) {}
