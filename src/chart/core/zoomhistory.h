// Box zoom and "Zoom Back": the window a span dragged over the plot selects,
// and the earlier windows to step back through.
#pragma once

#include "chartwindow.h"

#include <array>

// The smallest window a box zoom shows, as zooming in by key stops there.
constexpr int64_t kBoxMinWindow = kKeyMinWindow;
// A span narrower than this many pixels is a click, not a selection.
constexpr int kBoxMinPixels = 4;

// The window of the span between the x positions x0 and x1 (either order),
// inside range and at least kBoxMinWindow long where the range allows. False
// when the span is too narrow to mean a zoom or the range is empty.
bool boxWindow(double x0, double x1, TimeWindow range, const TimeAtX &timeAt, TimeWindow &window);

// The windows shown before each change, newest last. Steps of one kind in a
// row (the notches of one turn of the wheel, the moves of one drag, a run of
// keys) are one change; a box zoom and Home are always one of their own.
class ZoomHistory
{
public:
    enum class Gesture { None, Box, Drag, Wheel, Keys, Home };
    static constexpr int kDepth = 64; // the oldest windows go beyond this

    // Before gesture g moves the window away from current.
    void beforeChange(Gesture g, TimeWindow current);
    // The next change starts a step of its own, even of the same kind (a new drag).
    void endGesture() { m_last = Gesture::None; }
    // The newest earlier window inside range that differs from current, taken
    // off the history; false when there is none.
    bool back(TimeWindow current, TimeWindow range, TimeWindow &window);
    void clear();
    int size() const { return m_count; }

private:
    std::array<TimeWindow, kDepth> m_windows {};
    int m_first = 0; // ring buffer: the oldest entry
    int m_count = 0;
    Gesture m_last = Gesture::None;
};
