#include "zoomhistory.h"

#include <QtGlobal>
#include <cmath>

bool boxWindow(double x0, double x1, TimeWindow range, const TimeAtX &timeAt, TimeWindow &window)
{
    if (range.end <= range.begin || std::isnan(x0) || std::isnan(x1) || std::fabs(x1 - x0) < kBoxMinPixels)
        return false;
    int64_t a = timeAt(qMin(x0, x1));
    int64_t b = timeAt(qMax(x0, x1));
    a = qBound(range.begin, a, range.end);
    b = qBound(range.begin, b, range.end);
    if (b - a < kBoxMinWindow) {
        // Grown around its middle, then pushed back inside the range.
        const int64_t mid = a + (b - a) / 2;
        if (range.end - range.begin <= kBoxMinWindow) {
            window = range;
            return true;
        }
        a = mid - kBoxMinWindow / 2;
        b = a + kBoxMinWindow;
        if (a < range.begin) {
            a = range.begin;
            b = a + kBoxMinWindow;
        } else if (b > range.end) {
            b = range.end;
            a = b - kBoxMinWindow;
        }
    }
    window = { a, b };
    return true;
}

void ZoomHistory::beforeChange(Gesture g, TimeWindow current)
{
    const bool sameRun = g == m_last && g != Gesture::Box && g != Gesture::Home;
    m_last = g;
    if (sameRun)
        return;
    // Home from the whole range, or a box over the same window, would add a
    // step that changes nothing.
    if (m_count > 0 && m_windows[(m_first + m_count - 1) % kDepth] == current)
        return;
    if (m_count == kDepth) {
        m_first = (m_first + 1) % kDepth;
        --m_count;
    }
    m_windows[(m_first + m_count) % kDepth] = current;
    ++m_count;
}

bool ZoomHistory::back(TimeWindow current, TimeWindow range, TimeWindow &window)
{
    m_last = Gesture::None;
    while (m_count > 0) {
        const TimeWindow w = m_windows[(m_first + m_count - 1) % kDepth];
        --m_count;
        // A window of an earlier range (the data was chosen anew) cannot be shown.
        if (w == current || w.begin < range.begin || w.end > range.end || w.end <= w.begin)
            continue;
        window = w;
        return true;
    }
    return false;
}

void ZoomHistory::clear()
{
    m_first = 0;
    m_count = 0;
    m_last = Gesture::None;
}
