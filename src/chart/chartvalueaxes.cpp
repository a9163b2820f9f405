#include "chartvalueaxes.h"

#include "chartitem.h"

#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QPainter>
#include <cmath>

namespace
{

// Ticks stand at least this many text rows apart, so labels keep a row free between them.
constexpr double kTickRows = 2.2;

} // namespace

ChartValueAxes::ChartValueAxes(QChart *chart, const QFont &font, const QPen &gridPen, qreal lineWidth)
    : QGraphicsObject(chart)
    , m_chart(chart)
    , m_font(font)
    , m_gridPen(gridPen)
    , m_lineWidth(lineWidth)
    , m_plot(chart->plotArea())
{
    // With the grid of the time axis, below the lines.
    setZValue(2);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(chart, &QChart::plotAreaChanged, this, &ChartValueAxes::plotAreaChanged);
}

ChartValueAxes *ChartValueAxes::of(const QChart *chart)
{
    return chartItemOf<ChartValueAxes>(chart);
}

void ChartValueAxes::addAxis(const Axis &axis)
{
    m_axes << axis;
    // The room is measured before the plot's height is known: for the line's
    // decimals, or the finer ones a narrow range needs on a long axis.
    const ValueTicks fine = valueTicks(axis.min, axis.max, 4096, 1, axis.decimals);
    m_roomDecimals << qMax(axis.decimals, fine.decimals);
    m_layoutPlot = QRectF();
}

ValueAxisMetrics ChartValueAxes::metrics() const
{
    const QFontMetricsF fm(m_font);
    ValueAxisMetrics m;
    m.row = std::ceil(fm.height());
    m.tick = std::ceil(m.row * 0.35);
    m.gap = std::ceil(m.row * 0.3);
    m.apart = m.row;
    return m;
}

QVector<ValueAxisBox> ChartValueAxes::boxes(const QFontMetricsF &fm) const
{
    QVector<ValueAxisBox> out;
    for (int i = 0; i < m_axes.size(); ++i) {
        const Axis &a = m_axes[i];
        if (!a.visible)
            continue;
        // No tick lies outside the range, so none has more digits than its ends.
        const int d = m_roomDecimals[i];
        ValueAxisBox box;
        box.right = a.right;
        box.labelWidth = std::ceil(qMax(fm.horizontalAdvance(valueTickLabel(a.min, d)),
                             fm.horizontalAdvance(valueTickLabel(a.max, d))))
            + 1;
        box.titled = !a.title.isEmpty();
        out << box;
    }
    return out;
}

void ChartValueAxes::reserveRoom(const QSizeF &view)
{
    bool left = false, right = false;
    for (const Axis &a : m_axes) {
        if (a.visible) {
            (a.right ? right : left) = true;
        }
    }
    if (!left && !right)
        return;
    // Qt gives the visible vertical axes 40 % of the width between the chart's
    // margins, shared by their count, and squeezes them beyond it.
    const QMargins margins = m_chart->margins();
    const qreal inner = view.width() - margins.left() - margins.right();
    const int sides = (left ? 1 : 0) + (right ? 1 : 0);
    for (int round = 0; round < 6; ++round) {
        const QFontMetricsF fm(m_font);
        const ValueAxesPlan plan = planValueAxes(boxes(fm), metrics(), 0, 0);
        const qreal limit = 0.4 * inner / sides - std::ceil(fm.height());
        const qreal widest = qMax(plan.left, plan.right);
        if (widest <= limit || limit <= 0)
            break;
        const qreal size = m_font.pointSizeF() > 0 ? m_font.pointSizeF() : m_font.pixelSize() * 0.75;
        const qreal smaller = qMax(size * limit / widest * 0.97, 2.0);
        if (smaller >= size)
            break;
        if (m_font.pointSizeF() > 0)
            m_font.setPointSizeF(smaller);
        else
            m_font.setPixelSize(qMax(1, int(smaller / 0.75)));
    }

    auto addRoom = [&](Qt::Alignment side) {
        // Labels drawn in no colour: only their width counts (see updateRoom).
        auto *room = new QValueAxis();
        room->setRange(0, 1);
        room->setTickCount(2);
        room->setLabelsFont(m_font);
        room->setLabelsColor(Qt::transparent);
        room->setGridLineVisible(false);
        room->setLineVisible(false);
        room->setTitleVisible(false);
        room->setShadesVisible(false);
        room->setObjectName(QStringLiteral("valueAxesRoom"));
        m_chart->addAxis(room, side);
        return room;
    };
    if (left)
        m_room[0] = addRoom(Qt::AlignLeft);
    if (right)
        m_room[1] = addRoom(Qt::AlignRight);
    // Title, time axis and legend take about a fifth of the height.
    m_guessHeight = view.height() * 0.8;
    m_layoutPlot = QRectF();
    updateRoom();
    // Laid out now, and again with the room of the plot's real height, so that
    // the chart has its final plot as soon as it is built.
    if (QGraphicsLayout *layout = m_chart->layout()) {
        for (int pass = 0; pass < 3 && !layout->isActivated(); ++pass)
            layout->activate();
    }
    update();
}

void ChartValueAxes::updateRoom()
{
    const QFontMetricsF fm(m_font);
    const ValueAxesPlan &plan = layout().plan;
    const qreal zero = fm.horizontalAdvance(QStringLiteral("0"));
    const qreal one = fm.horizontalAdvance(QStringLiteral("1."));
    const qreal widths[2] = { plan.left, plan.right };
    for (int side = 0; side < 2; ++side) {
        if (!m_room[side])
            continue;
        // Labels "0.000…" and "1.000…" at least as wide as the axes; Qt adds its padding.
        const int decimals = zero > 0 ? qMax(0, int(std::ceil((widths[side] - one) / zero))) : 0;
        const QString format = QStringLiteral("%.%1f").arg(decimals);
        if (m_room[side]->labelFormat() != format)
            m_room[side]->setLabelFormat(format);
    }
}

