/*
 * Turns a line's samples into runs above or below its limits, adding up the time on each side and
 * listing the runs that last at least the alarm delay. One open run is carried through the span:
 * openRun or the walk itself starts it, closeRun books it. With a cache, whole blocks are passed
 * by their lowest and highest value or joined by mergeRuns from stored runs; the other samples are
 * read from the line. Both ways must book the same figures, so a change to the run rule belongs in
 * the sample walk, runs() and mergeRuns alike.
 */
#include "excursions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <type_traits>

SampleSpan sampleSpan(const LineData &line, int64_t beginMs, int64_t endMs)
{
    const int n = std::clamp(line.count, 0, kMaxSamples);
    SampleSpan s;
    // With no sample at or after beginMs, first stays n and end follows it, which gives an empty
    // span.
    s.first = n;
    for (int k = 0; k < n; ++k)
        if (line.time[k] >= beginMs) {
            s.first = k;
            break;
        }
    s.end = s.first;
    // Stopping at s.first keeps end from falling below first, even for a reversed window.
    for (int k = n - 1; k >= s.first; --k)
        if (line.time[k] <= endMs) {
            s.end = k + 1;
            break;
        }
    return s;
}

namespace
{

// A sample that takes part: neither the missing marker nor not a number.
// Values this small are never the marker, so most need no further test.
inline bool isValid(double x)
{
    if (x < 1163005939.0 && x > -1163005939.0)
        return true;
    return !std::isnan(x) && !isMissingValue(x);
}

// The run being walked and what it adds to the figures when it closes.
struct Run {
    int side = 0; // +1 above, -1 below, 0 none open
    int first = 0;
    int last = 0;
    int64_t begin = 0;
    double extreme = 0.0;
    int64_t extremeTime = 0;
};

void closeRun(Run &run, int64_t end, int64_t delayMs, ExcursionFigures &out)
{
    // Times out of order could make the run negative; it then counts as 0 and its end is set to
    // its begin.
    const int64_t duration = std::max<int64_t>(0, end - run.begin);
    (run.side > 0 ? out.timeAboveMs : out.timeBelowMs) += duration;
    if (duration >= delayMs) {
        Excursion x;
        x.kind = run.side > 0 ? ExcursionKind::Above : ExcursionKind::Below;
        x.begin = run.begin;
        x.end = run.begin + duration;
        x.durationMs = duration;
        x.extreme = run.extreme;
        x.extremeTime = run.extremeTime;
        x.first = run.first;
        x.last = run.last;
        // The comparison is strict, so the earlier of two equal runs stays the longest. The size
        // is read before the append and is therefore the new entry's index.
        if (out.longest < 0 || duration > out.excursions[out.longest].durationMs)
            out.longest = out.excursions.size();
        out.excursions.append(x);
    }
    // Only the side marks a run as open; the other fields keep old values until the next run
    // overwrites them.
    run.side = 0;
}

void openRun(Run &run, int side, int first, int last, double extreme, int extremeAt, const int64_t *t)
{
    run.side = side;
    run.first = first;
    run.last = last;
    run.begin = t[first];
    run.extreme = extreme;
    run.extremeTime = t[extremeAt];
}

void extendRun(Run &run, int last, double extreme, int extremeAt, const int64_t *t)
{
    run.last = last;
    // Strict comparisons keep the first time at which an extreme occurs.
    if (run.side > 0 ? extreme > run.extreme : extreme < run.extreme) {
        run.extreme = extreme;
        run.extremeTime = t[extremeAt];
    }
}

// A block's runs joined to the run walked so far, as a walk of its samples would.
void mergeRuns(
    const ExcursionCache::Runs &r, const int64_t *t, Run &run, int64_t delayMs, ExcursionFigures &out)
{
    // The block must hold a valid sample, as r.first is used as an index and is -1 otherwise;
    // findExcursions passes empty blocks before it gets here.
    const int h = r.headSide;
    if (run.side != 0 && run.side == h) {
        extendRun(run, r.headLast, r.headExtreme, r.headExtremeAt, t);
    } else {
        // The block's first valid sample is on another side, so its time ends the run carried in.
        if (run.side != 0)
            closeRun(run, t[r.first], delayMs, out);
        if (h != 0)
            openRun(run, h, r.first, r.headLast, r.headExtreme, r.headExtremeAt, t);
    }
    if (r.change < 0)
        return; // one side throughout: the run, if any, goes on
    if (run.side != 0)
        closeRun(run, t[r.change], delayMs, out);
    // The runs in between are all shorter than the delay, or the block would be busy; they add
    // time but no excursion.
    out.timeAboveMs += r.above;
    out.timeBelowMs += r.below;
    if (r.tailSide != 0)
        openRun(run, r.tailSide, r.tailFirst, r.last, r.tailExtreme, r.tailExtremeAt, t);
}

} // namespace

