#include "legendstats.h"

#include "chartreduction.h"

#include <cfloat>
#include <algorithm>
#include <cmath>

LegendSpan legendSpan(const LineData &line0, int64_t beginMs, int64_t endMs)
{
    const int n = qBound(0, line0.count, kMaxSamples);
    // Walked from both ends rather than searched: a damaged file may hold times
    // out of order, and the span must still lie inside the buffer.
    LegendSpan s;
    s.e = n;
    for (int k = 0; k < n; ++k)
        if (line0.time[k] >= beginMs) {
            s.e = k;
            break;
        }
    s.d = 0;
    for (int k = n - 1; k >= s.e; --k)
        if (line0.time[k] <= endMs) {
            s.d = k + 1;
            break;
        }
    if (s.d < s.e)
        s.d = s.e;
    return s;
}

// Sum, extremes and count of the values in [from, to), missing ones skipped.
static LegendCache::Figures scan(const double *v, int from, int to)
{
    // Four running sums and extremes: one chain of additions would wait for
    // each sum before the next.
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    double lo0 = DBL_MAX, lo1 = DBL_MAX, lo2 = DBL_MAX, lo3 = DBL_MAX;
    double hi0 = -DBL_MAX, hi1 = -DBL_MAX, hi2 = -DBL_MAX, hi3 = -DBL_MAX;
    int k = 0;
    int i = from;
    while (i < to) {
        if (i + 4 <= to) {
            const double a = v[i], b = v[i + 1], c = v[i + 2], f = v[i + 3];
            // Values this small are never the marker, so most groups need no test each.
            if (std::fabs(a) < 1163005939.0 && std::fabs(b) < 1163005939.0 && std::fabs(c) < 1163005939.0
                && std::fabs(f) < 1163005939.0) {
                s0 += a;
                s1 += b;
                s2 += c;
                s3 += f;
                lo0 = a < lo0 ? a : lo0;
                lo1 = b < lo1 ? b : lo1;
                lo2 = c < lo2 ? c : lo2;
                lo3 = f < lo3 ? f : lo3;
                hi0 = a > hi0 ? a : hi0;
                hi1 = b > hi1 ? b : hi1;
                hi2 = c > hi2 ? c : hi2;
                hi3 = f > hi3 ? f : hi3;
                k += 4;
                i += 4;
                continue;
            }
        }
        // One at a time: a value that may be the marker, or one of the last few.
        const double x = v[i++];
        if (isMissingSample(x))
            continue;
        ++k;
        s0 += x;
        lo0 = x < lo0 ? x : lo0;
        hi0 = x > hi0 ? x : hi0;
    }
    LegendCache::Figures f;
    f.sum = (s0 + s1) + (s2 + s3);
    f.min = qMin(qMin(lo0, lo1), qMin(lo2, lo3));
    f.max = qMax(qMax(hi0, hi1), qMax(hi2, hi3));
    f.count = k;
    return f;
}

static void add(LegendCache::Figures &to, const LegendCache::Figures &f)
{
    to.sum += f.sum;
    to.min = f.min < to.min ? f.min : to.min;
    to.max = f.max > to.max ? f.max : to.max;
    to.count += f.count;
}

LegendCache::LegendCache()
    : m_blocks(new Figures[size_t(kLineCount) * kBlocks])
    , m_known(new bool[size_t(kLineCount) * kBlocks])
{
    clear();
}

LegendCache::~LegendCache() = default;

void LegendCache::clear()
{
    std::fill(m_known.get(), m_known.get() + size_t(kLineCount) * kBlocks, false);
}

LineStats lineStats(const LineData &line, LegendSpan span, LegendCache *cache, int lineIndex)
{
    LineStats st;
    const int e = qBound(0, span.e, kMaxSamples);
    const int d = qBound(0, span.d, kMaxSamples);
    if (e >= d)
        return st;
    // Whole blocks between the ends are added as blocks, whether or not the
    // cache knows them, so that the figures are the same to the last bit.
    constexpr int B = LegendCache::kBlock;
    const int firstBlock = (e + B - 1) / B, endBlock = d / B;
    LegendCache::Figures all;
    if (firstBlock >= endBlock) {
        all = scan(line.value, e, d);
    } else {
        all = scan(line.value, e, firstBlock * B);
        const bool cached = cache && lineIndex >= 0 && lineIndex < kLineCount;
        for (int b = firstBlock; b < endBlock; ++b)
            add(all, cached ? cache->block(lineIndex, b, line) : scan(line.value, b * B, b * B + B));
        add(all, scan(line.value, endBlock * B, d));
    }
    if (std::fabs(all.min - DBL_MAX) < 1e-7 || std::fabs(all.max + DBL_MAX) < 1e-7)
        return st;
    st.valid = true;
    st.min = all.min;
    st.avg = all.sum / all.count;
    st.max = all.max;
    st.count = all.count;
    return st;
}

const LegendCache::Figures &LegendCache::block(int line, int b, const LineData &data)
{
    const size_t at = size_t(line) * kBlocks + size_t(b);
    if (!m_known[at]) {
        m_blocks[at] = scan(data.value, b * kBlock, b * kBlock + kBlock);
        m_known[at] = true;
    }
    return m_blocks[at];
}

QString legendName(const QString &name, const QString &unit, const LineStats &stats, bool first)
{
    if (!stats.valid)
        return name;
    const QString pattern
        = first ? QStringLiteral(" (min %1 / \u2300 %2 / max %3 %4)") : QStringLiteral(" (%1 / %2 / %3 %4)");
    return name
        + pattern.arg(QString::number(stats.min, 'f', 2), QString::number(stats.avg, 'f', 2),
            QString::number(stats.max, 'f', 2), unit);
}

QStringList legendNames(const ChartData &data, int64_t beginMs, int64_t endMs, LegendCache *cache)
{
    const ChartSetup &s = data.setup;
    const LegendSpan span = legendSpan(*data.lineData[0], beginMs, endMs);
    QStringList names;
    bool first = true;
    const int n = qBound(0, s.lineCount, kLineCount);
    for (int i = 0; i < n; ++i) {
        if (!(s.lineFlags[i] & kLineShown))
            continue;
        const LineStats st = lineStats(*data.lineData[i], span, cache, i);
        names << legendName(fieldText(s.lineName[i], 32), fieldText(s.lineUnit[i], 8), st, first);
        if (st.valid)
            first = false;
    }
    return names;
}