void ChartValueAxes::plotAreaChanged(const QRectF &plot)
{
    prepareGeometryChange();
    m_plot = plot;
    update();
    updateRoom();
}

ValueTicks ChartValueAxes::ticks(int i) const
{
    return layout().ticks.value(i);
}

const ChartValueAxes::Layout &ChartValueAxes::layout() const
{
    // Before Qt's first layout the plot has no height: a guess measures the room.
    const QRectF plot
        = m_plot.height() > 0 ? m_plot : QRectF(m_plot.left(), 0, m_plot.width(), m_guessHeight);
    if (m_layoutPlot == plot && !m_layoutPlot.isNull())
        return m_layout;
    m_layoutPlot = plot;
    m_layout = Layout();
    const QFontMetricsF fm(m_font);
    const ValueAxisMetrics m = metrics();
    QVector<ValueAxisBox> boxes;
    for (int i = 0; i < m_axes.size(); ++i) {
        const Axis &a = m_axes[i];
        ValueTicks t = valueTicks(a.min, a.max, plot.height(), kTickRows * m.row, a.decimals);
        // Never wider than the room kept for the axis.
        t.decimals = qMin(t.decimals, m_roomDecimals[i]);
        QStringList labels;
        qreal widest = 0;
        for (double v : qAsConst(t.values)) {
            labels << valueTickLabel(v, t.decimals);
            widest = qMax(widest, fm.horizontalAdvance(labels.last()));
        }
        m_layout.ticks << t;
        m_layout.labels << labels;
        m_layout.titles << fm.elidedText(a.title, Qt::ElideRight, qMax<qreal>(plot.height(), 0));
        if (a.visible)
            boxes << ValueAxisBox { a.right, std::ceil(widest) + 1, !a.title.isEmpty() };
    }
    m_layout.plan = planValueAxes(boxes, m, plot.left(), plot.right());
    return m_layout;
}

QVector<ChartValueAxes::Text> ChartValueAxes::texts() const
{
    QVector<Text> out;
    const Layout &l = layout();
    const QFontMetricsF fm(m_font);
    const qreal row = metrics().row;
    int place = 0;
    for (int i = 0; i < m_axes.size(); ++i) {
        const Axis &a = m_axes[i];
        if (!a.visible)
            continue;
        const ValueAxisPlace &p = l.plan.places.value(place++);
        const ValueTicks &t = l.ticks[i];
        for (int k = 0; k < t.values.size(); ++k) {
            const qreal y = m_plot.bottom() - (t.values[k] - a.min) / (a.max - a.min) * m_plot.height();
            const QString &text = l.labels[i][k];
            const qreal w = std::ceil(fm.horizontalAdvance(text));
            const qreal x = a.right ? p.labelLeft : p.labelRight - w;
            out << Text { i, false, text, QRectF(x, y - row / 2, w, row) };
        }
        if (!l.titles[i].isEmpty()) {
            const qreal w = std::ceil(fm.horizontalAdvance(l.titles[i]));
            out << Text { i, true, l.titles[i],
                QRectF(p.titleLeft, m_plot.center().y() - w / 2, p.titleRight - p.titleLeft, w) };
        }
    }
    return out;
}

QRectF ChartValueAxes::boundingRect() const
{
    // The plot and what lies beside it; labels at the ends stand out by half a row.
    const qreal row = metrics().row;
    return QRectF(0, m_plot.top() - row, m_chart->size().width(), m_plot.height() + 2 * row);
}

void ChartValueAxes::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const Layout &l = layout();
    if (m_axes.isEmpty() || m_plot.height() <= 0)
        return;
    painter->save();
    auto yOf = [this](const Axis &a, double v) {
        return m_plot.bottom() - (v - a.min) / (a.max - a.min) * m_plot.height();
    };
    // The grid of the first axis only: the grids of further axes would not line up.
    painter->setPen(m_gridPen);
    for (double v : qAsConst(l.ticks[0].values)) {
        const qreal y = yOf(m_axes[0], v);
        painter->drawLine(QPointF(m_plot.left(), y), QPointF(m_plot.right(), y));
    }

    painter->setFont(m_font);
    const qreal tick = metrics().tick;
    const QVector<Text> all = texts();
    int place = 0;
    for (int i = 0; i < m_axes.size(); ++i) {
        const Axis &a = m_axes[i];
        if (!a.visible)
            continue;
        const ValueAxisPlace &p = l.plan.places.value(place++);
        painter->setPen(QPen(a.color, m_lineWidth));
        painter->drawLine(QPointF(p.lineX, m_plot.top()), QPointF(p.lineX, m_plot.bottom()));
        const qreal out = a.right ? tick : -tick;
        for (double v : qAsConst(l.ticks[i].values)) {
            const qreal y = yOf(a, v);
            painter->drawLine(QPointF(p.lineX, y), QPointF(p.lineX + out, y));
        }
    }
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    for (const Text &t : all) {
        const Axis &a = m_axes[t.axis];
        painter->setPen(a.color);
        if (!t.title) {
            painter->drawText(t.rect, flags | (a.right ? Qt::AlignLeft : Qt::AlignRight), t.text);
            continue;
        }
        // Upright, read from below on the left and from above on the right.
        painter->save();
        painter->translate(t.rect.center());
        painter->rotate(a.right ? 90 : -90);
        const QRectF r(-t.rect.height() / 2, -t.rect.width() / 2, t.rect.height(), t.rect.width());
        painter->drawText(r, flags | Qt::AlignHCenter, t.text);
        painter->restore();
    }
    painter->restore();
}