template <typename T> static T *zeroed()
{
    // The memory is used without constructors and released without destructors, which only such
    // types allow.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    void *p = std::calloc(size_t(kLineCount) * ExcursionCache::kBlocks, sizeof(T));
    if (!p)
        throw std::bad_alloc();
    return static_cast<T *>(p);
}

void ExcursionCache::Free::operator()(void *p) const
{
    std::free(p);
}

ExcursionCache::ExcursionCache()
    : m_blocks(zeroed<Block>())
    , m_known(zeroed<bool>())
    , m_runs(zeroed<Runs>())
    , m_runsKnown(zeroed<bool>())
{
}

ExcursionCache::~ExcursionCache() = default;

void ExcursionCache::clear()
{
    // Resetting the flags is enough: block() and runs() rewrite an entry before returning it while
    // its flag is false.
    std::fill_n(m_known.get(), size_t(kLineCount) * kBlocks, false);
    std::fill_n(m_runsKnown.get(), size_t(kLineCount) * kBlocks, false);
    for (Key &k : m_keys)
        k.set = false;
}

const ExcursionCache::Runs &ExcursionCache::runs(
    int line, int b, const LineData &data, double lo, double hi, int64_t delayMs)
{
    Key &key = m_keys[line];
    // Each line remembers one set of limits and delay; a change drops the stored runs of that line
    // alone, while its Block figures stay good.
    if (!key.set || key.lo != lo || key.hi != hi || key.delayMs != delayMs) {
        std::fill_n(m_runsKnown.get() + size_t(line) * kBlocks, kBlocks, false);
        key = { true, lo, hi, delayMs };
    }
    const size_t at = size_t(line) * kBlocks + size_t(b);
    Runs &r = m_runs[at];
    if (m_runsKnown[at])
        return r;
    // Needed even on first use: zeroed memory has first and change at 0, where -1 must mean none.
    r = Runs();
    const double *v = data.value;
    const int64_t *t = data.time;
    int side = 0, start = 0, extremeAt = 0;
    double extreme = 0.0;
    for (int k = b * kBlock; k < (b + 1) * kBlock; ++k) {
        const double x = v[k];
        if (!isValid(x))
            continue;
        const int s = x > hi ? 1 : (x < lo ? -1 : 0);
        if (r.first < 0) {
            r.first = r.last = start = extremeAt = k;
            r.headSide = side = s;
            extreme = x;
            continue;
        }
        if (s == side) {
            r.last = k;
            if (s > 0 ? x > extreme : (s < 0 && x < extreme)) {
                extreme = x;
                extremeAt = k;
            }
            continue;
        }
        // The first change of side fixes the head, whose time is not added here because it may
        // have begun in an earlier block. With an upper limit of 10, the values 12, 13, 5, 11, 4,
        // 15 give a head of 12 and 13, change at the 5, the time from 11 to 4 in above, and a tail
        // starting at 15.
        if (r.change < 0) {
            r.change = k;
            r.headLast = r.last;
            r.headExtreme = extreme;
            r.headExtremeAt = extremeAt;
        } else if (side != 0) {
            // A run that begins and ends inside the block.
            const int64_t d = std::max<int64_t>(0, t[k] - t[start]);
            (side > 0 ? r.above : r.below) += d;
            // The same test as in closeRun: such a run needs an entry of its own, which the sums
            // cannot supply.
            r.busy = r.busy || d >= delayMs;
        }
        side = s;
        r.last = start = extremeAt = k;
        extreme = x;
    }
    r.tailSide = side;
    r.tailFirst = start;
    r.tailExtreme = extreme;
    r.tailExtremeAt = extremeAt;
    // One side throughout: the head reaches to the last valid sample, and mergeRuns leaves the
    // tail unread.
    if (r.change < 0) {
        r.headLast = r.last;
        r.headExtreme = extreme;
        r.headExtremeAt = extremeAt;
    }
    m_runsKnown[at] = true;
    return r;
}

const ExcursionCache::Block &ExcursionCache::block(int line, int b, const LineData &data)
{
    const size_t at = size_t(line) * kBlocks + size_t(b);
    Block &f = m_blocks[at];
    if (m_known[at])
        return f;
    // Without a valid sample these stay reversed, minimum above maximum, and valid is 0.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    int valid = 0;
    for (int k = b * kBlock; k < (b + 1) * kBlock; ++k) {
        const double x = data.value[k];
        if (!isValid(x))
            continue;
        ++valid;
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
    }
    f.min = lo;
    f.max = hi;
    f.valid = valid;
    m_known[at] = true;
    return f;
}

