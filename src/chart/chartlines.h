#pragma once

#include "core/chartreduction.h"

#include <QGraphicsObject>
#include <QImage>
#include <QPointer>
#include <QVector>
#include <QtCharts/QChart>
#include <QtCharts/QXYSeries>
#include <algorithm>
#include <vector>

QT_CHARTS_USE_NAMESPACE

// Draws the lines of a chart, straight or as splines. Their series stay in the
// chart, without points, for the axes, the names and the colours; the points
// are kept here. Qt's line and spline items lay out and stroke every point of
// a series again at each change of the window (their hover shape alone is a
// stroked path of all of them); this item maps only the points of the visible
// window when it paints and draws each line as one polyline. A spline is the
// curve Qt's spline series draws, whose control points are worked out once.
class ChartLines : public QGraphicsObject
{
    Q_OBJECT

public:
    enum { Type = UserType + 0x7A2 };

    // A child item of chart, above the state band and below the legend.
    explicit ChartLines(QChart *chart);

    // Draws points (time in ms, value) with the series' pen through the
    // series' axes. Lines are drawn in the order they are added. The line does
    // not run on to the points whose indices breaks holds (sorted); gaps are the
    // times of the line's missing groups (gapTimes), read by sampleAt.
    void addLine(QXYSeries *series, QVector<QPointF> points, QVector<int> breaks = {}, QVector<double> gaps = {});
    // The same for a spline: the smooth curve through points.
    void addSpline(
        QXYSeries *series, QVector<QPointF> points, QVector<int> breaks = {}, QVector<double> gaps = {});
    // The points drawn for series; empty when it is not one of this item's.
    QVector<QPointF> points(const QXYSeries *series) const;
    // What a hover at time x on series reads: the nearest drawn point or gap.
    HoverSample sampleAt(const QXYSeries *series, double x) const;
    // The line drawn under pos (chart coordinates), the one on top when lines
    // cross; null when none passes within reach of the pointer.
    QXYSeries *lineAt(const QPointF &pos) const;

    // The lines item of chart, or null when it has none.
    static ChartLines *of(const QChart *chart);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    struct Line {
        QPointer<QXYSeries> series;
        QVector<QPointF> points;
        QVector<QPointF> controls; // a spline's, two per piece; empty for a straight line
        QVector<int> breaks; // points the line does not run on to
        bool breaksAt(int k) const
        {
            return !breaks.isEmpty() && std::binary_search(breaks.begin(), breaks.end(), k);
        }
        QVector<double> gaps;
    };
    // Pixel = value * scale + offset, per coordinate, as the series' axes map it now.
    struct Mapping {
        QPointF scale;
        QPointF offset;
        QPointF map(const QPointF &v) const
        {
            return QPointF(v.x() * scale.x() + offset.x(), v.y() * scale.y() + offset.y());
        }
    };
    void add(QXYSeries *series, QVector<QPointF> points, QVector<int> breaks, QVector<double> gaps, bool spline);
    bool mapping(const Line &line, Mapping &m) const;
    // Points [first, first + count) of line in pixels through m, a spline's
    // pieces followed within tolerance, into m_mapped; returns how many.
    int mapSpan(const Line &line, const Mapping &m, int first, int count, double tolerance);
    void plotAreaChanged(const QRectF &plot);
    void repaint();

    QChart *m_chart;
    QRectF m_plot;
    QVector<Line> m_lines;
    std::vector<QPointF> m_mapped; // reused by every paint
    QImage m_layer; // the thin lines of a paint, reused while the plot keeps its size
};
