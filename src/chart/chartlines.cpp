#include "chartlines.h"

#include "chartitem.h"
#include "core/chartreduction.h"
#include "core/splinecurve.h"
#include "core/thinlines.h"

#include <QPaintEngine>
#include <QPainter>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QValueAxis>
#include <cmath>

ChartLines::ChartLines(QChart *chart)
    : QGraphicsObject(chart)
    , m_chart(chart)
    , m_plot(chart->plotArea())
{
    // Above the series (the state band) and the axes, below the legend and the hover box.
    setZValue(4.5);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(chart, &QChart::plotAreaChanged, this, &ChartLines::plotAreaChanged);
}

void ChartLines::addLine(QXYSeries *series, QVector<QPointF> points, QVector<int> breaks, QVector<double> gaps)
{
    add(series, std::move(points), std::move(breaks), std::move(gaps), false);
}

void ChartLines::addSpline(QXYSeries *series, QVector<QPointF> points, QVector<int> breaks, QVector<double> gaps)
{
    add(series, std::move(points), std::move(breaks), std::move(gaps), true);
}

void ChartLines::add(
    QXYSeries *series, QVector<QPointF> points, QVector<int> breaks, QVector<double> gaps, bool spline)
{
    QVector<QPointF> controls = spline ? splineControls(points) : QVector<QPointF>();
    m_lines.push_back({ series, std::move(points), std::move(controls), std::move(breaks), std::move(gaps) });
    // A zoom or a drag changes the axes' ranges, which move every point.
    for (QAbstractAxis *axis : series->attachedAxes()) {
        if (auto *value = qobject_cast<QValueAxis *>(axis))
            connect(value, &QValueAxis::rangeChanged, this, &ChartLines::repaint, Qt::UniqueConnection);
        else if (auto *time = qobject_cast<QDateTimeAxis *>(axis))
            connect(time, &QDateTimeAxis::rangeChanged, this, &ChartLines::repaint, Qt::UniqueConnection);
    }
    connect(series, &QXYSeries::penChanged, this, &ChartLines::repaint, Qt::UniqueConnection);
    connect(series, &QXYSeries::visibleChanged, this, &ChartLines::repaint, Qt::UniqueConnection);
    update();
}

QVector<QPointF> ChartLines::points(const QXYSeries *series) const
{
    for (const Line &line : m_lines)
        if (line.series == series)
            return line.points;
    return {};
}

HoverSample ChartLines::sampleAt(const QXYSeries *series, double x) const
{
    for (const Line &line : m_lines)
        if (line.series == series)
            return nearestSample(line.points, line.gaps, x);
    return {};
}

ChartLines *ChartLines::of(const QChart *chart)
{
    return chartItemOf<ChartLines>(chart);
}

void ChartLines::plotAreaChanged(const QRectF &plot)
{
    prepareGeometryChange();
    m_plot = plot;
}

void ChartLines::repaint()
{
    update();
}

QRectF ChartLines::boundingRect() const
{
    return m_plot.adjusted(-1, -1, 1, 1);
}

bool ChartLines::mapping(const Line &line, Mapping &m) const
{
    if (!line.series || !line.series->isVisible() || line.points.isEmpty())
        return false;
    // The chart maps through the series' own domain: two points give the scale.
    const double x0 = line.points.first().x();
    const double x1 = line.points.last().x() > x0 ? line.points.last().x() : x0 + 1;
    const QPointF p0 = m_chart->mapToPosition(QPointF(x0, 0), line.series);
    const QPointF p1 = m_chart->mapToPosition(QPointF(x1, 1), line.series);
    m.scale = QPointF((p1.x() - p0.x()) / (x1 - x0), p1.y() - p0.y());
    m.offset = QPointF(p0.x() - x0 * m.scale.x(), p0.y());
    return std::isfinite(m.scale.x()) && std::isfinite(m.scale.y()) && std::isfinite(m.offset.x())
        && std::isfinite(m.offset.y()) && m.scale.x() > 0;
}

