// Building the chart from the record, the legend figures, panning, the hover
// box, the dryMate state band and label, and the wheel zoom.
#include "chartlegend.h"
#include "chartlines.h"
#include "chartvalueaxes.h"
#include "charttimeaxis.h"
#include "core/chartreduction.h"
#include "core/chartwindow.h"
#include "core/legendstats.h"
#include "core/stateband.h"
#include "model/localtime.h"
#include "core/valueticks.h"
#include "tooltipclass.h"
#include "txchartclass.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>

static const QRgb kRunningColor = 0xFFE0FFE0;
static const QRgb kStoppedColor = 0xFFFFE0E0;

// Time in ms at the x position of the chart; the y does not matter for the time axis.
static int64_t timeAtX(QChart *chart, double x)
{
    return msFromValue(chart->mapToValue(QPointF(x, 128.0)).x());
}

// Qt rejects point sizes below 1; a font then keeps its size.
static void setPointSizeIfValid(QFont &font, int size)
{
    if (size > 0)
        font.setPointSize(size);
}

namespace
{
// Swallows the layout requests of the object it filters.
class DropLayoutRequests : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::LayoutRequest; }
};
} // namespace

QLineSeries *TXChartClass::newOutline(QChart *chart)
{
    return new QLineSeries(chart);
}

static QAreaSeries *bandArea(QLineSeries *outline, QRgb color)
{
    auto *area = new QAreaSeries(outline);
    QBrush brush = area->brush();
    brush.setColor(QColor(color));
    brush.setStyle(Qt::SolidPattern);
    area->setBrush(brush);
    area->setBorderColor(QColor(color));
    return area;
}

// Qt's background of chart and the lines of its grids, which a pan leaves
// where they are, drawn once into pictures and then copied.
static void keepAsPictures(QGraphicsItem *chart)
{
    QList<QGraphicsItem *> items = chart->childItems();
    while (!items.isEmpty()) {
        QGraphicsItem *item = items.takeLast();
        const bool background
            = item->type() == QGraphicsRectItem::Type && item->parentItem() == chart && item->zValue() < 0;
        if (background || item->type() == QGraphicsLineItem::Type)
            item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        items += item->childItems();
    }
}

