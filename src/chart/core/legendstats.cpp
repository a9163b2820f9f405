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
    double lo = DBL_MAX, hi = -DBL_MAX, sum = 0.0;
    int k = 0;
    for (int i = e; i < d; ++i) {
        const double v = line.value[i];
        if (isMissingSample(v))
            continue;
        ++k;
        sum += v;
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    if (std::fabs(lo - DBL_MAX) < 1e-7 || std::fabs(hi + DBL_MAX) < 1e-7)
        return st;
    st.valid = true;
    st.min = lo;
    st.avg = sum / k;
    st.max = hi;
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
