#pragma once

#include "core/legendlayout.h"

#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QtCharts/QChart>
#include <QtCharts/QXYSeries>

QT_CHARTS_USE_NAMESPACE

// The chart's legend: one entry per displayed line, its colour and its name
// with the figures of the visible window, laid out in as many rows (above or
// below the plot) or columns (left or right of it) as the entries need. Qt's
// own legend keeps everything on one row and cuts the entries short, which
// loses the figures; this one is never cut and takes its room from the plot.
class ChartLegend : public QGraphicsObject
{
    Q_OBJECT

public:
    enum { Type = UserType + 0x7A1 };

    struct Entry {
        QString text;
        QColor color;
        QRectF rect; // the whole entry, in chart coordinates
        QRectF textRect; // where the text is drawn, in chart coordinates
    };

    // A child item of chart at the side given by alignment (top, bottom, left
    // or right), drawn in font. It follows the chart's size.
    ChartLegend(QChart *chart, Qt::Alignment alignment, const QFont &font, const QColor &labelColor);

    void addSeries(QXYSeries *series);
    // Reads the names and colours again, lays the entries out for the chart's
    // present size and moves the plot aside for them.
    void refresh();

    Qt::Alignment alignment() const { return m_alignment; }
    QFont font() const { return m_font; }
    QList<Entry> entries() const;

    // The legend of chart, or null when it has none.
    static ChartLegend *of(const QChart *chart);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QChart *m_chart;
    Qt::Alignment m_alignment;
    QFont m_font;
    QColor m_labelColor;
    QMargins m_baseMargins; // the chart's own, before room was made
    QList<QPointer<QXYSeries>> m_series;
    QStringList m_texts;
    QList<QColor> m_colors;
    LegendLayout m_layout;
    qreal m_lineHeight = 0;
    qreal m_marker = 0;
    qreal m_gap = 0;
};