int ChartLines::mapSpan(const Line &line, const Mapping &m, int first, int count, double tolerance)
{
    const QPointF *from = line.points.constData() + first;
    if (line.controls.isEmpty()) {
        if (int(m_mapped.size()) < count)
            m_mapped.resize(count);
        for (int k = 0; k < count; ++k)
            m_mapped[k] = m.map(from[k]);
        return count;
    }
    const QPointF *control = line.controls.constData() + 2 * first;
    int n = 0;
    auto room = [&](int more) {
        if (int(m_mapped.size()) < n + more)
            m_mapped.resize(qMax(2 * m_mapped.size(), size_t(n + more)));
    };
    room(count);
    QPointF p0 = m.map(from[0]);
    m_mapped[n++] = p0;
    for (int k = 1; k < count; ++k) {
        const QPointF c1 = m.map(control[2 * k - 2]), c2 = m.map(control[2 * k - 1]), p3 = m.map(from[k]);
        const int pieces = cubicPieces(p0, c1, c2, p3, tolerance);
        room(pieces);
        cubicPoints(p0, c1, c2, p3, pieces, &m_mapped[n]);
        n += pieces;
        p0 = p3;
    }
    return n;
}

// A pen our own thin-line drawing gives exactly: solid, opaque, one pixel.
static bool isThin(const QPen &pen)
{
    return pen.widthF() <= 1 && pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern
        && pen.color().alpha() == 255;
}

void ChartLines::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    if (m_plot.isEmpty())
        return;
    // Half a pixel more where the plot's edges are fractional, so that a line
    // along an edge is drawn, as the chart's own series are clipped.
    const qreal x1 = m_plot.left() - int(m_plot.left());
    const qreal y1 = m_plot.top() - int(m_plot.top());
    const qreal x2 = (m_plot.width() + 0.5) - int(m_plot.width() + 0.5);
    const qreal y2 = (m_plot.height() + 0.5) - int(m_plot.height() + 0.5);
    const QRectF clip = m_plot.adjusted(-x1, -y1, qMax(x1, x2), qMax(y1, y2));

    // Thin lines on a plain raster device are drawn into a layer of the plot's
    // device pixels, which is then laid over the chart once (source over is
    // associative, so the result is that of drawing them one by one).
    const QTransform toDevice = painter->worldTransform();
    // Device pixels per item unit, for how closely a spline is followed.
    const double deviceScale = qMax(1e-3, std::sqrt(std::fabs(painter->combinedTransform().determinant())));
    QRect layerRect;
    if (painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster
        && toDevice.type() <= QTransform::TxTranslate && painter->testRenderHint(QPainter::Antialiasing)
        && painter->device()->devicePixelRatioF() == 1)
        layerRect = toDevice.mapRect(clip).toAlignedRect()
            & QRect(0, 0, painter->device()->width(), painter->device()->height());
    bool layerUsed = false;
    auto flushLayer = [&] {
        if (!layerUsed)
            return;
        painter->save();
        painter->resetTransform();
        painter->drawImage(layerRect.topLeft(), m_layer);
        painter->restore();
        layerUsed = false;
    };

    painter->save();
    painter->setClipRect(clip);
    painter->setBrush(Qt::NoBrush);
    for (const Line &line : m_lines) {
        Mapping m;
        if (!mapping(line, m))
            continue;
        const double left = (m_plot.left() - m.offset.x()) / m.scale.x();
        const double right = (m_plot.right() - m.offset.x()) / m.scale.x();
        const PointSpan span = windowPoints(line.points, left, right);
        if (span.count < 2)
            continue;
        const QPen pen = line.series->pen();
        const bool toLayer = !layerRect.isEmpty() && isThin(pen);
        if (toLayer) {
            // Layer pixels: the device's, from the layer's corner.
            m.offset += QPointF(toDevice.dx() - layerRect.left(), toDevice.dy() - layerRect.top());
            if (!layerUsed) {
                if (m_layer.size() != layerRect.size())
                    m_layer = QImage(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
                m_layer.fill(Qt::transparent);
                layerUsed = true;
            }
        } else {
            flushLayer(); // keeps the lines in their order
        }
        // Each run between two breaks on its own.
        const int end = span.first + span.count;
        for (int from = span.first; from < end;) {
            int to = from + 1;
            while (to < end && !line.breaksAt(to))
                ++to;
            if (to - from >= 2) {
                // A spline is followed to a quarter of a device pixel.
                const int count = mapSpan(line, m, from, to - from, toLayer ? 0.25 : 0.25 / deviceScale);
                if (toLayer) {
                    drawThinPolyline(m_layer, m_mapped.data(), count, pen.color().rgb());
                } else {
                    // Segment by segment, as Qt's own series draw: a pen wider than a
                    // device pixel (a wide line, a scaled or printed chart) would
                    // stroke a polyline as one outline whose thousands of overlaps
                    // take the rasterizer seconds.
                    painter->setPen(pen);
                    for (int k = 1; k < count; ++k)
                        painter->drawLine(m_mapped[k - 1], m_mapped[k]);
                }
            }
            from = to;
        }
    }
    flushLayer();
    painter->restore();
}