void TXChartClass::buildChart(QChartView *view, bool forPrint)
{
    // Also when no chart is built: the chart left on screen still takes its
    // figures from samples that may have changed.
    legendCache.clear();
    const int lines = qBound(0, setup.lineCount, kLineCount);
    if (lines == 0 || !view)
        return;
    for (int i = 0; i < lines; ++i)
        if (lineData[i]->count <= 7)
            return;
    if (!m_drawing && view == this) {
        // What a drawn chart would have: the legend of the window, the
        // cursors kept inside the range. Without a shown line nothing is built.
        const QStringList names = legendNames(*this, setup.viewBegin, setup.viewEnd, &legendCache);
        if (names.isEmpty())
            return;
        m_legendTexts = names;
        if (!forPrint)
            dropCursorsOutsideRange();
        return;
    }

    auto *chart = new QChart();
    const int width = view->width();
    QFont legendFont = chart->legend()->font();
    setPointSizeIfValid(legendFont, width / 148);
    chart->legend()->setFont(legendFont);
    QFont titleFont = chart->titleFont();
    setPointSizeIfValid(titleFont, width / 80);
    chart->setTitleFont(titleFont);

    switch (setup.legendPos) {
    case 1:
        chart->legend()->setAlignment(Qt::AlignTop);
        break;
    case 2:
        chart->legend()->setAlignment(Qt::AlignRight);
        break;
    case 3:
        chart->legend()->setAlignment(Qt::AlignBottom);
        break;
    case 4:
        chart->legend()->setAlignment(Qt::AlignLeft);
        break;
    default:
        break;
    }
    // Qt's legend keeps one row and cuts every entry short; ours takes its place.
    const Qt::Alignment legendSide
        = setup.legendPos >= 1 && setup.legendPos <= 4 ? chart->legend()->alignment() : Qt::Alignment();
    chart->legend()->hide();
    // Detached, its markers stop asking the chart for a new layout whenever a
    // series is renamed, which the figures of every window step do; and as
    // nothing shows it, its own layout is never worked out.
    chart->legend()->detachFromChart();
    chart->legend()->installEventFilter(new DropLayoutRequests(chart));
    // The printed page names the sampling in its header line; once is enough.
    if ((setup.flags & kFlagTitle) && !forPrint)
        chart->setTitle(fieldText(setup.title, sizeof setup.title));

    const int c
        = reductionFactor(setup.rangeSamples, forPrint ? kPrintPoints : kScreenPoints, setup.chartType);
    const bool dryMate = setup.flags & kFlagDryMate;

    // The outlines of earlier builds stay with their charts: a chart that is still
    // shown (a print build, a build that ends without a line) keeps painting them.
    QLineSeries *running = dryMate ? newOutline(chart) : nullptr;
    QLineSeries *stopped = dryMate ? newOutline(chart) : nullptr;
    QAreaSeries *greenArea = nullptr;
    QAreaSeries *redArea = nullptr;

    // Lines and splines are drawn by our own item (see ChartLines); the series
    // keep no points.
    QVector<QPointF> linePointsOf[kLineCount];
    QVector<int> lineBreaksOf[kLineCount]; // where two joined samplings lie apart
    QVector<double> gapsOf[kLineCount];
    QLineSeries *lineSeries[kLineCount] = {};
    QLineSeries *firstSeries = nullptr;
    int firstLine = 0;
    for (int i = 0; i < lines; ++i) {
        if (!(setup.lineFlags[i] & kLineShown))
            continue;
        QLineSeries *series = setup.chartType == 1 ? new QLineSeries() : new QSplineSeries();
        const bool first = !firstSeries;
        series->setName(fieldText(setup.lineName[i], sizeof setup.lineName[i]));
        QPen pen = series->pen();
        pen.setWidth(forPrint ? 4 * setup.lineWidth[i] : setup.lineWidth[i]);
        pen.setColor(QColor(QRgb(setup.lineColor[i]))); // QColor(QRgb) drops the alpha: always opaque
        series->setPen(pen);

        // Only the first displayed line carries the band, so only its states are reduced.
        const bool withStates = dryMate && first;
        if (showPeaks)
            reduceLinePeaks(*lineData[i], c, setup.rangeBegin, setup.rangeEnd,
                withStates ? stateLog : nullptr, *workLine, workState);
        else
            reduceLine(*lineData[i], c, setup.rangeBegin, setup.rangeEnd, withStates ? stateLog : nullptr,
                *workLine, workState);
        linePointsOf[i] = linePoints(*workLine);
        lineBreaksOf[i] = lineBreaks(*workLine, c, setup.sampleInterval);
        if (!forPrint)
            gapsOf[i] = gapTimes(*workLine);

        if (withStates) {
            const BandPoints band = bandPoints(*workLine, *workState);
            running->replace(band.running);
            stopped->replace(band.stopped);
            greenArea = bandArea(running, kRunningColor);
            redArea = bandArea(stopped, kStoppedColor);
            chart->addSeries(redArea);
            chart->addSeries(greenArea);
            const QList<QLegendMarker *> markers = chart->legend()->markers();
            for (int k = 0; k < 2 && k < markers.size(); ++k)
                markers[k]->setVisible(false);
        }
        chart->addSeries(series);
        lineSeries[i] = series;
        if (first) {
            firstSeries = series;
            firstLine = i;
        }
    }
    if (!firstSeries) {
        chart->deleteLater();
        return;
    }
    ChartLegend *legend = nullptr;
    // The printed page sets the legend as text of its own, beside the chart.
    if (legendSide && !forPrint) {
        legend = new ChartLegend(chart, legendSide, legendFont, chart->legend()->labelColor());
        for (QLineSeries *series : lineSeries)
            if (series)
                legend->addSeries(series);
    }
    runningOutline = running;
    stoppedOutline = stopped;

    auto *timeAxis = new QDateTimeAxis();
    // The whole range of the first line, as its series would give it from its
    // points; every line shares it.
    const QVector<QPointF> &firstPoints = linePointsOf[firstLine];
    if (!firstPoints.isEmpty() && firstPoints.last().x() > firstPoints.first().x())
        timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(msFromValue(firstPoints.first().x())),
            QDateTime::fromMSecsSinceEpoch(msFromValue(firstPoints.last().x())));
    if (forPrint) {
        QPen pen = timeAxis->gridLinePen();
        pen.setWidth(2);
        timeAxis->setGridLinePen(pen);
        timeAxis->setLinePen(pen);
    }
    QFont axisFont = timeAxis->labelsFont();
    setPointSizeIfValid(axisFont, width / 140);
    // Its ticks and labels are drawn by ChartTimeAxis; Qt's axis only keeps their room.
    ChartTimeAxis::reserveRoom(timeAxis, axisFont);
    chart->addAxis(timeAxis, Qt::AlignBottom);
    for (QLineSeries *series : lineSeries)
        if (series)
            series->attachAxis(timeAxis);
    if (greenArea) {
        greenArea->attachAxis(timeAxis);
        redArea->attachAxis(timeAxis);
    }

    // Qt's value axes only map the lines (and name the unit for the hover box);
    // ChartValueAxes draws them. Lines with the same unit, range, decimals and
    // side share one drawn axis, which names them all.
    struct Shared {
        ChartValueAxes::Axis axis;
        QStringList names;
        QString unit;
    };
    QVector<Shared> drawnAxes;
    QPen gridPen;
    for (int i = 0; i < lines; ++i) {
        QLineSeries *series = lineSeries[i];
        if (!series)
            continue;
        const QString unit = fieldText(setup.lineUnit[i], sizeof setup.lineUnit[i]);
        auto *axis = new QValueAxis();
        axis->setLabelFormat(QStringLiteral(" %.%1f").arg(int(setup.lineDecimals[i])));
        axis->setTitleText(unit);
        axis->setMin(setup.axisMin[i]);
        axis->setMax(setup.axisMax[i]);
        axis->setVisible(false);
        chart->addAxis(axis, (setup.lineFlags[i] & kLineAxisRight) ? Qt::AlignRight : Qt::AlignLeft);
        series->attachAxis(axis);
        if (drawnAxes.isEmpty()) {
            // The theme's grid, as the first value axis got it.
            gridPen = axis->gridLinePen();
            if (forPrint)
                gridPen.setWidth(2);
        }
        if (!forPrint)
            connect(series, &QXYSeries::hovered, this, &TXChartClass::s_tooltip);

        ChartValueAxes::Axis drawn;
        drawn.min = axis->min();
        drawn.max = axis->max();
        drawn.decimals = setup.lineDecimals[i];
        drawn.color = QColor(QRgb(setup.lineColor[i]));
        drawn.right = setup.lineFlags[i] & kLineAxisRight;
        drawn.visible = setup.lineFlags[i] & kLineAxisVisible;
        const QString name = fieldText(setup.lineName[i], sizeof setup.lineName[i]);
        bool joined = false;
        for (Shared &s : drawnAxes) {
            const ChartValueAxes::Axis &o = s.axis;
            if (drawn.visible && o.visible && !unit.isEmpty() && s.unit == unit && o.min == drawn.min
                && o.max == drawn.max && o.decimals == drawn.decimals && o.right == drawn.right) {
                s.names << name;
                // Lines of several colours: the axis takes the colour of the texts.
                s.axis.color = chart->legend()->labelColor();
                joined = true;
                break;
            }
        }
        // A hidden axis is drawn only as the grid, and only the first line's.
        if (!joined && (drawn.visible || drawnAxes.isEmpty()))
            drawnAxes << Shared { drawn, { name }, unit };
    }
    auto *valueAxes = new ChartValueAxes(chart, axisFont, gridPen, forPrint ? 2 : 1);
    // Panning leaves the value axes where they are: kept as a picture, they are only copied.
    if (!forPrint)
        valueAxes->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    for (Shared &s : drawnAxes) {
        s.axis.title = valueAxisTitle(s.names, s.unit);
        valueAxes->addAxis(s.axis);
    }
    // The pens as the chart's theme left them when the axis was added.
    new ChartTimeAxis(chart, timeAxis, axisFont, timeAxis->gridLinePen(), timeAxis->linePen());
    auto *drawn = new ChartLines(chart);
    for (int i = 0; i < lines; ++i) {
        if (!lineSeries[i])
            continue;
        if (setup.chartType == 1)
            drawn->addLine(lineSeries[i], std::move(linePointsOf[i]), std::move(lineBreaksOf[i]), std::move(gapsOf[i]));
        else
            drawn->addSpline(
                lineSeries[i], std::move(linePointsOf[i]), std::move(lineBreaksOf[i]), std::move(gapsOf[i]));
    }
    addLimits(chart, lineSeries, forPrint);

    if (greenArea) {
        // Levels of code + 8192 lie above the top of this hidden axis, so an area
        // fills the plot's whole height while its class is on.
        auto *stateAxis = new QValueAxis();
        stateAxis->setLabelFormat(QStringLiteral(" %i"));
        stateAxis->setMin(0);
        stateAxis->setMax(8200);
        stateAxis->setTickCount(21);
        stateAxis->setGridLineVisible(false);
        stateAxis->setLineVisible(false);
        stateAxis->setLabelsFont(axisFont);
        stateAxis->setTitleFont(axisFont);
        stateAxis->setVisible(false);
        chart->addAxis(stateAxis, Qt::AlignRight);
        greenArea->attachAxis(stateAxis);
        redArea->attachAxis(stateAxis);
    }

    if (!forPrint) {
        chart->setAcceptHoverEvents(true);
        // Before the old chart goes: a chart deletes its child items. A box left
        // over from the old chart would point at nothing.
        toolTip->hide();
        toolTip->setChart(chart);
        toolTip->setParentItem(chart);
    }

    QChart *old = view->chart();
    view->setChart(chart);
    if (!forPrint) {
        // Qt fills the chart's rounded background as a path and strokes each
        // grid line antialiased at every frame, a third of a pan step; kept as
        // pictures they are only copied. Qt makes the grid lines when it first
        // lays the axes out.
        keepAsPictures(chart);
        connect(chart, &QChart::plotAreaChanged, chart, [chart] { keepAsPictures(chart); });
    }
    if (old)
        old->deleteLater();
    view->setRenderHint(QPainter::Antialiasing);
    if (legend)
        legend->refresh();
    // After the legend, which takes its room from the chart's margins first.
    valueAxes->reserveRoom(view->size());

    if (view == this)
        hoveredLine = nullptr;
    if (setup.viewBegin != setup.rangeBegin || setup.viewEnd != setup.rangeEnd) {
        QRectF plot = chart->plotArea();
        plot.setLeft(chart->mapToPosition(QPointF(setup.viewBegin, 0)).x());
        plot.setRight(chart->mapToPosition(QPointF(setup.viewEnd, 0)).x());
        chart->zoomIn(plot);
    }
    updateLegend(chart, setup.viewBegin, setup.viewEnd);
    if (!forPrint)
        dropCursorsOutsideRange();
    showCursors(chart, view == this, !forPrint);
    if (view == this) {
        // A zoom, a pan or a new range puts another time under the pointer.
        connect(timeAxis, &QDateTimeAxis::rangeChanged, this, &TXChartClass::refreshStateLabel);
        refreshStateLabel();
    }
}

