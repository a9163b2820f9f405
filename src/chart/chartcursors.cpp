/*
 * Draws the two measurement cursors over a chart with the box that holds their table, and lays the
 * same table out as a block for a page. ChartCursors::setCursors has the table measured by
 * measureTable and then calls relayout, which works out m_box and m_copy; paint and cursorAt read
 * these, so a change of cursors, plot, time range or box place has to pass through relayout. The
 * table's second row holds the times and is lifted onto a line of its own, which is why the loops
 * over the rows skip index 1.
 */
#include "chartcursors.h"

#include "chartitem.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QValueAxis>
#include <cmath>

// Shared by the lines, their tags, the box and the page's block, so that A and B look the same in
// each.
static const QColor kColorA(200, 0, 0);
static const QColor kColorB(0, 70, 200);

// The times row of a cursor table goes on one line above it (in its columns it
// would make the box twice as wide); the other rows set the column widths.
static void measureTable(const QVector<QStringList> &table, const QFontMetricsF &metrics,
    const QFontMetricsF &boldMetrics, QVector<QPair<int, QString>> &times, QVector<qreal> &columns)
{
    // Columns 2, 3 and 4 of row 1 become "A ...", "B ..." and the difference. An empty cell is
    // left out, but the number kept with each text is still its column less 2, so the colour
    // chosen from it stays right: with no A, B is still 1.
    if (table.size() > 1) {
        const QStringList &row = table.at(1);
        const QString heads[3] = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("\u0394t") };
        for (int c = 2; c < 5 && c < row.size(); ++c)
            if (!row.at(c).isEmpty())
                times.append({ c - 2, heads[c - 2] + QLatin1Char(' ') + row.at(c) });
    }
    for (int r = 0; r < table.size(); ++r) {
        if (r == 1)
            continue;
        const QStringList &row = table.at(r);
        for (int c = 0; c < row.size(); ++c) {
            if (c >= columns.size())
                columns.append(0);
            // Row 0 is drawn bold and has to be measured bold, or its heads would be cut. The
            // spare pixel allows for rounding: a text 41.3 wide asks for 42 + 1 = 43, and the
            // column keeps the widest of its rows.
            const qreal w = (r == 0 ? boldMetrics : metrics).horizontalAdvance(row.at(c));
            columns[c] = qMax(columns[c], std::ceil(w) + 1);
        }
    }
}

ChartCursors::ChartCursors(QChart *chart, const QFont &font, const QString &copyLabel, bool withBox)
    : QGraphicsObject(chart)
    , m_chart(chart)
    , m_font(font)
    , m_copyLabel(copyLabel)
    , m_withBox(withBox)
    , m_plot(chart->plotArea())
{
    // Above the lines, below the legend and the hover box.
    setZValue(6);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF &plot) {
        m_plot = plot;
        relayout();
    });
    // A zoom or a drag changes the time axis' range, which moves the cursors.
    for (QAbstractAxis *axis : chart->axes(Qt::Horizontal)) {
        // Only the axes the chart has at this moment are followed, so they must be attached before
        // the cursors are created.
        if (auto *time = qobject_cast<QDateTimeAxis *>(axis))
            connect(time, &QDateTimeAxis::rangeChanged, this, &ChartCursors::relayout);
        else if (auto *value = qobject_cast<QValueAxis *>(axis))
            connect(value, &QValueAxis::rangeChanged, this, &ChartCursors::relayout);
    }
}

ChartCursors *ChartCursors::of(const QChart *chart)
{
    return chartItemOf<ChartCursors>(chart);
}

void ChartCursors::setCursors(const MeasureCursors &cursors, const QVector<QStringList> &table)
{
    m_cursors = cursors;
    m_table = table;
    const QFontMetricsF metrics(m_font);
    QFont bold = m_font;
    bold.setBold(true);
    const QFontMetricsF boldMetrics(bold);
    // Rows are a little higher than the font: a height of 17 gives 19.55, rounded up to 20. The
    // paddings, the reach of a cursor and the pen's width all derive from this.
    m_rowHeight = std::ceil(metrics.height() * 1.15);
    // measureTable only appends and widens, so what an earlier table left must go first.
    m_columns.clear();
    // The times go on one line above the table: in their columns they would
    // make the box twice as wide.
    m_times.clear();
    measureTable(m_table, metrics, boldMetrics, m_times, m_columns);
    // Comes last because it reads the row height, the columns and the times set above.
    relayout();
}

