// Box zoom, "Zoom Back" and the measurement cursors A and B.
#include "chartcursors.h"
#include "chartlegend.h"
#include "core/chartwindow.h"
#include "tooltipclass.h"
#include "txchartclass.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtCharts/QLegend>

// Time in ms at the x position of the chart.
static int64_t timeAtChartX(QChart *chart, double x)
{
    // Only the x of the mapped point is read, so the y handed over is arbitrary.
    return msFromValue(chart->mapToValue(QPointF(x, 128.0)).x());
}

// Shows the window without touching zoomHistory: a caller whose change "Zoom Back" should undo
// hands the old view to beforeChange first, while zoomBack itself records nothing. Does nothing
// without a chart, so the stored view then stays as it was.
void TXChartClass::showWindow(TimeWindow window)
{
    QChart *c = chart();
    if (!c)
        return;
    updateLegend(c, window.begin, window.end);
    // From the whole range, as a build zooms to the stored window.
    c->zoomReset();
    // After the reset, positions refer to the whole range. With a range of 0 to 1000 drawn from x
    // 100 to 500, a window of 250 to 750 gives a rectangle from 200 to 400, which zoomIn spreads
    // over the plot. Top and bottom stay, so the value axes keep their span. The whole range
    // itself needs no zoom.
    if (window != TimeWindow { setup.rangeBegin, setup.rangeEnd }) {
        QRectF plot = c->plotArea();
        plot.setLeft(c->mapToPosition(QPointF(window.begin, 0)).x());
        plot.setRight(c->mapToPosition(QPointF(window.end, 0)).x());
        c->zoomIn(plot);
    }
    setup.viewBegin = window.begin;
    setup.viewEnd = window.end;
}

// True only when an earlier window was found and shown; the history gets the current view and the
// range to choose it by.
bool TXChartClass::zoomBack()
{
    if (!chart())
        return false;
    TimeWindow to;
    if (!zoomHistory.back({ setup.viewBegin, setup.viewEnd }, { setup.rangeBegin, setup.rangeEnd }, to))
        return false;
    showWindow(to);
    return true;
}

// Moves cursor B when b is set, else A, to the sample of the first line nearest to t within the
// range. Clicks, drags and placeCursors all come through here, so a cursor set by them stands on a
// sample time.
void TXChartClass::placeCursor(bool b, int64_t t)
{
    const int k = nearestSample(*lineData[0], t, setup.rangeBegin, setup.rangeEnd);
    // Without a sample to stand on, the cursor keeps its old place.
    if (k < 0)
        return;
    // On a sample: its values are the ones the table gives at the cursor.
    const int64_t at = lineData[0]->time[k];
    // A drag calls this on each mouse move; while the nearest sample stays the same, nothing is
    // redrawn and no signal goes out.
    if (b) {
        if (m_cursors.hasB && m_cursors.b == at)
            return;
        m_cursors.hasB = true;
        m_cursors.b = at;
    } else {
        if (m_cursors.hasA && m_cursors.a == at)
            return;
        m_cursors.hasA = true;
        m_cursors.a = at;
    }
    showCursors(chart(), true);
    emit m_cursorsChanged();
}

// Puts the cursors a quarter of the view in from either side: a view of 0 to 8000 asks for 2000
// and 6000, each then moved to its nearest sample.
void TXChartClass::placeCursors()
{
    const int64_t length = setup.viewEnd - setup.viewBegin;
    placeCursor(false, setup.viewBegin + length / 4);
    placeCursor(true, setup.viewEnd - length / 4);
}

void TXChartClass::removeCursors()
{
    if (!m_cursors.any())
        return;
    m_cursors = MeasureCursors();
    // Ends a drag under way too, as the next mouse move would otherwise set the cursor again.
    m_dragCursor = -1;
    showCursors(chart(), true);
    emit m_cursorsChanged();
}