QStringList TXChartClass::legendTexts() const
{
    if (!m_drawing)
        return m_legendTexts;
    // The state band's areas come first in a dryMate chart; they are not lines.
    QStringList names;
    if (chart())
        for (QAbstractSeries *s : chart()->series())
            if (!qobject_cast<QAreaSeries *>(s))
                names << s->name();
    return names;
}

void TXChartClass::updateLegend(QChart *chart, qint64 begin, qint64 end)
{
    if (!chart)
        return;
    const QList<QAbstractSeries *> series = chart->series();
    const QStringList names = legendNames(*this, begin, end, &legendCache);
    // The chart may stem from an earlier record (a later build stopped early):
    // only the series that are there get a name.
    int j = (setup.flags & kFlagDryMate) ? 2 : 0;
    for (const QString &name : names) {
        if (j >= series.size())
            break;
        series[j++]->setName(name);
    }
    if (ChartLegend *legend = ChartLegend::of(chart))
        legend->refresh();
    emit m_windowShown(begin, end);
    emit m_windowChanged();
}

void TXChartClass::s_enableLine()
{
    const int lines = qBound(0, setup.lineCount, kLineCount);
    int kept = 0;
    for (int i = 0; i < lines; ++i)
        if (lineCheck[i]->isChecked() && (setup.lineFlags[i] & kLineShown))
            ++kept;
    for (int i = 0; i < lines; ++i) {
        if (lineCheck[i]->isChecked())
            setup.lineFlags[i] |= kLineShown;
        else
            setup.lineFlags[i] &= ~kLineShown;
    }
    if (kept == 0) {
        // At least one line stays displayed. Blocked: the nested call this
        // check would trigger ends the same way and only builds once more.
        const QSignalBlocker block(lineCheck[0]);
        lineCheck[0]->setChecked(true);
        setup.lineFlags[0] |= kLineShown;
    }
    if (dryMateCheck->isChecked()) {
        setup.flags |= kFlagDryMate;
    } else {
        setup.flags &= ~kFlagDryMate;
        stateLabel->clear();
        m_stateShown = false;
    }
    buildChart(this, false);
    // The line flags are part of the saved record.
    emit m_projectChanged();
}

