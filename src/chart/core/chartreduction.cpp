/*
 * Thins a line's raw samples to what a plot can show and answers position questions about the
 * result. The factor from reductionFactor goes into reduceLine or reduceLinePeaks, which fill
 * buffers passed in by the caller. linePoints, lineBreaks and gapTimes each read such a filled
 * buffer, and the break indices fit the points only when both come from the same one.
 * nearestSample and windowPoints then work on the resulting lists alone.
 */
#include "chartreduction.h"

#include <algorithm>
#include <cmath>

int reductionFactor(int rangeSamples, int limit, uint8_t chartType)
{
    // n / c <= L  <=>  n < (L + 1) c  <=>  c > n / (L + 1)
    const int64_t n = rangeSamples > 0 ? rangeSamples : 0;
    const int64_t l = limit > 0 ? limit : 1;
    // With 10000 samples and a limit of 2048 this gives 10000 / 2049 + 1 = 5, hence 2000 groups; 4
    // would still give 2500. Chart type 2 then ends at 20.
    int64_t c = n / (l + 1) + 1;
    if (chartType == 2)
        c *= 4;
    return static_cast<int>(c);
}

int reduceLine(const LineData &line, int c, int64_t rangeBegin, int64_t rangeEnd, const StateLog *states,
    LineData &work, StateLog *workState)
{
    // A factor of 0 would divide by zero below.
    if (c < 1)
        c = 1;
    const int n = qBound(0, line.count, kMaxSamples);
    int groups = 0;
    int w = 0;
    // The strict comparison keeps the last sample out even when it would complete a group: with c
    // = 5, 11 samples give two groups but 10 give only one.
    while (w < n - c) {
        const int64_t t = line.time[w];
        // Only a group's first sample is tested, so the last group may reach past rangeEnd.
        if (t < rangeBegin || t > rangeEnd) {
            ++w;
            continue;
        }
        // Sums wrap instead of overflowing on garbage times; real times never come near.
        uint64_t timeSum = 0;
        double valueSum = 0.0;
        bool missing = false;
        for (int k = w; k < w + c; ++k) {
            timeSum += static_cast<uint64_t>(line.time[k]);
            const double v = line.value[k];
            if (isMissingSample(v))
                missing = true;
            valueSum += v;
        }
        // The sum turns signed again before the division, so that negative times average
        // correctly. Times 1000, 2000 and 4000 give 2333.
        work.time[groups] = static_cast<int64_t>(timeSum) / c;
        work.value[groups] = missing ? kMissingValue : valueSum / c;
        if (states && workState)
            workState->code[groups] = states->code[w + c / 2];
        ++groups;
        w += c;
    }
    work.count = groups;
    if (workState)
        workState->count = states ? groups : 0;
    return groups;
}

int reduceLinePeaks(const LineData &line, int c, int64_t rangeBegin, int64_t rangeEnd, const StateLog *states,
    LineData &work, StateLog *workState)
{
    if (c < 1)
        c = 1;
    const int n = qBound(0, line.count, kMaxSamples);
    const bool withStates = states && workState;
    int m = 0;
    int w = 0;
    auto append = [&](int64_t time, double value, int8_t code) {
        work.time[m] = time;
        work.value[m] = value;
        if (withStates)
            workState->code[m] = code;
        ++m;
    };
    while (w < n - c) {
        const int64_t t = line.time[w];
        if (t < rangeBegin || t > rangeEnd) {
            ++w;
            continue;
        }
        // Indices rather than values, since the time and state code of each extreme are needed
        // too. The strict comparisons keep the first of equal values, so a flat group ends with lo
        // == hi and gives one entry.
        int lo = -1, hi = -1;
        uint64_t timeSum = 0;
        for (int k = w; k < w + c; ++k) {
            timeSum += static_cast<uint64_t>(line.time[k]);
            const double v = line.value[k];
            if (isMissingSample(v))
                continue;
            if (lo < 0 || v < line.value[lo])
                lo = k;
            if (hi < 0 || v > line.value[hi])
                hi = k;
        }
        // Two entries per group of at least two samples: never more than n in all.
        if (lo < 0) {
            append(
                static_cast<int64_t>(timeSum) / c, kMissingValue, withStates ? states->code[w + c / 2] : 0);
        } else {
            // Values 5, 9, 2, 7 have hi at the second sample and lo at the third, so 9 is written
            // before 2.
            const int a = qMin(lo, hi), b = qMax(lo, hi);
            append(line.time[a], line.value[a], withStates ? states->code[a] : 0);
            if (b != a)
                append(line.time[b], line.value[b], withStates ? states->code[b] : 0);
        }
        w += c;
    }
    work.count = m;
    if (workState)
        workState->count = withStates ? m : 0;
    return m;
}

