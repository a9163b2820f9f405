#include "cursorfigures.h"

#include "model/localtime.h"

#include <QDateTime>
#include <QtGlobal>

int nearestSample(const LineData &line, int64_t t, int64_t rangeBegin, int64_t rangeEnd)
{
    const int n = qBound(0, line.count, kMaxSamples);
    int best = -1;
    // In double: times of a corrupt file must not overflow the distance.
    double bestDistance = 0;
    for (int k = 0; k < n; ++k) {
        const int64_t tk = line.time[k];
        if (tk < rangeBegin || tk > rangeEnd)
            continue;
        const double d = std::abs(double(tk) - double(t));
        // The first test also keeps line.time[-1] from being read. With samples at 1000 and 3000
        // and t = 2000 both distances are 1000, and the sample at 1000 wins in whichever order
        // they are stored.
        if (best < 0 || d < bestDistance || (d == bestDistance && tk < line.time[best])) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

// The index in span nearest t, by the times of line0 (the earlier one of two
// as near); -1 for an empty span. Searched, as the legend walks its span: on
// a damaged file with times out of order the answer may not be the nearest,
// but it always lies inside the span.
static int nearestInSpan(const LineData &line0, LegendSpan span, int64_t t)
{
    const int e = qBound(0, span.e, kMaxSamples);
    const int d = qBound(0, span.d, kMaxSamples);
    if (e >= d)
        return -1;
    // The first index at or after t; a plain halving, which needs no order to end.
    int lo = e, hi = d;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (line0.time[mid] < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int k = lo;
    // k can equal d when the search finds no time at or after t, so the last index is the answer.
    // At k == e there is no earlier neighbour within the span to compare with.
    if (k >= d)
        return d - 1;
    if (k == e)
        return e;
    // In double: times of a corrupt file must not overflow the distance.
    const double before = double(t) - double(line0.time[k - 1]);
    const double after = double(line0.time[k]) - double(t);
    // Times 0, 60000 and 120000 with t = 90000 stop the search at index 2; both distances are
    // 30000, so index 1 is returned.
    return before <= after ? k - 1 : k;
}

CursorFigures cursorFigures(const ChartData &data, const MeasureCursors &cursors, LegendCache *cache)
{
    const ChartSetup &s = data.setup;
    CursorFigures f;
    const LineData &line0 = *data.lineData[0];
    const LegendSpan range = legendSpan(line0, s.rangeBegin, s.rangeEnd);
    const auto inRange = [&s](int64_t t) { return t >= s.rangeBegin && t <= s.rangeEnd; };
    // A cursor outside the range is treated as not set. The flags are copied into the result
    // below, so cursorTable leaves its time blank as well.
    const bool hasA = cursors.hasA && inRange(cursors.a);
    const bool hasB = cursors.hasB && inRange(cursors.b);
    const int atA = hasA ? nearestInSpan(line0, range, cursors.a) : -1;
    const int atB = hasB ? nearestInSpan(line0, range, cursors.b) : -1;
    const bool both = hasA && hasB;
    f.cursors = cursors;
    f.cursors.hasA = hasA;
    f.cursors.hasB = hasB;
    LegendSpan between;
    if (both)
        between = legendSpan(line0, qMax(qMin(cursors.a, cursors.b), s.rangeBegin),
            qMin(qMax(cursors.a, cursors.b), s.rangeEnd));
    const int lines = qBound(0, s.lineCount, kLineCount);
    for (int i = 0; i < lines; ++i) {
        if (!(s.lineFlags[i] & kLineShown))
            continue;
        const LineData &d = *data.lineData[i];
        CursorLine c;
        c.line = i;
        c.name = fieldText(s.lineName[i], sizeof s.lineName[i]);
        c.unit = fieldText(s.lineUnit[i], sizeof s.lineUnit[i]);
        c.decimals = qBound(0, int(s.lineDecimals[i]), kMaxCursorDecimals);
        const int n = qBound(0, d.count, kMaxSamples);
        const auto valueAt = [&](int k, double &v) {
            if (k < 0 || k >= n || isMissingValue(d.value[k]))
                return false;
            v = d.value[k];
            return true;
        };
        c.hasA = valueAt(atA, c.atA);
        c.hasB = valueAt(atB, c.atB);
        if (both) {
            const LineStats st = lineStats(d, { between.e, qMin(between.d, n) }, cache, i);
            // Without valid statistics count stays 0, which cursorTable takes as the sign to leave
            // min, average and max empty.
            if (st.valid) {
                c.count = st.count;
                c.min = st.min;
                c.avg = st.avg;
                c.max = st.max;
            }
            const LineLimits limits = lineLimits(s, i);
            if (limits.any()) {
                ExcursionFigures x;
                findExcursions(d, SampleSpan { between.e, between.d }, limits, x);
                // Set even when nothing was exceeded, so the table shows 0 excursions instead of
                // an empty cell.
                c.hasLimits = true;
                c.timeAboveMs = x.timeAboveMs;
                c.timeBelowMs = x.timeBelowMs;
                c.excursions = x.excursions.size();
            }
        }
        f.lines.append(c);
    }
    return f;
}

QString durationText(int64_t ms)
{
    const bool negative = ms < 0;
    // Unsigned: the most negative time has no positive counterpart.
    const uint64_t a = negative ? uint64_t(0) - uint64_t(ms) : uint64_t(ms);
    // 90061500 ms is 90061 s and a rest of 500, which gives 25:01:01.500. The sign is kept apart,
    // so -500 ms reads -0:00:00.500 although its hours are 0.
    const uint64_t seconds = a / 1000, rest = a % 1000;
    QString text = QStringLiteral("%1%2:%3:%4")
                       .arg(negative ? QStringLiteral("-") : QString())
                       .arg(seconds / 3600)
                       .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (rest)
        text += QStringLiteral(".%1").arg(rest, 3, 10, QLatin1Char('0'));
    return text;
}

static QString number(double v, int decimals, QChar point)
{
    // The check below counts zeros: "-0.00" has 3, equal to its 5 characters less the sign and the
    // point, so the sign goes. "-0.01" has only 2 and keeps it.
    QString text = QString::number(v, 'f', decimals);
    // A small negative difference rounds to "-0.0": a zero has no sign.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 1 - (decimals > 0))
        text.remove(0, 1);
    if (point != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), point);
    return text;
}

static QString timeText(int64_t ms)
{
    return localTimeText(ms, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QVector<QStringList> cursorTable(const CursorFigures &figures, const CursorTableWords &words)
{
    const MeasureCursors &c = figures.cursors;
    const bool both = c.hasA && c.hasB;
    const QChar point = words.decimalPoint;
    QVector<QStringList> rows;
    rows.append(
        { words.line, words.unit, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B \u2212 A"),
            QStringLiteral("min"), QStringLiteral("\u2300"), QStringLiteral("max") });
    rows.append(
        { words.time, QString(), c.hasA ? timeText(c.a) : QString(), c.hasB ? timeText(c.b) : QString(),
            both ? durationText(c.b - c.a) : QString(), QString(), QString(), QString() });
    bool limits = false;
    for (const CursorLine &l : figures.lines)
        limits = limits || l.hasLimits;
    // Only the excursions heading decides whether the three extra columns appear; the other two
    // headings are not tested.
    limits = limits && !words.excursions.isEmpty();
    if (limits) {
        // Head and times row grow here and each line's row further down, so that all rows have the
        // same number of cells: 8, or 11 with limits.
        rows[0] << words.timeAbove << words.timeBelow << words.excursions;
        rows[1] << QString() << QString() << QString();
    }
    for (const CursorLine &l : figures.lines) {
        // Requires at least one value, since the zeros a CursorLine starts with would otherwise be
        // shown as measured figures.
        const bool range = both && l.count > 0;
        const auto figure
            = [&](bool has, double v) { return has ? number(v, l.decimals, point) : QString(); };
        // The difference is taken before rounding, so it can disagree with the cells beside it:
        // 1.04 and 1.16 at one decimal show as 1.0 and 1.2, but their difference as 0.1.
        rows.append({ l.name, l.unit, figure(l.hasA, l.atA), figure(l.hasB, l.atB),
            figure(l.hasA && l.hasB, l.atB - l.atA), figure(range, l.min), figure(range, l.avg),
            figure(range, l.max) });
        if (limits) {
            const bool x = both && l.hasLimits;
            rows.last() << (x ? durationText(l.timeAboveMs) : QString())
                        << (x ? durationText(l.timeBelowMs) : QString())
                        << (x ? QString::number(l.excursions) : QString());
        }
    }
    return rows;
}

QString cursorTableText(const QVector<QStringList> &table)
{
    QString text;
    for (const QStringList &row : table) {
        // A copy, because the replacements must not alter the caller's table.
        QStringList cells = row;
        // A tab or line break inside a name would shift the cells after it.
        for (QString &cell : cells)
            for (QChar &ch : cell)
                if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
                    ch = QLatin1Char(' ');
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}