// Both ends of the range count as inside. Unlike removeCursors, this leaves the chart as drawn and
// only emits the signal.
void TXChartClass::dropCursorsOutsideRange()
{
    const auto outside = [this](int64_t t) { return t < setup.rangeBegin || t > setup.rangeEnd; };
    MeasureCursors kept = m_cursors;
    if (kept.hasA && outside(kept.a))
        kept.hasA = false;
    if (kept.hasB && outside(kept.b))
        kept.hasB = false;
    // Only the two flags can differ from the copy, so comparing them is enough.
    if (kept.hasA == m_cursors.hasA && kept.hasB == m_cursors.hasB)
        return;
    m_cursors = kept;
    m_dragCursor = -1;
    emit m_cursorsChanged();
}

QVector<QStringList> TXChartClass::cursorTableRows(QChar decimalPoint) const
{
    const CursorTableWords words { tr("Line"), tr("Unit"), tr("Time"), decimalPoint, tr("Time Above"),
        tr("Time Below"), tr("Excursions") };
    return cursorTable(cursorFigures(*this, m_cursors, &legendCache), words);
}

QString TXChartClass::cursorTableText() const
{
    if (!m_cursors.any())
        return QString();
    // A spreadsheet of the user's language reads "3.71" as a date or a text:
    // the figures go with the interface language's decimal separator.
    const QString point = tr(".", "decimal separator of the copied cursor table");
    return ::cursorTableText(cursorTableRows(point.size() == 1 ? point.at(0) : QLatin1Char('.')));
}

bool TXChartClass::copyCursorTable()
{
    if (!m_cursors.any())
        return false;
    QApplication::clipboard()->setText(cursorTableText());
    return true;
}

// The item is made when the first cursor has to be shown and reused after that; with no cursors
// left it is emptied, not deleted.
void TXChartClass::showCursors(QChart *chart, bool interactive, bool withBox)
{
    if (!chart)
        return;
    ChartCursors *item = ChartCursors::of(chart);
    if (!m_cursors.any()) {
        if (item)
            item->setCursors(m_cursors, {});
        return;
    }
    if (!item) {
        // In the legend's type, whose size follows the chart's width.
        const ChartLegend *legend = ChartLegend::of(chart);
        const QFont font = legend ? legend->font() : chart->legend()->font();
        item = new ChartCursors(chart, font, interactive ? tr("Copy") : QString(), withBox);
        // A new item starts where the user last dragged the box, as measureMove stored it.
        item->setBoxPlace(m_boxPlace);
    }
    item->setCursors(m_cursors, cursorTableRows());
}

// True means the press is used up here. It may start one of three drags, held in m_boxStartX,
// m_dragCursor or m_dragBox, which measureMove carries on and mouseReleaseEvent ends.
bool TXChartClass::measurePress(QMouseEvent *event)
{
    QChart *c = chart();
    if (!c)
        return false;
    const QPointF at = c->mapFromScene(mapToScene(event->pos()));
    const QRectF plot = c->plotArea();
    const bool left = event->button() == Qt::LeftButton;
    const Qt::KeyboardModifiers mods = event->modifiers();

    if (left && (mods & Qt::ControlModifier)) {
        // Sets A, then B; later clicks move the nearer one. Held, it drags on.
        if (plot.contains(at)) {
            int which = 0;
            // With A at 1000 and B at 5000, a click at 3000 moves A, as a tie goes to A, and one
            // at 3001 moves B. When only B is left, A is set anew.
            if (m_cursors.hasA && !m_cursors.hasB)
                which = 1;
            else if (m_cursors.hasA && m_cursors.hasB)
                which = qAbs(timeAtChartX(c, at.x()) - m_cursors.a)
                        <= qAbs(timeAtChartX(c, at.x()) - m_cursors.b)
                    ? 0
                    : 1;
            placeCursor(which == 1, timeAtChartX(c, at.x()));
            m_dragCursor = which;
        }
        return true;
    }
    if ((left && (mods & Qt::ShiftModifier)) || event->button() == Qt::RightButton) {
        if (!plot.contains(at))
            return true;
        // Zero or more means that a box is being dragged, -1 that none is.
        m_boxStartX = at.x();
        SpanBand *band = SpanBand::of(c);
        if (!band)
            band = new SpanBand(c);
        band->setRect(QRectF(at.x(), plot.top(), 0, plot.height()));
        band->show();
        toolTip->hide();
        return true;
    }
    if (left) {
        if (const ChartCursors *cursors = ChartCursors::of(c)) {
            // Tested before the cursors and the box, so that a click here copies instead of
            // starting a drag.
            if (cursors->copyRect().contains(at)) {
                copyCursorTable();
                return true;
            }
            const int k = cursors->cursorAt(at);
            if (k >= 0) {
                m_dragCursor = k;
                toolTip->hide();
                return true;
            }
            // The box moves away from the lines it would hide.
            if (cursors->boxRect().contains(at)) {
                m_dragBox = true;
                // Keeps the grabbed point under the pointer, so the box does not jump at the first
                // move.
                m_boxGrab = at - cursors->boxRect().topLeft();
                toolTip->hide();
                return true;
            }
        }
        // A drag that follows is a change of its own for "Zoom Back".
        zoomHistory.endGesture();
    }
    return false;
}

