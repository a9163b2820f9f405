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
#include <memory>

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

// The lowest and highest valid value of fixed blocks of samples, kept from one
// window step to the next: a block wholly inside the limits is then passed
// without reading its samples. They do not depend on the limits; clear the
// cache whenever the samples may have changed.
class ExcursionCache
{
public:
    static constexpr int kBlock = 256;
    static constexpr int kBlocks = kMaxSamples / kBlock;
    struct Block {
        double min = 0.0;
        double max = 0.0;
        int valid = 0; // samples that are neither missing nor not a number
    };

    ExcursionCache(); // its buffers are allocated here, once
    ~ExcursionCache();
    ExcursionCache(const ExcursionCache &) = delete;
    ExcursionCache &operator=(const ExcursionCache &) = delete;

    // A block's runs against one line's limits: the run it begins with, the
    // one it ends with, and what the runs between them add. A block is walked
    // sample by sample instead when one of those between could be an excursion.
    struct Runs {
        int first = -1; // first and last valid sample
        int last = -1;
        int headSide = 0; // +1 above, -1 below, 0 inside
        int headLast = 0;
        int change = -1; // first valid sample off the head's side; -1: one side throughout
        double headExtreme = 0.0;
        int headExtremeAt = 0;
        int tailSide = 0;
        int tailFirst = 0;
        double tailExtreme = 0.0;
        int tailExtremeAt = 0;
        int64_t above = 0; // the runs between head and tail
        int64_t below = 0;
        bool busy = false;
    };

    void clear();
    // Block b of line number `line` (0..15), whose samples are data's.
    const Block &block(int line, int b, const LineData &data);
    // Block b's runs against the band [lo, hi] and the delay; recomputed when
    // the line's limits change.
    const Runs &runs(int line, int b, const LineData &data, double lo, double hi, int64_t delayMs);

private:
    // Zero pages from calloc: an entry is written whole before its flag says
    // it is known, so a document that never asks costs no page of them.
    struct Free {
        void operator()(void *p) const;
    };
    std::unique_ptr<Block[], Free> m_blocks;
    std::unique_ptr<bool[], Free> m_known;
    std::unique_ptr<Runs[], Free> m_runs;
    std::unique_ptr<bool[], Free> m_runsKnown;
    struct Key {
        bool set = false;
        double lo = 0.0;
        double hi = 0.0;
        int64_t delayMs = 0;
    };
    Key m_keys[kLineCount];
};

// The excursions of line over the samples [span.first, span.end) (clamped to
// the line's samples) against limits, into out (cleared first). A line without
// limits has none. With a cache, the line is number lineIndex there; the result
// is the same with or without one.
void findExcursions(const LineData &line, SampleSpan span, const LineLimits &limits, ExcursionFigures &out,
    ExcursionCache *cache = nullptr, int lineIndex = -1);

// The same over the time window beginMs <= t <= endMs.
ExcursionFigures findExcursions(
    const LineData &line, int64_t beginMs, int64_t endMs, const LineLimits &limits);
