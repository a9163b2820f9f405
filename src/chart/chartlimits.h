#pragma once

#include "model/chartdata.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QVector>
#include <QtCharts/QChart>
#include <QtCharts/QXYSeries>

QT_CHARTS_USE_NAMESPACE

// The limits of the lines that have some: a thin dashed line in the line's
// colour at each limit, on the line's own value axis, and a light tint of that
// colour over the part of the plot beyond it. Above the state band, below the
// lines, so no line is ever covered. Limits do not depend on time: a pan or a
// wheel step leaves them where they are.
class ChartLimits : public QGraphicsObject
{
    Q_OBJECT

public:
    enum { Type = UserType + 0x7A5 };

    // penWidth: of the dashed lines (the printed page draws wider pens);
    // screen: a chart on screen, whose limits are kept as a picture.
    ChartLimits(QChart *chart, int penWidth, bool screen);

    void addLine(QXYSeries *series, const LineLimits &limits);
    bool isEmpty() const { return m_lines.isEmpty(); }

    static ChartLimits *of(const QChart *chart);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    struct Line {
        QPointer<QXYSeries> series;
        LineLimits limits;
    };
    QChart *m_chart;
    QRectF m_plot;
    int m_penWidth;
    QVector<Line> m_lines;
};