bool TXChartClass::measureMove(QMouseEvent *event)
{
    QChart *c = chart();
    if (!c)
        return false;
    const QPointF at = c->mapFromScene(mapToScene(event->pos()));
    const QRectF plot = c->plotArea();
    // Past the plot's edge, the box or cursor stops at the edge.
    const double x = qBound(plot.left(), at.x(), plot.right());
    if (m_boxStartX >= 0) {
        if (SpanBand *band = SpanBand::of(c))
            band->setRect(QRectF(
                QPointF(qMin(x, m_boxStartX), plot.top()), QPointF(qMax(x, m_boxStartX), plot.bottom())));
        return true;
    }
    if (m_dragCursor >= 0 && (event->buttons() & Qt::LeftButton)) {
        placeCursor(m_dragCursor == 1, timeAtChartX(c, x));
        return true;
    }
    if (m_dragBox && (event->buttons() & Qt::LeftButton)) {
        if (ChartCursors *cursors = ChartCursors::of(c)) {
            cursors->moveBox(at - m_boxGrab);
            m_boxPlace = cursors->boxPlace();
        }
        return true;
    }
    if (event->buttons() == Qt::NoButton) {
        // The pointer tells where a cursor or the box can be taken.
        const ChartCursors *cursors = ChartCursors::of(c);
        if (cursors && cursors->cursorAt(at) >= 0)
            viewport()->setCursor(Qt::SizeHorCursor);
        else if (cursors && cursors->boxRect().contains(at) && !cursors->copyRect().contains(at))
            viewport()->setCursor(Qt::SizeAllCursor);
        else
            viewport()->unsetCursor();
    }
    return false;
}

void TXChartClass::mouseReleaseEvent(QMouseEvent *event)
{
    QChart *c = chart();
    if (m_boxStartX >= 0 && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        const double start = m_boxStartX;
        // Cleared before the chart is checked, so the drag ends even when the chart is gone.
        m_boxStartX = -1;
        if (!c)
            return;
        delete SpanBand::of(c);
        const QRectF plot = c->plotArea();
        const double x = qBound(plot.left(), c->mapFromScene(mapToScene(event->pos())).x(), plot.right());
        const TimeWindow view { setup.viewBegin, setup.viewEnd };
        TimeWindow to;
        // A window equal to the current view is dropped, so it leaves no step in the history that
        // changes nothing.
        if (boxWindow(
                start, x, { setup.rangeBegin, setup.rangeEnd },
                [c](double px) { return timeAtChartX(c, px); }, to)
            && to != view) {
            zoomHistory.beforeChange(ZoomHistory::Gesture::Box, view);
            showWindow(to);
        }
        return;
    }
    // The press that began this drag was used up by measurePress, so its release is not passed on
    // to QChartView either.
    if (m_dragCursor >= 0 || m_dragBox) {
        m_dragCursor = -1;
        m_dragBox = false;
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

// Shift is not among the modifiers turned away. Esc and Backspace are used up even when there is
// nothing to remove or go back to.
bool TXChartClass::measureKey(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (event->key() == Qt::Key_Escape) {
        // A box being dragged goes first; the cursors with the next Esc.
        if (m_boxStartX >= 0) {
            m_boxStartX = -1;
            delete SpanBand::of(chart());
        } else {
            removeCursors();
        }
        event->accept();
        return true;
    }
    if (event->key() == Qt::Key_Backspace) {
        zoomBack();
        event->accept();
        return true;
    }
    return false;
}