void TXChartClass::s_tooltip(QPointF point, bool state)
{
    auto *series = qobject_cast<QLineSeries *>(sender());
    if (!state || !series) {
        toolTip->hide();
        return;
    }
    QChart *chart = toolTip->chart();
    const ChartLines *drawn = chart ? ChartLines::of(chart) : nullptr;
    // The readout is the data, not the pointer's height: the drawn point (or
    // gap) of this line nearest in time to the pointer.
    const HoverSample sample = drawn ? drawn->sampleAt(series, point.x()) : HoverSample();
    if (!sample.found) {
        toolTip->hide();
        return;
    }
    const QString time = localTimeText(msFromValue(sample.point.x()), QStringLiteral("dd.MM.yyyy hh:mm"));
    // The first displayed line also carries the time axis, attached before its value axis.
    QString unit;
    const QList<QAbstractAxis *> axes = series->attachedAxes();
    if (axes.size() == 1)
        unit = axes[0]->titleText();
    else if (axes.size() == 2)
        unit = axes[1]->titleText();
    const QString value = sample.missing ? tr("No Data") : QString::number(sample.point.y(), 'f', 2);
    toolTip->setText(QStringLiteral("%1\n%2 %3").arg(time, value, unit), series->color());
    // A gap has no height of its own: the box points at the line under the pointer.
    const QPointF anchor
        = chart->mapToPosition(sample.missing ? QPointF(sample.point.x(), point.y()) : sample.point, series);
    toolTip->setAnchor(anchor);
    toolTip->setPos(anchor + QPointF(10, -50));
    toolTip->setZValue(11);
    toolTip->show();
}

