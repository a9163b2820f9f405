#include "excursions.h"

#include <algorithm>
#include <cmath>
#include <limits>

SampleSpan sampleSpan(const LineData &line, int64_t beginMs, int64_t endMs)
{
    const int n = std::clamp(line.count, 0, kMaxSamples);
    SampleSpan s;
    s.first = n;
    for (int k = 0; k < n; ++k)
        if (line.time[k] >= beginMs) {
            s.first = k;
            break;
        }
    s.end = s.first;
    for (int k = n - 1; k >= s.first; --k)
        if (line.time[k] <= endMs) {
            s.end = k + 1;
            break;
        }
    return s;
}

namespace
{

// The run being walked and what it adds to the figures when it closes.
struct Run {
    int side = 0; // +1 above, -1 below, 0 none open
    int first = 0;
    int last = 0;
    int64_t begin = 0;
    double extreme = 0.0;
    int64_t extremeTime = 0;
};

void closeRun(const Run &run, int64_t end, int64_t delayMs, ExcursionFigures &out)
{
    const int64_t duration = std::max<int64_t>(0, end - run.begin);
    (run.side > 0 ? out.timeAboveMs : out.timeBelowMs) += duration;
    if (duration < delayMs)
        return;
    Excursion x;
    x.kind = run.side > 0 ? ExcursionKind::Above : ExcursionKind::Below;
    x.begin = run.begin;
    x.end = std::max(end, run.begin);
    x.durationMs = duration;
    x.extreme = run.extreme;
    x.extremeTime = run.extremeTime;
    x.first = run.first;
    x.last = run.last;
    if (out.longest < 0 || duration > out.excursions[out.longest].durationMs)
        out.longest = out.excursions.size();
    out.excursions.append(x);
}

} // namespace

void findExcursions(const LineData &line, SampleSpan span, const LineLimits &limits, ExcursionFigures &out)
{
    out.clear();
    if (!limits.any())
        return;
    const int n = std::clamp(line.count, 0, kMaxSamples);
    const int from = std::clamp(span.first, 0, n);
    const int to = std::clamp(span.end, from, n);
    // Without a limit the band is open on that side: infinities compare as needed.
    const double lo = limits.hasLower ? limits.lower : -std::numeric_limits<double>::infinity();
    const double hi = limits.hasUpper ? limits.upper : std::numeric_limits<double>::infinity();
    const int64_t delayMs = int64_t(limits.delayMinutes) * 60000;
    const double *v = line.value;
    const int64_t *t = line.time;

    Run run;
    int k = from;
    while (k < to) {
        if (run.side == 0) {
            // Most samples lie inside: skip them four at a time without a branch
            // each. A missing value may pass as inside here, which is right while
            // no run is open (it is skipped either way); one that does not pass
            // goes the slow way below.
            while (k + 4 <= to) {
                const bool in = (v[k] >= lo) & (v[k] <= hi) & (v[k + 1] >= lo) & (v[k + 1] <= hi)
                    & (v[k + 2] >= lo) & (v[k + 2] <= hi) & (v[k + 3] >= lo) & (v[k + 3] <= hi);
                if (!in)
                    break;
                k += 4;
            }
            if (k >= to)
                break;
        }
        const double x = v[k];
        if (std::isnan(x) || isMissingValue(x)) {
            ++k;
            continue;
        }
        const int side = x > hi ? 1 : (x < lo ? -1 : 0);
        if (side != run.side) {
            if (run.side != 0)
                closeRun(run, t[k], delayMs, out);
            run.side = side;
            if (side != 0) {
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
