// Moving the visible time window by pixels: the drag and wheel-zoom walks,
// over a mapping from an x position of the chart to its time.
#pragma once

#include <QRectF>
#include <cstdint>
#include <functional>

// Time in whole ms of an x position of the chart.
using TimeAtX = std::function<int64_t(double x)>;

// A chart value's x as whole milliseconds, truncated; 0 for NaN, clamped to the int64 range.
int64_t msFromValue(double x);

// The window a drag by dx pixels would show: the times just inside the plot
// area's edges, shifted by dx. False when it would leave [rangeBegin, rangeEnd].
bool panWindow(const QRectF &plot, int dx, int64_t rangeBegin, int64_t rangeEnd, const TimeAtX &timeAt,
    int64_t &left, int64_t &right);

// Outcome of one wheel step.
struct WheelZoom {
    enum Result {
        Apply, // zoom to [left, right]: times tL, tR
        Refuse, // the window cannot fit the range: a zoom out returns to the whole range
        Nothing, // nothing changes
    };
    Result result = Nothing;
    int left = 0;
    int right = 0;
    int64_t tL = 0;
    int64_t tR = 0;
};
constexpr int kWheelSteps = 4096; // pixel steps at most, in each direction

// One wheel step: the window shrinks (forward) or grows by 5 % around the plot's
// centre, pulled 5 % of the way towards the mouse at x mouseX; then it is walked
// pixel by pixel back inside [rangeBegin, rangeEnd].
WheelZoom wheelZoom(const QRectF &plot, int mouseX, bool forward, int64_t rangeBegin, int64_t rangeEnd,
    const TimeAtX &timeAt);

// Keys over the chart: pan by a tenth of the window, zoom at the window's
// centre by kKeyZoomFactor, or show the whole chosen range.
enum class KeyStep { PanLeft, PanRight, ZoomIn, ZoomOut, Home };

struct TimeWindow {
    int64_t begin = 0;
    int64_t end = 0;
    bool operator==(const TimeWindow &o) const { return begin == o.begin && end == o.end; }
    bool operator!=(const TimeWindow &o) const { return !(*this == o); }
};

constexpr int64_t kKeyMinWindow = 1000; // zooming in by key stops at a window of a second
// A key press halves or doubles the window: where the wheel has a notch for
// every bit of the way, a key is pressed a handful of times from an hour to a day.
constexpr double kKeyZoomFactor = 2.0;

// The window a key step shows, inside [range.begin, range.end] like the drag and
// the wheel: a pan stops at the range's end, a zoom out that no longer fits shows
// the whole range, a zoom in keeps at least kKeyMinWindow. The window itself is
// returned when the step changes nothing.
TimeWindow keyWindow(KeyStep step, TimeWindow view, TimeWindow range);
