/*
 * Draws a white rounded box with a pointer to its anchor: setText sizes the box, setAnchor stores
 * the target, and boundingRect and paint map it into item coordinates on each call.
 */
#include "tooltipclass.h"

#include "core/tooltipgeometry.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

// Hidden until the first hover: a box without text has nothing to show.
ToolTipClass::ToolTipClass()
{
    setVisible(false);
}
ToolTipClass::~ToolTipClass() = default;

QRectF ToolTipClass::boundingRect() const
{
    // The pointer reaches out to the anchor, so the anchor belongs to the item's area.
    const QPointF a = mapFromParent(anchor);
    QRectF r = frameRect;
    r.setLeft(qMin(r.left(), a.x()));
    r.setRight(qMax(r.right(), a.x()));
    r.setTop(qMin(r.top(), a.y()));
    r.setBottom(qMax(r.bottom(), a.y()));
    return r;
}

void ToolTipClass::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QPainterPath path;
    path.addRoundedRect(frameRect, 5, 5);
    const QPointF a = mapFromParent(anchor);
    const PointerBase base = pointerBase(frameRect, a);
    if (base.needed) {
        path.moveTo(base.first);
        path.lineTo(a);
        path.lineTo(base.second);
        // Merges box and pointer into one outline; otherwise the frame's edge would be stroked
        // across the pointer's base.
        path = path.simplified();
    }
    painter->setBrush(QColor(255, 255, 255));
    painter->drawPath(path);
    painter->setPen(color);
    painter->drawText(textRect, text, QTextOption());
}

void ToolTipClass::setText(const QString &t, const QColor &c)
{
    color = c;
    text = t;
    const QFontMetrics metrics(font);
    // Only newlines break lines here, so wider text exceeds 150. Text measuring 60 by 30 gives
    // textRect (5, 5, 60, 30) and frameRect (0, 0, 70, 40).
    textRect = QRectF(metrics.boundingRect(QRect(0, 0, 150, 150), Qt::AlignLeft, text)).translated(5, 5);
    // Must precede the frameRect change, because boundingRect depends on it.
    prepareGeometryChange();
    frameRect = textRect.adjusted(-5, -5, 5, 5);
}

void ToolTipClass::setAnchor(QPointF p)
{
    prepareGeometryChange();
    anchor = p;
}

void ToolTipClass::setChart(QChart *c)
{
    m_chart = c;
}
