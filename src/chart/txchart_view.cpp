// The keys over the chart.
#include "txchartclass.h"

#include <QKeyEvent>

bool TXChartClass::keyStep(KeyStep step)
{
    QChart *c = chart();
    if (!c)
        return false;
    const TimeWindow range { setup.rangeBegin, setup.rangeEnd };
    const TimeWindow view { setup.viewBegin, setup.viewEnd };
    const TimeWindow next = keyWindow(step, view, range);
    if (next == view)
        return false;
    zoomHistory.beforeChange(
        step == KeyStep::Home ? ZoomHistory::Gesture::Home : ZoomHistory::Gesture::Keys, view);
    showWindow(next);
    return true;
}

void TXChartClass::keyPressEvent(QKeyEvent *event)
{
    if (measureKey(event))
        return;
    // With Ctrl, Alt or Meta a key belongs to the menus (Ctrl++ zooms the page).
    const Qt::KeyboardModifiers other = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    KeyStep step = KeyStep::Home;
    bool known = !(event->modifiers() & other);
    switch (event->key()) {
    case Qt::Key_Left:
        step = KeyStep::PanLeft;
        break;
    case Qt::Key_Right:
        step = KeyStep::PanRight;
        break;
    case Qt::Key_Up:
    case Qt::Key_Plus:
    case Qt::Key_Equal: // "+" without Shift on many keyboards
        step = KeyStep::ZoomIn;
        break;
    case Qt::Key_Down:
    case Qt::Key_Minus:
        step = KeyStep::ZoomOut;
        break;
    case Qt::Key_Home:
        step = KeyStep::Home;
        break;
    default:
        known = false;
        break;
    }
    if (!known) {
        QChartView::keyPressEvent(event);
        return;
    }
    // Taken even at the range's end, so the scroll area around does not move instead.
    event->accept();
    keyStep(step);
}
