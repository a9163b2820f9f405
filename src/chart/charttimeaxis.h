#pragma once

#include "core/timeaxis.h"

#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QPen>
#include <QPointer>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>

QT_CHARTS_USE_NAMESPACE

// Grid lines, tick marks and labels of the chart's time axis, at the round
// instants that timeTicks chooses for the window the axis shows. Qt's own
// labels come at fixed fractions of the window, at odd instants, turned on
// their side and cut short when the room is small; and their rich text cost a
// good part of every drag frame. The Qt axis stays for the mapping and keeps
// the room below the plot free (see reserveRoom); it draws nothing else.
class ChartTimeAxis : public QGraphicsObject
{
    Q_OBJECT

public:
    enum { Type = UserType + 0x7A3 };

    // A child item of chart for axis, drawn in font with the axis's colours.
    ChartTimeAxis(
        QChart *chart, QDateTimeAxis *axis, const QFont &font, const QPen &gridPen, const QPen &linePen);

    // Makes axis keep two rows of font free below the plot, with nothing in them.
    static void reserveRoom(QDateTimeAxis *axis, const QFont &font);

    // The ticks of the window the axis shows now, at the plot's present width.
    const TimeTicks &ticks() const;
    QFont font() const { return m_font; }
    QPen gridPen() const { return m_gridPen; }
    // Top of the first label row and the height of a row, in chart coordinates.
    qreal labelTop() const;
    qreal rowHeight() const { return m_rowHeight; }

    // The time axis item of chart, or null when it has none.
    static ChartTimeAxis *of(const QChart *chart);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void plotAreaChanged(const QRectF &plot);

    QChart *m_chart;
    QPointer<QDateTimeAxis> m_axis;
    QFont m_font;
    QPen m_gridPen;
    QPen m_linePen;
    QColor m_labelColor;
    QRectF m_plot;
    qreal m_rowHeight = 0;
    qreal m_tickLength = 0;
    // The last ticks and what they were worked out for: a paint without a
    // change of window or width does not work them out again.
    mutable TimeTicks m_ticks;
    mutable qint64 m_begin = 0;
    mutable qint64 m_end = 0;
    mutable qreal m_width = -1;
};