qreal ChartCursors::xOf(int64_t t) const
{
    // The 0 is a filler: only the x of the mapped point is used.
    return m_chart->mapToPosition(QPointF(double(t), 0)).x();
}

int ChartCursors::cursorAt(const QPointF &pos) const
{
    // The box covers the lines under it, so a cursor cannot be picked through it. The two pixels
    // around the plot let a cursor on its very edge be found.
    if (!m_plot.adjusted(-2, -2, 2, 2).contains(pos) || m_box.contains(pos))
        return -1;
    // A third of a row but at least 5 pixels: rows of 20 give 6.7, rows of 12 give 5.
    const qreal reach = qMax<qreal>(5, m_rowHeight / 3);
    int found = -1;
    qreal best = reach;
    for (int c = 0; c < 2; ++c) {
        if (!(c == 0 ? m_cursors.hasA : m_cursors.hasB))
            continue;
        const qreal d = std::fabs(xOf(c == 0 ? m_cursors.a : m_cursors.b) - pos.x());
        // The nearer line wins; at equal distances B does, as it is tried second and the test
        // accepts equality.
        if (d <= best) {
            best = d;
            found = c;
        }
    }
    return found;
}

void ChartCursors::relayout()
{
    // Must come before m_box changes, as boundingRect includes the box and the scene has to know
    // the old area to clear it.
    prepareGeometryChange();
    m_box = QRectF();
    m_copy = QRectF();
    // With the box left null, paint draws the lines alone, cursorAt has no covered area and
    // moveBox does nothing.
    if (m_table.isEmpty() || !m_cursors.any() || !m_withBox) {
        update();
        return;
    }
    // paint works out the same padding for itself; the two must stay equal or the texts no longer
    // fit the box. Rows of 20 give 8.
    const qreal pad = std::round(m_rowHeight * 0.4);
    qreal width = pad;
    for (qreal w : m_columns)
        width += w + pad;
    const QFontMetricsF metrics(m_font);
    // Zero without a label, so that the line of times then reserves no room for a button.
    const qreal copyWidth
        = m_copyLabel.isEmpty() ? 0 : std::ceil(metrics.horizontalAdvance(m_copyLabel)) + 2 * pad;
    qreal timesWidth = pad + copyWidth;
    for (const auto &t : m_times)
        timesWidth += std::ceil(metrics.horizontalAdvance(t.second)) + 2 * pad;
    width = qMax(width, timesWidth);
    // The line of times (and the button), then the table without its times row.
    const qreal height = m_table.size() * m_rowHeight + pad + pad / 2;
    // On the side of the plot that hides fewer cursors, so they stay in sight;
    // when both hide as many, the one farther from them.
    const qreal margin = pad;
    // Both candidate places are tested below. In a plot from 0 to 600 with a padding of 8 and a
    // box 200 wide, they start at 8 and at 392.
    const qreal leftX = m_plot.left() + margin, rightX = m_plot.right() - margin - width;
    int hiddenLeft = 0, hiddenRight = 0;
    qreal middle = 0;
    for (int c = 0; c < 2; ++c) {
        if (!(c == 0 ? m_cursors.hasA : m_cursors.hasB))
            continue;
        const qreal cx = xOf(c == 0 ? m_cursors.a : m_cursors.b);
        hiddenLeft += cx >= leftX && cx <= leftX + width;
        hiddenRight += cx >= rightX && cx <= rightX + width;
        // Builds the mean of the cursors shown, or the position of the only one.
        middle += cx / ((m_cursors.hasA && m_cursors.hasB) ? 2 : 1);
    }
    // With those numbers, cursors at 100 and 450 are hidden once on each side, so their middle
    // decides: 275 lies left of the centre at 300 and the box goes right.
    const bool right = hiddenRight != hiddenLeft ? hiddenRight < hiddenLeft : middle < m_plot.center().x();
    const qreal x = right ? rightX : leftX;
    m_box = QRectF(x, m_plot.top() + margin, width, height);
    if (m_place.x() >= 0) {
        // Where the user put it, in the room the chart leaves.
        const QRectF room = m_chart->rect();
        // The place is a share of the free room, not a position: 0.25 of 600 free pixels is 150. A
        // box larger than the chart has no free room and starts at its left or top edge.
        m_box.moveTopLeft(QPointF(room.left() + m_place.x() * qMax<qreal>(room.width() - width, 0),
            room.top() + m_place.y() * qMax<qreal>(room.height() - height, 0)));
    }
    // Follows the box's final place, so it has to come after the move above.
    if (!m_copyLabel.isEmpty())
        m_copy = QRectF(m_box.right() - pad / 2 - copyWidth, m_box.top() + pad / 2, copyWidth, m_rowHeight);
    update();
}

