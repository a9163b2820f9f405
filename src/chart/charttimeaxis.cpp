#include "charttimeaxis.h"

#include "chartitem.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

ChartTimeAxis::ChartTimeAxis(
    QChart *chart, QDateTimeAxis *axis, const QFont &font, const QPen &gridPen, const QPen &linePen)
    : QGraphicsObject(chart)
    , m_chart(chart)
    , m_axis(axis)
    , m_font(font)
    , m_gridPen(gridPen)
    , m_linePen(linePen)
    , m_labelColor(axis->labelsColor())
    , m_plot(chart->plotArea())
{
    // With the grid of the value axes, below the series and the lines.
    setZValue(2);
    setAcceptedMouseButtons(Qt::NoButton);
    const QFontMetricsF metrics(m_font);
    m_rowHeight = std::ceil(metrics.height());
    // The lowest value label reaches half a row below the plot; the labels start under it.
    m_tickLength = std::ceil(m_rowHeight / 2);
    connect(chart, &QChart::plotAreaChanged, this, &ChartTimeAxis::plotAreaChanged);
    connect(axis, &QDateTimeAxis::rangeChanged, this, [this] { update(); });
    // Qt's own labels only hold their row (see reserveRoom).
    axis->setLabelsColor(Qt::transparent);
}

void ChartTimeAxis::reserveRoom(QDateTimeAxis *axis, const QFont &font)
{
    // Qt keeps a row for its labels and one for the title: unseen texts in the
    // axis font, with the title a little larger for the tick marks. The labels
    // read "..." because Qt sizes an axis by that text at least: with anything
    // narrower, every change of the range lays the whole chart out again.
    axis->setTickCount(2);
    axis->setLabelsAngle(0);
    axis->setFormat(QStringLiteral("'...'"));
    axis->setLabelsFont(font);
    QFont title = font;
    if (font.pointSizeF() > 0)
        title.setPointSizeF(font.pointSizeF() * 1.5);
    else if (font.pixelSize() > 0)
        title.setPixelSize(font.pixelSize() * 3 / 2);
    axis->setTitleFont(title);
    axis->setTitleText(QStringLiteral(" "));
    axis->setGridLineVisible(false);
}

ChartTimeAxis *ChartTimeAxis::of(const QChart *chart)
{
    return chartItemOf<ChartTimeAxis>(chart);
}

void ChartTimeAxis::plotAreaChanged(const QRectF &plot)
{
    prepareGeometryChange();
    m_plot = plot;
}

const TimeTicks &ChartTimeAxis::ticks() const
{
    if (!m_axis)
        return m_ticks;
    const qint64 begin = m_axis->min().toMSecsSinceEpoch();
    const qint64 end = m_axis->max().toMSecsSinceEpoch();
    const qreal width = m_plot.width();
    if (begin != m_begin || end != m_end || width != m_width) {
        const QFontMetricsF metrics(m_font);
        m_ticks = timeTicks(
            begin, end, width, [&metrics](const QString &text) { return metrics.horizontalAdvance(text); });
        m_begin = begin;
        m_end = end;
        m_width = width;
    }
    return m_ticks;
}

qreal ChartTimeAxis::labelTop() const
{
    return m_plot.bottom() + m_tickLength;
}

QRectF ChartTimeAxis::boundingRect() const
{
    // Labels at the ends stand out by half their width.
    const qreal side = 8 * m_rowHeight;
    return QRectF(m_plot.left() - side, m_plot.top() - 1, m_plot.width() + 2 * side,
        m_plot.height() + m_tickLength + 2 * m_rowHeight + 2);
}

void ChartTimeAxis::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const TimeTicks &t = ticks();
    if (t.ticks.isEmpty())
        return;
    painter->save();
    const qreal left = m_plot.left();
    const qreal bottom = m_plot.bottom();
    painter->setPen(m_gridPen);
    for (const TimeTick &tick : t.ticks)
        painter->drawLine(QPointF(left + tick.x, m_plot.top()), QPointF(left + tick.x, bottom));
    painter->setPen(m_linePen);
    for (const TimeTick &tick : t.ticks)
        painter->drawLine(
            QPointF(left + tick.x, bottom), QPointF(left + tick.x, bottom + m_tickLength * 0.6));

    painter->setFont(m_font);
    painter->setPen(m_labelColor);
    const qreal top = labelTop();
    // Wide boxes centred on the places: the texts are never cut short.
    const qreal box = 40 * m_rowHeight;
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    for (const TimeTick &tick : t.ticks) {
        painter->drawText(QRectF(left + tick.labelX - box / 2, top, box, m_rowHeight), flags, tick.label);
        if (!tick.date.isEmpty())
            painter->drawText(
                QRectF(left + tick.dateX - box / 2, top + m_rowHeight, box, m_rowHeight), flags, tick.date);
    }
    painter->restore();
}