void findExcursions(const LineData &line, SampleSpan span, const LineLimits &limits, ExcursionFigures &out,
    ExcursionCache *cache, int lineIndex)
{
    out.clear();
    if (!limits.any())
        return;
    if (lineIndex < 0 || lineIndex >= kLineCount)
        cache = nullptr;
    const int n = std::clamp(line.count, 0, kMaxSamples);
    const int from = std::clamp(span.first, 0, n);
    const int to = std::clamp(span.end, from, n);
    // Without a limit the band is open on that side: infinities compare as needed.
    const double lo = limits.hasLower ? limits.lower : -std::numeric_limits<double>::infinity();
    const double hi = limits.hasUpper ? limits.upper : std::numeric_limits<double>::infinity();
    // Widened before multiplying, so that long delays do not overflow an int; 5 minutes give
    // 300000.
    const int64_t delayMs = int64_t(limits.delayMinutes) * 60000;
    const double *v = line.value;
    const int64_t *t = line.time;
    constexpr int kBlock = ExcursionCache::kBlock;

    Run run;
    int k = from;
    while (k < to) {
        // Only blocks wholly in the span qualify. For samples 100 to 999 these are 256 to 511 and
        // 512 to 767; the rest is walked.
        if (cache && k % kBlock == 0 && k + kBlock <= to) {
            const ExcursionCache::Block &b = cache->block(lineIndex, k / kBlock, line);
            // This test must come first: an empty block's infinities would also pass as wholly
            // inside, and the search for a valid sample below would run past its end.
            if (b.valid == 0) {
                k += kBlock;
                continue;
            }
            if (b.min >= lo && b.max <= hi) {
                // Wholly inside: only its first valid sample matters, ending an open run.
                if (run.side != 0) {
                    int j = k;
                    while (!isValid(v[j]))
                        ++j;
                    closeRun(run, t[j], delayMs, out);
                }
                k += kBlock;
                continue;
            }
            const ExcursionCache::Runs &r = cache->runs(lineIndex, k / kBlock, line, lo, hi, delayMs);
            // A busy block is walked from here sample by sample; k then leaves the block's start,
            // so the block is not asked for again.
            if (!r.busy) {
                mergeRuns(r, t, run, delayMs, out);
                k += kBlock;
                continue;
            }
        }
        if (run.side == 0) {
            // Most samples lie inside: skip them four at a time without a branch
            // each. A missing value may pass as inside here, which is right while
            // no run is open (it is skipped either way); one that does not pass
            // goes the slow way below. With a cache, stop where its next block begins.
            const int stop = cache ? std::min(to, (k / kBlock + 1) * kBlock) : to;
            while (k + 4 <= stop) {
                const bool in = (v[k] >= lo) & (v[k] <= hi) & (v[k + 1] >= lo) & (v[k + 1] <= hi)
                    & (v[k + 2] >= lo) & (v[k + 2] <= hi) & (v[k + 3] >= lo) & (v[k + 3] <= hi);
                // k stays at the start of the group, and the slow way takes one sample before four
                // are tried again.
                if (!in)
                    break;
                k += 4;
            }
            if (k + 4 > stop) {
                // The last few before the stop, one at a time.
                while (k < stop && v[k] >= lo && v[k] <= hi)
                    ++k;
                if (k >= stop)
                    continue;
            }
        }
        const double x = v[k];
        if (!isValid(x)) {
            ++k;
            continue;
        }
        const int side = x > hi ? 1 : (x < lo ? -1 : 0);
        // One sample can both end a run and begin the opposite one, so its time belongs to both.
        if (side != run.side) {
            if (run.side != 0)
                closeRun(run, t[k], delayMs, out);
            if (side != 0) {
                run.side = side;
                run.first = run.last = k;
                run.begin = t[k];
                run.extreme = x;
                run.extremeTime = t[k];
            }
        } else if (side != 0) {
            run.last = k;
            if (side > 0 ? x > run.extreme : x < run.extreme) {
                run.extreme = x;
                run.extremeTime = t[k];
            }
        }
        ++k;
    }
    // No valid sample follows, so the run ends at its own last one. A single sample then lasts 0
    // ms, and any positive delay keeps it out of the list.
    if (run.side != 0)
        closeRun(run, t[run.last], delayMs, out);
}

ExcursionFigures findExcursions(
    const LineData &line, int64_t beginMs, int64_t endMs, const LineLimits &limits)
{
    ExcursionFigures f;
    findExcursions(line, sampleSpan(line, beginMs, endMs), limits, f);
    return f;
}