void TXChartClass::mousePressEvent(QMouseEvent *event)
{
    if (measurePress(event))
        return;
    // Presses only start a drag; the view's own handling (rubber band, series
    // clicks) is not used.
    if (event->button() == Qt::LeftButton) {
        lastMouseX = qRound(event->localPos().x());
        // A drag starts: the box would stay where it is while its point moves away.
        toolTip->hide();
        hoveredLine = nullptr;
    }
}

void TXChartClass::mouseMoveEvent(QMouseEvent *event)
{
    if (measureMove(event))
        return;
    if (event->buttons() == Qt::LeftButton) {
        QChart *c = chart();
        if (!c)
            return;
        const int cur = qRound(event->localPos().x());
        const int dx = lastMouseX - cur;
        int64_t left = 0, right = 0;
        // A refused step keeps lastMouseX, so the next move is measured from the same point.
        if (!panWindow(
                c->plotArea(), dx, setup.rangeBegin, setup.rangeEnd, [c](double x) { return timeAtX(c, x); },
                left, right))
            return;
        zoomHistory.beforeChange(ZoomHistory::Gesture::Drag, { setup.viewBegin, setup.viewEnd });
        updateLegend(c, left, right);
        c->scroll(dx, 0);
        setup.viewBegin = left;
        setup.viewEnd = right;
        lastMouseX = cur;
        return;
    }
    if (setup.flags & kFlagDryMate)
        updateStateLabel(event->localPos());
    updateHover(event->localPos());
    QChartView::mouseMoveEvent(event);
}

