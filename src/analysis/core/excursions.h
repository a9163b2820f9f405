// Excursions of a line against its limits: when the values left the band the
// user set, for how long and how far. One rule for the chart, the excursion
// table, the cursors, the printed page and the converter:
//
// - a valid sample is above when its value is greater than the upper limit and
//   below when it is less than the lower one; a value equal to a limit is
//   inside; a missing value (or one that is not a number) is skipped;
// - a run is a longest sequence of consecutive valid samples on one side; it
//   begins at its first sample's time and ends at the time of the first valid
//   sample after it in the span, or at its own last sample's time when none
//   follows (so a run cut by the window is cut there);
// - an excursion is a run at least as long as the alarm delay; its extreme is
//   the value furthest out, at the first time it occurs;
// - time above and time below add up every run on that side, whatever the delay.
#pragma once

#include "model/chartdata.h"

#include <QVector>
#include <cstdint>

enum class ExcursionKind : uint8_t { Above, Below };

struct Excursion {
    ExcursionKind kind = ExcursionKind::Above;
    int64_t begin = 0; // ms
    int64_t end = 0;
    int64_t durationMs = 0; // end - begin (0 for times out of order)
    double extreme = 0.0;
    int64_t extremeTime = 0;
    int first = 0; // index of the run's first and last sample
    int last = 0;
};

struct ExcursionFigures {
    QVector<Excursion> excursions; // in time order
    int64_t timeAboveMs = 0;
    int64_t timeBelowMs = 0;
    int longest = -1; // index into excursions of the longest (the first of equals); -1: none
    void clear()
    {
        excursions.clear(); // keeps its capacity: a window step allocates nothing
        timeAboveMs = timeBelowMs = 0;
        longest = -1;
    }
};

// Index span [first, end) of the samples with beginMs <= time <= endMs, the
// legend's rule: the first such index and one past the last, walked from both
// ends so that times out of order still give a span inside the buffer.
struct SampleSpan {
    int first = 0;
    int end = 0;
};
SampleSpan sampleSpan(const LineData &line, int64_t beginMs, int64_t endMs);

// The excursions of line over the samples [span.first, span.end) (clamped to
// the line's samples) against limits, into out (cleared first). A line without
// limits has none.
void findExcursions(const LineData &line, SampleSpan span, const LineLimits &limits, ExcursionFigures &out);

// The same over the time window beginMs <= t <= endMs.
ExcursionFigures findExcursions(
    const LineData &line, int64_t beginMs, int64_t endMs, const LineLimits &limits);
