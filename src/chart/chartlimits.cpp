/*
 * Marks the limits of a chart's lines by tinting the plot beyond them and dashing a line at each.
 * addLine only stores the series with its values; paint asks the chart anew where each value lies,
 * so no limit's position is kept. The mapping goes through the series itself, which puts each
 * limit at the height its own value axis gives it. As y grows downwards, an upper limit's tint
 * starts at the plot's top.
 */
#include "chartlimits.h"

#include "chartitem.h"

#include <QPainter>
#include <QtCharts/QValueAxis>

ChartLimits::ChartLimits(QChart *chart, int penWidth, bool screen)
    : QGraphicsObject(chart)
    , m_chart(chart)
    , m_plot(chart->plotArea())
    , m_penWidth(qMax(1, penWidth))
{
    // Above the state band (a series), below the lines (ChartLines, 4.5).
    setZValue(4.2);
    setAcceptedMouseButtons(Qt::NoButton);
    // Sixteen lines' tints are many translucent pixels; as a pan leaves them
    // where they are, they are drawn once into a picture that each frame copies.
    // (The printed page draws the chart scaled up: there it is drawn directly.)
    if (screen)
        setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF &plot) {
        prepareGeometryChange();
        m_plot = plot;
    });
}

void ChartLimits::addLine(QXYSeries *series, const LineLimits &limits)
{
    // A series without limits is not stored, so isEmpty tells whether there is anything to draw.
    if (!series || !limits.any())
        return;
    m_lines.push_back({ series, limits });
    // Only the value axis moves a limit; time does not.
    for (QAbstractAxis *axis : series->attachedAxes())
        if (auto *value = qobject_cast<QValueAxis *>(axis))
            connect(
                value, &QValueAxis::rangeChanged, this, [this] { update(); }, Qt::UniqueConnection);
    update();
}

ChartLimits *ChartLimits::of(const QChart *chart)
{
    return chartItemOf<ChartLimits>(chart);
}

QRectF ChartLimits::boundingRect() const
{
    return m_plot.adjusted(-m_penWidth, -m_penWidth, m_penWidth, m_penWidth);
}

void ChartLimits::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF plot = m_plot;
    if (plot.isEmpty())
        return;
    painter->save();
    painter->setClipRect(plot);
    // The lines are horizontal; without smoothing they stay sharp instead of spreading over two
    // rows of pixels.
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (const Line &line : qAsConst(m_lines)) {
        QXYSeries *series = line.series;
        // The series may have been deleted since it was added, or be hidden; its limits go with
        // it.
        if (!series || !series->isVisible())
            continue;
        const QColor color = series->color();
        QColor tint = color;
        tint.setAlpha(24);
        QPen pen(color, m_penWidth, Qt::DashLine);
        // The default square cap would lengthen each dash and eat into the gaps.
        pen.setCapStyle(Qt::FlatCap);
        // The height of a limit does not depend on time, so the x at the left edge serves for all
        // points.
        const double x = m_chart->mapToValue(plot.topLeft(), series).x();
        const auto yOf = [&](double v) { return m_chart->mapToPosition(QPointF(x, v), series).y(); };
        if (line.limits.hasUpper) {
            const double y = yOf(line.limits.upper);
            // In a plot from 20 to 220, a limit at 60 tints the top 40 pixels. One at 300 lies
            // below the window, so all 200 are tinted and no line is drawn; one above the window
            // tints nothing.
            if (y > plot.top())
                painter->fillRect(
                    QRectF(plot.left(), plot.top(), plot.width(), qMin(y, plot.bottom()) - plot.top()), tint);
            if (y >= plot.top() && y <= plot.bottom()) {
                painter->setPen(pen);
                painter->drawLine(QLineF(plot.left(), y, plot.right(), y));
            }
        }
        if (line.limits.hasLower) {
            const double y = yOf(line.limits.lower);
            // The mirror case: a limit above the window tints the whole plot, one below it
            // nothing.
            if (y < plot.bottom())
                painter->fillRect(QRectF(plot.left(), qMax(y, plot.top()), plot.width(),
                                      plot.bottom() - qMax(y, plot.top())),
                    tint);
            if (y >= plot.top() && y <= plot.bottom()) {
                painter->setPen(pen);
                painter->drawLine(QLineF(plot.left(), y, plot.right(), y));
            }
        }
    }
    painter->restore();
}