void ChartCursors::moveBox(const QPointF &topLeft)
{
    if (m_box.isEmpty())
        return;
    const QRectF room = m_chart->rect();
    // The inverse of the calculation in relayout: a chart 800 wide and a box of 200 leave 600, so
    // a left edge at 150 is stored as 0.25. Without free room the share is 0, which avoids a
    // division by zero.
    const qreal freeX = room.width() - m_box.width(), freeY = room.height() - m_box.height();
    setBoxPlace(QPointF(freeX > 0 ? (topLeft.x() - room.left()) / freeX : 0,
        freeY > 0 ? (topLeft.y() - room.top()) / freeY : 0));
}

void ChartCursors::setBoxPlace(const QPointF &place)
{
    m_place
        = place.x() < 0 ? QPointF(-1, -1) : QPointF(qBound(0.0, place.x(), 1.0), qBound(0.0, place.y(), 1.0));
    relayout();
}

QRectF ChartCursors::boundingRect() const
{
    // The row above the plot holds the letters' tags. The box is added on its own because it may
    // have been dragged out of the plot.
    return m_plot.adjusted(-m_rowHeight, -m_rowHeight, 1, 1).united(m_box.adjusted(-2, -2, 2, 2));
}

void ChartCursors::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_cursors.any())
        return;
    painter->save();
    painter->setFont(m_font);
    const QFontMetricsF metrics(m_font);
    const qreal penWidth = qMax<qreal>(1, std::round(m_rowHeight / 10));

    // The lines and their letters, only where the window shows them.
    for (int c = 0; c < 2; ++c) {
        if (!(c == 0 ? m_cursors.hasA : m_cursors.hasB))
            continue;
        const qreal x = xOf(c == 0 ? m_cursors.a : m_cursors.b);
        // Half a pixel of tolerance keeps a cursor that sits exactly on the plot's edge from
        // vanishing through rounding.
        if (!std::isfinite(x) || x < m_plot.left() - 0.5 || x > m_plot.right() + 0.5)
            continue;
        const QColor color = c == 0 ? kColorA : kColorB;
        painter->setPen(QPen(color, penWidth));
        painter->drawLine(QPointF(x, m_plot.top()), QPointF(x, m_plot.bottom()));
        const QString letter = c == 0 ? QStringLiteral("A") : QStringLiteral("B");
        const qreal w = std::ceil(metrics.horizontalAdvance(letter)) + 6;
        // The tag stands on top of the plot, centred on its line, with three pixels to spare on
        // each side of the letter.
        const QRectF tag(x - w / 2, m_plot.top() - m_rowHeight, w, m_rowHeight);
        painter->fillRect(tag, color);
        painter->setPen(Qt::white);
        painter->drawText(tag, Qt::AlignCenter, letter);
    }

    if (!m_box.isEmpty()) {
        painter->setPen(QPen(QColor(120, 120, 120), 1));
        painter->setBrush(QColor(255, 255, 255, 235));
        painter->drawRect(m_box);
        const qreal pad = std::round(m_rowHeight * 0.4);
        qreal y = m_box.top() + pad / 2;
        if (!m_copy.isEmpty()) {
            painter->setPen(QColor(120, 120, 120));
            painter->setBrush(QColor(240, 240, 240));
            painter->drawRoundedRect(m_copy, 3, 3);
            painter->setPen(Qt::black);
            painter->drawText(m_copy, Qt::AlignCenter, m_copyLabel);
        }
        // The times start at the left padding, while the button on the same line is placed from
        // the right; relayout made the box wide enough for both.
        qreal tx = m_box.left() + pad;
        for (const auto &t : m_times) {
            painter->setPen(t.first == 0 ? kColorA : t.first == 1 ? kColorB : QColor(Qt::black));
            const qreal w = std::ceil(metrics.horizontalAdvance(t.second)) + 1;
            painter->drawText(QRectF(tx, y, w, m_rowHeight), Qt::AlignLeft | Qt::AlignVCenter, t.second);
            tx += w + 2 * pad;
        }
        y += m_rowHeight + pad / 2;
        for (int r = 0; r < m_table.size(); ++r) {
            // Skipped without advancing y, so the times row leaves no gap between the head and the
            // first line.
            if (r == 1)
                continue;
            QFont font = m_font;
            // Has to match measureTable, which measured only the head in bold.
            font.setBold(r == 0);
            painter->setFont(font);
            qreal x = m_box.left() + pad;
            const QStringList &row = m_table.at(r);
            for (int c = 0; c < row.size() && c < m_columns.size(); ++c) {
                // Names and units to the left; the figures line up at the right.
                const Qt::Alignment align = c < 2 ? Qt::AlignLeft : Qt::AlignRight;
                QColor color = Qt::black;
                if (r == 0 && c == 2)
                    color = kColorA;
                else if (r == 0 && c == 3)
                    color = kColorB;
                painter->setPen(color);
                painter->drawText(
                    QRectF(x, y, m_columns.at(c), m_rowHeight), align | Qt::AlignVCenter, row.at(c));
                x += m_columns.at(c) + pad;
            }
            y += m_rowHeight;
        }
    }
    painter->restore();
}

