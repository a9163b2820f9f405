/*
 * A chart overlay item that keeps a text, its colour, the rectangles measured from it and an
 * anchor, from which bounds and painting are derived whenever the scene asks.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QtCharts/QChart>

QT_CHARTS_USE_NAMESPACE

// The hover box: time and value of the line point under the mouse.
class ToolTipClass : public QGraphicsItem
{
public:
    ToolTipClass();
    ~ToolTipClass() override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setText(const QString &text, const QColor &color);
    void setAnchor(QPointF point);
    void setChart(QChart *chart);
    QChart *chart() const { return m_chart; }

    QString shownText() const { return text; }
    QColor textColor() const { return color; }
    QPointF anchorPoint() const { return anchor; }
    QRectF frame() const { return frameRect; }

private:
    QString text;
    QRectF textRect;
    QRectF frameRect;
    // In the parent's coordinates, unlike the two rectangles, so moving the item leaves the target
    // in place.
    QPointF anchor;
    QFont font;
    QColor color;
    QChart *m_chart = nullptr;
};
