/*
 * Lays out and paints a legend beside the plot, widening the chart's margin on that side to make
 * room. refresh does the work: it reads names and colours from the series, has layoutLegend
 * arrange the measured entries, then sets the item's position and the margins. paint and entries
 * use only what refresh stored, so a changed name or colour shows after the next refresh.
 */
#include "chartlegend.h"

#include "chartitem.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

ChartLegend::ChartLegend(QChart *chart, Qt::Alignment alignment, const QFont &font, const QColor &labelColor)
    : QGraphicsObject(chart)
    , m_chart(chart)
    , m_alignment(alignment)
    , m_font(font)
    , m_labelColor(labelColor)
    , m_baseMargins(chart->margins())
{
    // Above the plot and its axes, below the hover box.
    setZValue(10);
    const QFontMetricsF metrics(m_font);
    m_lineHeight = std::ceil(metrics.height());
    m_marker = std::round(m_lineHeight * 0.7);
    m_gap = std::round(m_lineHeight * 0.4);
    // Follows the chart's size, since the number of rows or columns depends on it.
    connect(chart, &QGraphicsWidget::geometryChanged, this, &ChartLegend::refresh);
}

void ChartLegend::addSeries(QXYSeries *series)
{
    // Nothing is laid out yet; refresh has to follow once the series are added.
    m_series << series;
}

ChartLegend *ChartLegend::of(const QChart *chart)
{
    return chartItemOf<ChartLegend>(chart);
}

void ChartLegend::refresh()
{
    m_texts.clear();
    m_colors.clear();
    const QFontMetricsF metrics(m_font);
    QVector<QSizeF> sizes;
    for (const QPointer<QXYSeries> &series : m_series) {
        // A series deleted meanwhile leaves a null pointer. Skipping it before anything is
        // appended keeps texts, colours and sizes at matching indexes.
        if (!series)
            continue;
        m_texts << series->name();
        m_colors << series->pen().color();
        // Whole pixels and one to spare: the text is drawn at the size measured.
        const qreal text = std::ceil(metrics.horizontalAdvance(m_texts.last())) + 1;
        sizes << QSizeF(m_marker + m_gap + text, m_lineHeight);
    }

    const QSizeF chartSize = m_chart->size();
    const QMargins &b = m_baseMargins;
    // Above or below the plot the entries are limited by the chart's width, at the sides by its
    // height.
    const bool horizontal = m_alignment & (Qt::AlignTop | Qt::AlignBottom);
    const qreal extent
        = horizontal ? chartSize.width() - b.left() - b.right() : chartSize.height() - b.top() - b.bottom();
    prepareGeometryChange();
    m_layout = layoutLegend(sizes, horizontal, qMax<qreal>(extent, 1), m_lineHeight);

    // The legend keeps half the chart's margin to the edge and half to the plot.
    const int width = qCeil(m_layout.size.width());
    const int height = qCeil(m_layout.size.height());
    // Starts from the chart's own margins, not its present ones, or each refresh would add the
    // legend's height again.
    QMargins margins = b;
    QPointF pos;
    if (m_alignment & Qt::AlignTop) {
        // With a top margin of 20 and a legend 40 high, the legend covers 10 to 50 and the margin
        // becomes 60, which leaves 10 on either side.
        pos = QPointF((chartSize.width() - width) / 2, b.top() / 2);
        margins.setTop(b.top() + height);
    } else if (m_alignment & Qt::AlignBottom) {
        pos = QPointF((chartSize.width() - width) / 2, chartSize.height() - b.bottom() / 2 - height);
        margins.setBottom(b.bottom() + height);
    } else if (m_alignment & Qt::AlignLeft) {
        pos = QPointF(b.left() / 2, (chartSize.height() - height) / 2);
        margins.setLeft(b.left() + width);
    } else {
        pos = QPointF(chartSize.width() - b.right() / 2 - width, (chartSize.height() - height) / 2);
        margins.setRight(b.right() + width);
    }
    setPos(qRound(pos.x()), qRound(pos.y()));
    // The chart lays itself out again before it is next drawn, once however
    // often the margins changed in between.
    if (m_chart->margins() != margins)
        m_chart->setMargins(margins);
    update();
}

QList<ChartLegend::Entry> ChartLegend::entries() const
{
    QList<Entry> out;
    for (int i = 0; i < m_texts.size() && i < m_layout.entries.size(); ++i) {
        const QRectF r = m_layout.entries[i];
        // The same offset as in paint, so that textRect is where the name is really drawn. The
        // layout's rectangles are relative to the legend, hence the mapping to the chart.
        const QRectF text(r.left() + m_marker + m_gap, r.top(), r.width() - m_marker - m_gap, r.height());
        out << Entry { m_texts[i], m_colors[i], mapRectToParent(r), mapRectToParent(text) };
    }
    return out;
}

QRectF ChartLegend::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_layout.size);
}

void ChartLegend::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setFont(m_font);
    for (int i = 0; i < m_texts.size() && i < m_layout.entries.size(); ++i) {
        const QRectF r = m_layout.entries[i];
        // The marker is lower than the line and is centred in it.
        painter->fillRect(
            QRectF(r.left(), r.top() + (r.height() - m_marker) / 2, m_marker, m_marker), m_colors[i]);
        painter->setPen(m_labelColor);
        painter->drawText(
            QRectF(r.left() + m_marker + m_gap, r.top(), r.width() - m_marker - m_gap, r.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_texts[i]);
    }
    painter->restore();
}