// Measures everything on the device once. The pointer is kept and used again by size and paint, so
// the device must outlive the block.
CursorTableBlock::CursorTableBlock(const QVector<QStringList> &table, const QFont &font, QPaintDevice *device)
    : m_table(table)
    , m_font(font)
    , m_device(device)
{
    const QFontMetricsF metrics(m_font, m_device);
    QFont bold = m_font;
    bold.setBold(true);
    const QFontMetricsF boldMetrics(bold, m_device);
    m_rowHeight = std::ceil(metrics.height() * 1.15);
    m_pad = std::round(m_rowHeight * 0.4);
    measureTable(m_table, metrics, boldMetrics, m_times, m_columns);
}

QSizeF CursorTableBlock::size() const
{
    // An invalid size tells the caller that there is nothing to place.
    if (m_table.isEmpty())
        return QSizeF();
    const QFontMetricsF metrics(m_font, m_device);
    qreal width = 0;
    // A double padding follows each column, the last one too: columns of 60 and 30 with a padding
    // of 8 give 122. paint advances by the same steps.
    for (qreal w : m_columns)
        width += w + 2 * m_pad;
    qreal times = 0;
    for (const auto &t : m_times)
        times += std::ceil(metrics.horizontalAdvance(t.second)) + 1 + 2 * m_pad;
    return QSizeF(std::ceil(qMax(width, times)), m_table.size() * m_rowHeight);
}

void CursorTableBlock::paint(QPainter *painter, const QPointF &topLeft) const
{
    painter->save();
    const QFontMetricsF metrics(m_font, m_device);
    qreal x = topLeft.x(), y = topLeft.y();
    painter->setFont(m_font);
    for (const auto &t : m_times) {
        painter->setPen(t.first == 0 ? kColorA : t.first == 1 ? kColorB : QColor(Qt::black));
        const qreal w = std::ceil(metrics.horizontalAdvance(t.second)) + 1;
        painter->drawText(QRectF(x, y, w, m_rowHeight), Qt::AlignLeft | Qt::AlignVCenter, t.second);
        x += w + 2 * m_pad;
    }
    // The line of times takes the height of the row skipped below, which is why size can simply
    // count the table's rows.
    y += m_rowHeight;
    for (int r = 0; r < m_table.size(); ++r) {
        if (r == 1)
            continue;
        QFont font = m_font;
        font.setBold(r == 0);
        painter->setFont(font);
        x = topLeft.x();
        const QStringList &row = m_table.at(r);
        for (int c = 0; c < row.size() && c < m_columns.size(); ++c) {
            const Qt::Alignment align = c < 2 ? Qt::AlignLeft : Qt::AlignRight;
            painter->setPen(r == 0 && c == 2 ? kColorA : r == 0 && c == 3 ? kColorB : QColor(Qt::black));
            painter->drawText(
                QRectF(x, y, m_columns.at(c), m_rowHeight), align | Qt::AlignVCenter, row.at(c));
            x += m_columns.at(c) + 2 * m_pad;
        }
        y += m_rowHeight;
    }
    painter->restore();
}

SpanBand::SpanBand(QChart *chart)
    : QGraphicsRectItem(chart)
{
    // One above the cursors' 6, so the band is drawn over them; its translucent fill leaves them
    // visible.
    setZValue(7);
    setPen(QPen(QColor(0, 100, 200), 1));
    setBrush(QColor(0, 120, 220, 50));
    // Mouse presses pass through the band to what lies beneath.
    setAcceptedMouseButtons(Qt::NoButton);
}

SpanBand *SpanBand::of(const QChart *chart)
{
    return chartItemOf<SpanBand>(chart);
}