QVector<QPointF> linePoints(const LineData &work)
{
    const int m = qBound(0, work.count, kMaxSamples);
    QVector<QPointF> points;
    points.reserve(m);
    for (int j = 0; j < m; ++j) {
        const double x = static_cast<double>(work.time[j]);
        const double v = work.value[j];
        if (!isMissingSample(v))
            points.append(QPointF(x, v));
        else if (j == 0 || j == m - 1)
            points.append(QPointF(x, 0.0));
    }
    return points;
}

QVector<int> lineBreaks(const LineData &work, int c, int intervalSeconds)
{
    QVector<int> breaks;
    if (intervalSeconds <= 0)
        return breaks;
    const int m = qBound(0, work.count, kMaxSamples);
    const int64_t interval = int64_t(intervalSeconds) * 1000;
    const int64_t group = int64_t(qMax(c, 1)) * interval;
    int points = 0; // points appended so far, as linePoints counts them
    int skipped = 0; // inner missing groups since the last point
    int64_t last = 0;
    for (int j = 0; j < m; ++j) {
        const bool missing = isMissingSample(work.value[j]);
        // This test has to match linePoints, which gives such groups no point; otherwise the break
        // indices would shift against its list.
        if (missing && j != 0 && j != m - 1) {
            ++skipped;
            continue;
        }
        // With c = 5 and a 60 s interval a group lasts 300000 ms. Points around one missing group
        // normally lie 600000 ms apart; the line breaks only beyond 3 * 300000 + 180000 = 1080000
        // ms.
        if (skipped > 0 && points > 0 && work.time[j] - last > (skipped + 2) * group + 3 * interval)
            breaks.append(points);
        skipped = 0;
        last = work.time[j];
        ++points;
    }
    return breaks;
}

QVector<double> gapTimes(const LineData &work)
{
    const int m = qBound(0, work.count, kMaxSamples);
    QVector<double> gaps;
    // Missing end groups are listed here although linePoints also draws them at 0, so
    // nearestSample meets both at the same time and can prefer the gap.
    for (int j = 0; j < m; ++j)
        if (isMissingSample(work.value[j]))
            gaps.append(static_cast<double>(work.time[j]));
    return gaps;
}

// Index of the time nearest to x in sorted times (by key), -1 when there are none.
template <typename T, typename Key> static int nearestIndex(const QVector<T> &items, double x, Key key)
{
    if (items.isEmpty())
        return -1;
    const auto before = [&](const T &item, double v) { return key(item) < v; };
    // Finds the first key not below x, so the nearest is that item or the one before it; the two
    // checks that follow handle the ends, where one of them does not exist. Keys 10 and 20 with x
    // = 15 tie, and the earlier wins.
    const int at = int(std::lower_bound(items.begin(), items.end(), x, before) - items.begin());
    if (at == 0)
        return 0;
    if (at == items.size())
        return at - 1;
    return x - key(items[at - 1]) <= key(items[at]) - x ? at - 1 : at;
}

HoverSample nearestSample(const QVector<QPointF> &points, const QVector<double> &gaps, double x)
{
    HoverSample s;
    const auto byTime = [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); };
    int p = -1;
    if (std::is_sorted(points.begin(), points.end(), byTime)) {
        p = nearestIndex(points, x, [](const QPointF &q) { return q.x(); });
    } else {
        // Times out of order (a damaged sampling): every point is looked at.
        for (int k = 0; k < points.size(); ++k)
            if (p < 0 || std::fabs(points[k].x() - x) < std::fabs(points[p].x() - x))
                p = k;
    }
    int g = -1;
    if (std::is_sorted(gaps.begin(), gaps.end())) {
        g = nearestIndex(gaps, x, [](double t) { return t; });
    } else {
        for (int k = 0; k < gaps.size(); ++k)
            if (g < 0 || std::fabs(gaps[k] - x) < std::fabs(gaps[g] - x))
                g = k;
    }
    if (g >= 0 && (p < 0 || std::fabs(gaps[g] - x) <= std::fabs(points[p].x() - x))) {
        s.found = true;
        s.missing = true;
        s.point = QPointF(gaps[g], 0);
    } else if (p >= 0) {
        s.found = true;
        s.point = points[p];
    }
    return s;
}

PointSpan windowPoints(const QVector<QPointF> &points, double begin, double end)
{
    const int n = points.size();
    const auto byTime = [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); };
    if (n == 0 || !std::is_sorted(points.begin(), points.end(), byTime))
        return { 0, n };
    const int inside
        = int(std::lower_bound(points.begin(), points.end(), QPointF(begin, 0), byTime) - points.begin());
    const int after
        = int(std::upper_bound(points.begin(), points.end(), QPointF(end, 0), byTime) - points.begin());
    // Two neighbours, not one: the chart's window may reach a fraction of a
    // millisecond beyond the one asked for.
    const int first = qMax(0, inside - 2);
    // Points at 0, 10, 20 and so on to 90 with a window of 35 to 62 give inside = 4 and after = 7,
    // so indices 2 to 8 are kept. qMax covers an end before begin, which could otherwise make the
    // count negative.
    const int last = qMin(n - 1, qMax(after, inside) + 1);
    return { first, last - first + 1 };
}
