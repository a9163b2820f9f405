#pragma once

#include "core/valueticks.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsObject>
#include <QPen>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

QT_CHARTS_USE_NAMESPACE

// The value axes of the chart, drawn side by side left and right of the plot:
// each in its line's colour, with round ticks inside its range (valueTicks)
// and its title, and the grid of the first axis across the plot. Qt's own
// value axes stay hidden and only map the lines; Qt lays out a value axis's
// labels right against its neighbour's and squeezes all of them when they are
// wide, so an empty axis a side keeps the room that planValueAxes asks for.
class ChartValueAxes : public QGraphicsObject
{
    Q_OBJECT

public:
    enum { Type = UserType + 0x7B3 };

    struct Axis {
        double min = 0;
        double max = 1;
        int decimals = 0; // the line's decimals: the finest labels wanted
        QColor color;
        QString title;
        bool right = false;
        bool visible = true; // a hidden axis still gives the grid when it is the first
    };

    // A child item of chart drawn in font, the grid in gridPen and the axis lines
    // and ticks lineWidth wide.
    ChartValueAxes(QChart *chart, const QFont &font, const QPen &gridPen, qreal lineWidth);

    void addAxis(const Axis &axis);
    // Makes room for the axes beside the plot of a chart the size of view: adds
    // a room axis to each side that has axes, and sets a smaller font while the
    // axes of a side would take more than Qt gives the axes of one side. The
    // room follows the labels of the plot's height; a change of it takes one
    // more layout of the chart.
    void reserveRoom(const QSizeF &view);

    struct Text {
        int axis = 0; // index of the axis it belongs to
        bool title = false; // the title, else a tick label
        QString text;
        QRectF rect; // where it is drawn, in chart coordinates (upright for titles)
    };
    // Every label and title as drawn at the plot's present size.
    QVector<Text> texts() const;
    QVector<Axis> axes() const { return m_axes; }
    // The ticks of axis i at the plot's present height.
    ValueTicks ticks(int i) const;
    QFont font() const { return m_font; }
    QPen gridPen() const { return m_gridPen; }

    // The value axes item of chart, or null when it has none.
    static ChartValueAxes *of(const QChart *chart);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    struct Layout {
        QVector<ValueTicks> ticks;
        QVector<QStringList> labels;
        ValueAxesPlan plan;
        QVector<QString> titles; // elided to the plot's height
    };
    const Layout &layout() const;
    ValueAxisMetrics metrics() const;
    QVector<ValueAxisBox> boxes(const QFontMetricsF &fm) const;
    void plotAreaChanged(const QRectF &plot);
    // Sets the labels of the room axes so that Qt keeps what the plan asks for.
    void updateRoom();

    QChart *m_chart;
    QFont m_font;
    QPen m_gridPen;
    qreal m_lineWidth;
    QRectF m_plot;
    QVector<Axis> m_axes;
    QVector<int> m_roomDecimals; // decimals the room of each axis was measured for
    QValueAxis *m_room[2] = {}; // left, right; null for a side without axes
    qreal m_guessHeight = 0; // the plot's height until Qt has laid it out
    mutable Layout m_layout;
    mutable QRectF m_layoutPlot; // the plot m_layout was made for; empty: none yet
};