// Distance from p to the segment a-b.
static double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    double t = length2 > 0 ? QPointF::dotProduct(p - a, ab) / length2 : 0;
    t = qBound(0.0, t, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

QXYSeries *ChartLines::lineAt(const QPointF &pos) const
{
    if (!m_plot.contains(pos))
        return nullptr;
    for (int j = m_lines.size() - 1; j >= 0; --j) {
        const Line &line = m_lines[j];
        Mapping m;
        if (!mapping(line, m))
            continue;
        // Within the pen's half width and a little more, so that a thin line can be found.
        const double reach = line.series->pen().widthF() / 2 + 3;
        const double left = (pos.x() - reach - m.offset.x()) / m.scale.x();
        const double right = (pos.x() + reach - m.offset.x()) / m.scale.x();
        const PointSpan span = windowPoints(line.points, left, right);
        for (int k = span.first + 1; k < span.first + span.count; ++k) {
            if (line.breaksAt(k))
                continue;
            const QPointF p0 = m.map(line.points[k - 1]), p3 = m.map(line.points[k]);
            if (line.controls.isEmpty()) {
                if (distanceToSegment(pos, p0, p3) <= reach)
                    return line.series;
                continue;
            }
            // A spline's piece lies inside the hull of its control points.
            const QPointF c1 = m.map(line.controls[2 * k - 2]), c2 = m.map(line.controls[2 * k - 1]);
            const double x0 = std::fmin(std::fmin(p0.x(), p3.x()), std::fmin(c1.x(), c2.x()));
            const double x1 = std::fmax(std::fmax(p0.x(), p3.x()), std::fmax(c1.x(), c2.x()));
            const double y0 = std::fmin(std::fmin(p0.y(), p3.y()), std::fmin(c1.y(), c2.y()));
            const double y1 = std::fmax(std::fmax(p0.y(), p3.y()), std::fmax(c1.y(), c2.y()));
            if (!(pos.x() >= x0 - reach && pos.x() <= x1 + reach && pos.y() >= y0 - reach
                    && pos.y() <= y1 + reach))
                continue;
            QPointF curve[kMaxCubicPieces];
            const int pieces = cubicPieces(p0, c1, c2, p3, 0.25);
            cubicPoints(p0, c1, c2, p3, pieces, curve);
            QPointF a = p0;
            for (int j = 0; j < pieces; ++j) {
                if (distanceToSegment(pos, a, curve[j]) <= reach)
                    return line.series;
                a = curve[j];
            }
        }
    }
    return nullptr;
}