void TXChartClass::updateHover(const QPointF &pos)
{
    QChart *c = chart();
    const ChartLines *drawn = ChartLines::of(c);
    if (!drawn)
        return;
    const QPointF at = c->mapFromScene(mapToScene(pos.toPoint()));
    QXYSeries *line = pos.x() < 0 ? nullptr : drawn->lineAt(at);
    if (line != hoveredLine) {
        if (QXYSeries *left = hoveredLine) {
            hoveredLine = nullptr;
            emit left->hovered(c->mapToValue(at, left), false);
        }
        hoveredLine = line;
    }
    // Along the line the readout follows the pointer from point to point.
    if (line)
        emit line->hovered(c->mapToValue(at, line), true);
}

bool TXChartClass::viewportEvent(QEvent *event)
{
    // The pointer left the view: off every line.
    if (event->type() == QEvent::Leave)
        updateHover(QPointF(-1, -1));
    return QChartView::viewportEvent(event);
}

void TXChartClass::updateStateLabel(const QPointF &pos)
{
    QChart *c = toolTip->chart();
    if (!c)
        return;
    m_statePos = pos;
    const QPointF value = c->mapToValue(QPointF(qRound(pos.x()), qRound(pos.y())));
    const int64_t t = msFromValue(value.x());
    const int k = stateIndexAt(t, setup.logStart, setup.sampleInterval, stateLog->count);
    m_stateShown = k >= 0;
    if (k < 0) {
        stateLabel->clear();
        return;
    }
    m_stateCode = static_cast<uint8_t>(stateLog->code[k]);
    m_stateTime = t;
    stateLabel->setText(stateLabelText(m_stateCode, t));
}

void TXChartClass::refreshStateLabel()
{
    if (!(setup.flags & kFlagDryMate) || !m_stateShown)
        return;
    // Where the pointer still is, the state under it; once it has left the
    // chart, a time it no longer points at would be shown: nothing.
    if (underMouse() || viewport()->underMouse()) {
        updateStateLabel(m_statePos);
    } else {
        m_stateShown = false;
        stateLabel->clear();
    }
}

void TXChartClass::retranslateStateLabel()
{
    if ((setup.flags & kFlagDryMate) && m_stateShown)
        stateLabel->setText(stateLabelText(m_stateCode, m_stateTime));
}

void TXChartClass::wheelEvent(QWheelEvent *event)
{
    // The wheel never scrolls the view or the scroll area around it.
    event->accept();
    QChart *c = chart();
    const int delta = event->angleDelta().y();
    if (!c || delta == 0)
        return;
    const QRectF plot = c->plotArea();
    const bool forward = delta > 0;
    const WheelZoom z = wheelZoom(plot, static_cast<int>(event->position().x()), forward, setup.rangeBegin,
        setup.rangeEnd, [c](double x) { return timeAtX(c, x); });
    switch (z.result) {
    case WheelZoom::Apply:
        zoomHistory.beforeChange(ZoomHistory::Gesture::Wheel, { setup.viewBegin, setup.viewEnd });
        updateLegend(c, z.tL, z.tR);
        c->zoomIn(QRectF(z.left, plot.y(), z.right - z.left, plot.height()));
        setup.viewBegin = z.tL;
        setup.viewEnd = z.tR;
        break;
    case WheelZoom::Refuse:
        if (!forward) {
            // The chart returns to the whole range; the window and the legend follow
            // it, or they would describe a window no longer shown.
            zoomHistory.beforeChange(ZoomHistory::Gesture::Wheel, { setup.viewBegin, setup.viewEnd });
            c->zoomReset();
            setup.viewBegin = setup.rangeBegin;
            setup.viewEnd = setup.rangeEnd;
            updateLegend(c, setup.viewBegin, setup.viewEnd);
        }
        break;
    case WheelZoom::Nothing:
        break;
    }
}
