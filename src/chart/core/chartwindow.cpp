/*
 * Computes the next visible time window for a drag, a wheel step or a key, without changing a
 * chart itself. Drag and wheel move pixel positions and ask the timeAt callback for their times,
 * while keyWindow calculates on times directly and returns to whole milliseconds through
 * msFromValue. They meet the range limits differently: a drag is refused, a wheel step is walked
 * back inside, a key step is clamped.
 */
#include "chartwindow.h"

#include <QtGlobal>
#include <cmath>

int64_t msFromValue(double x)
{
    if (std::isnan(x))
        return 0;
    // Casting a double outside the int64 range is undefined, so both ends are caught first. The
    // literal rounds to 2^63 as a double, hence >= and not >.
    if (x >= 9223372036854775807.0)
        return INT64_MAX;
    if (x <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(x);
}

bool panWindow(const QRectF &plot, int dx, int64_t rangeBegin, int64_t rangeEnd, const TimeAtX &timeAt,
    int64_t &left, int64_t &right)
{
    const int x0 = static_cast<int>(plot.x());
    const int x1 = static_cast<int>(plot.x() + plot.width());
    const int64_t l = timeAt(x0 + dx + 1);
    const int64_t r = timeAt(x1 + dx - 1);
    // left and right are written only on success, so a refused drag leaves the caller's window as
    // it was.
    if (r > rangeEnd || l < rangeBegin)
        return false;
    left = l;
    right = r;
    return true;
}

WheelZoom wheelZoom(
    const QRectF &plot, int mouseX, bool forward, int64_t rangeBegin, int64_t rangeEnd, const TimeAtX &timeAt)
{
    const double x = plot.x(), w = plot.width();
    const double c = x + 0.5 * w;
    const double pull = 0.05 * (mouseX - c);
    // A plot at 100 with width 800 and the mouse at 700 has centre 500 and pull 10. Forward gives
    // nx = 130 and nw = 760, so the centre moves to 510, towards the mouse.
    const double nx = forward ? x + pull + 0.025 * w : x - pull - 0.025 * w;
    const double nw = forward ? 0.95 * w : w / 0.95;

    WheelZoom z;
    int l = static_cast<int>(nx) + 1;
    int r = static_cast<int>(nx + nw) - 1;
    int64_t tL = timeAt(l), tR = timeAt(r);

    if (tR > rangeEnd) {
        if (tL < rangeBegin) {
            // Wider than the range at both ends. Zooming out from a window just
            // short of the whole range lands here; the whole range is what the
            // user asks for then, or the wheel could never get back to it.
            if (!forward)
                z.result = WheelZoom::Refuse;
            return z;
        }
        // Both edges move together, which keeps the width in pixels. The step limit ends the walk
        // if timeAt never comes back inside the range; the result is then Nothing.
        int steps = 0;
        while (tR > rangeEnd) {
            if (steps++ == kWheelSteps)
                return z;
            --l;
            --r;
            tL = timeAt(l);
            tR = timeAt(r);
            if (tL < rangeBegin) {
                z.result = WheelZoom::Refuse;
                return z;
            }
        }
    }
    int steps = 0;
    // Runs only when the right end was inside from the start: the walk above finishes normally
    // only with tL inside too.
    while (tL < rangeBegin) {
        if (steps++ == kWheelSteps)
            return z;
        ++l;
        ++r;
        tL = timeAt(l);
        tR = timeAt(r);
        if (tR > rangeEnd) {
            z.result = WheelZoom::Refuse;
            return z;
        }
    }
    z.result = WheelZoom::Apply;
    z.left = l;
    z.right = r;
    z.tL = tL;
    z.tR = tR;
    return z;
}

TimeWindow keyWindow(KeyStep step, TimeWindow view, TimeWindow range)
{
    if (range.end < range.begin)
        return view;
    // In double: corrupt records must not overflow the arithmetic.
    const double rangeLength = static_cast<double>(range.end) - static_cast<double>(range.begin);
    double begin = qBound<double>(range.begin, view.begin, range.end);
    double end = qBound<double>(begin, view.end, range.end);
    const double length = end - begin;

    switch (step) {
    case KeyStep::Home:
        return range;
    case KeyStep::PanLeft:
    case KeyStep::PanRight: {
        // The shift is cut to the room left, so the window keeps its length. With a range from 0,
        // a view of 3000 to 103000 would pan left by 10000 but moves by 3000.
        double shift = std::trunc(length / 10.0);
        if (step == KeyStep::PanLeft)
            shift = -qMin(shift, begin - static_cast<double>(range.begin));
        else
            shift = qMin(shift, static_cast<double>(range.end) - end);
        begin += shift;
        end += shift;
        break;
    }
    case KeyStep::ZoomIn:
    case KeyStep::ZoomOut: {
        // Without this return, the minimum applied below would widen a window already shorter than
        // it.
        if (step == KeyStep::ZoomIn && length <= kKeyMinWindow)
            return view;
        double newLength
            = std::round(step == KeyStep::ZoomIn ? length / kKeyZoomFactor : length * kKeyZoomFactor);
        if (step == KeyStep::ZoomIn)
            newLength = qMax<double>(newLength, kKeyMinWindow);
        if (newLength >= rangeLength)
            return range;
        begin = std::floor(begin + (length - newLength) / 2.0);
        end = begin + newLength;
        // Back inside the range, as the wheel walks its window back.
        if (end > range.end) {
            begin -= end - static_cast<double>(range.end);
            end = static_cast<double>(range.end);
        }
        // The new length is below the range's here, so correcting one end cannot push the other
        // outside.
        if (begin < range.begin) {
            end += static_cast<double>(range.begin) - begin;
            begin = static_cast<double>(range.begin);
        }
        break;
    }
    }
    return { msFromValue(begin), msFromValue(end) };
}
