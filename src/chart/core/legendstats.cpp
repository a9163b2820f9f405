#include "legendstats.h"

#include "chartreduction.h"

#include <cfloat>
#include <cmath>

LegendSpan legendSpan(const LineData &line0, int64_t beginMs, int64_t endMs)
{
    const int n = qBound(0, line0.count, kMaxSamples);
    // "Last index" holds even if the times are not sorted, hence the walk from the end.
    LegendSpan s;
    s.e = 0;
    for (int k = n - 1; k >= 0; --k)
        if (line0.time[k] < beginMs) {
            s.e = k;
            break;
        }
    s.d = n;
    for (int k = n - 1; k >= 0; --k)
        if (line0.time[k] < endMs) {
            s.d = k;
            break;
        }
    return s;
}

LineStats lineStats(const LineData &line, LegendSpan span)
{
    LineStats st;
    const int e = qBound(0, span.e, kMaxSamples);
    const int d = qBound(0, span.d, kMaxSamples);
    if (e >= d)
        return st;
    // Four running sums and extremes: one chain of additions would wait for
    // each sum before the next, and a drag step reads every sample of the window.
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    double lo0 = DBL_MAX, lo1 = DBL_MAX, lo2 = DBL_MAX, lo3 = DBL_MAX;
    double hi0 = -DBL_MAX, hi1 = -DBL_MAX, hi2 = -DBL_MAX, hi3 = -DBL_MAX;
    int k = 0;
    int i = e;
    const double *v = line.value;
    for (; i + 4 <= d; i += 4) {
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
            continue;
        }
        for (int j = i; j < i + 4; ++j) {
            if (isMissingSample(v[j]))
                continue;
            ++k;
            s0 += v[j];
            lo0 = v[j] < lo0 ? v[j] : lo0;
            hi0 = v[j] > hi0 ? v[j] : hi0;
        }
    }
    for (; i < d; ++i) {
        if (isMissingSample(v[i]))
            continue;
        ++k;
        s0 += v[i];
        lo0 = v[i] < lo0 ? v[i] : lo0;
        hi0 = v[i] > hi0 ? v[i] : hi0;
    }
    const double sum = (s0 + s1) + (s2 + s3);
    const double low = qMin(qMin(lo0, lo1), qMin(lo2, lo3));
    const double high = qMax(qMax(hi0, hi1), qMax(hi2, hi3));
    if (std::fabs(low - DBL_MAX) < 1e-7 || std::fabs(high + DBL_MAX) < 1e-7)
        return st;
    st.valid = true;
    st.min = low;
    st.avg = sum / k;
    st.max = high;
    return st;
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

QStringList legendNames(const ChartData &data, int64_t beginMs, int64_t endMs)
{
    const ChartSetup &s = data.setup;
    const LegendSpan span = legendSpan(*data.lineData[0], beginMs, endMs);
    QStringList names;
    bool first = true;
    const int n = qBound(0, s.lineCount, kLineCount);
    for (int i = 0; i < n; ++i) {
        if (!(s.lineFlags[i] & kLineShown))
            continue;
        const LineStats st = lineStats(*data.lineData[i], span);
        names << legendName(fieldText(s.lineName[i], 32), fieldText(s.lineUnit[i], 8), st, first);
        if (st.valid)
            first = false;
    }
    return names;
}
