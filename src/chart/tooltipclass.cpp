#include "tooltipclass.h"

ToolTipClass::ToolTipClass() = default;
ToolTipClass::~ToolTipClass() = default;
QRectF ToolTipClass::boundingRect() const { return frameRect; }
void ToolTipClass::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) {}
void ToolTipClass::setText(const QString &t, const QColor &c)
{
    text = t;
    color = c;
}
void ToolTipClass::setAnchor(QPointF p) { anchor = p; }
void ToolTipClass::setChart(QChart *c) { m_chart = c; }
