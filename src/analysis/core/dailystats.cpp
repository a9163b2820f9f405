#include "dailystats.h"

#include "excursions.h"

#include <QDateTime>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{

// The extremes start inverted so that the first value replaces both; they mean something only when
// count is above 0.
struct Sums {
    double sum = 0.0;
    double min = DBL_MAX;
    double max = -DBL_MAX;
    int count = 0;
};

// Sum, extremes and count of v[from, to), missing values skipped. Four running
// sums: one chain of additions would wait for each sum before the next.
Sums scan(const double *v, int from, int to)
{
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    double lo0 = DBL_MAX, lo1 = DBL_MAX, lo2 = DBL_MAX, lo3 = DBL_MAX;
    double hi0 = -DBL_MAX, hi1 = -DBL_MAX, hi2 = -DBL_MAX, hi3 = -DBL_MAX;
    int k = 0;
    int i = from;
    // Values this small are never the marker, so most groups need no test each.
    const double safe = 1163005939.0;
    // A group of four that fails the test gives up only its first value, and the next group starts
    // one further on. With a missing value at index 2, indices 0, 1 and 2 go singly and 3 to 6
    // form a group again.
    while (i < to) {
        if (i + 4 <= to) {
            const double a = v[i], b = v[i + 1], c = v[i + 2], d = v[i + 3];
            // A NaN fails every comparison, so it also sends the group down the single path, where
            // it is dropped.
            if (std::fabs(a) < safe && std::fabs(b) < safe && std::fabs(c) < safe && std::fabs(d) < safe) {
                s0 += a;
                s1 += b;
                s2 += c;
                s3 += d;
                lo0 = a < lo0 ? a : lo0;
                lo1 = b < lo1 ? b : lo1;
                lo2 = c < lo2 ? c : lo2;
                lo3 = d < lo3 ? d : lo3;
                hi0 = a > hi0 ? a : hi0;
                hi1 = b > hi1 ? b : hi1;
                hi2 = c > hi2 ? c : hi2;
                hi3 = d > hi3 ? d : hi3;
                k += 4;
                i += 4;
                continue;
            }
        }
        const double x = v[i++];
        // Missing, or not a number: neither counts.
        if (isMissingValue(x) || !(x == x))
            continue;
        ++k;
        s0 += x;
        lo0 = x < lo0 ? x : lo0;
        hi0 = x > hi0 ? x : hi0;
    }
    Sums s;
    s.sum = (s0 + s1) + (s2 + s3);
    s.min = std::min(std::min(lo0, lo1), std::min(lo2, lo3));
    s.max = std::max(std::max(hi0, hi1), std::max(hi2, hi3));
    s.count = k;
    return s;
}

// Days are found through the calendar, not by adding 24 hours, because a local day can last 23 or
// 25 hours when the clocks change.
int64_t localMidnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

// First index k of [0, n) with time[k] >= t (n when none), by halving; times
// out of order give some index inside the buffer.
int firstAtOrAfter(const LineData &line, int n, int64_t t)
{
    return int(std::lower_bound(line.time, line.time + n, t) - line.time);
}

} // namespace

bool DailyTable::anyLimits() const
{
    for (const DailyRow &row : days)
        for (const DailyFigures &f : row.lines)
            if (f.limits)
                return true;
    return false;
}

DailyTable dailyTable(const ChartData &data, int64_t beginMs, int64_t endMs)
{
    DailyTable table;
    const ChartSetup &s = data.setup;
    const int lineCount = std::clamp(int(s.lineCount), 0, kLineCount);
    for (int i = 0; i < lineCount; ++i)
        if (s.lineFlags[i] & kLineShown)
            table.lines << i;
    // The shown lines are already listed here, so an inverted window still yields a header, but no
    // days.
    if (beginMs > endMs || table.lines.isEmpty())
        return table;

    const LineData &line0 = *data.lineData[0];
    const int n = std::clamp(line0.count, 0, kMaxSamples);
    const QDate first = QDateTime::fromMSecsSinceEpoch(beginMs).date();
    const QDate last = QDateTime::fromMSecsSinceEpoch(endMs).date();
    // Days: a window of years still gives a table, not a freeze.
    const int dayCount = int(std::min<qint64>(first.daysTo(last) + 1, 40000));
    table.days.resize(dayCount);
    // One entry more than days: day d owns the samples from startIndex[d] up to, but not
    // including, startIndex[d + 1].
    QVector<int> startIndex(dayCount + 1);
    for (int d = 0; d < dayCount; ++d) {
        DailyRow &row = table.days[d];
        row.date = first.addDays(d);
        // Both ends of a row are inclusive and clipped to the window. A window from 10:00 to 15:00
        // the next day gives one row from 10:00 to 23:59:59.999 and one from 0:00 to 15:00.
        row.beginMs = std::max(beginMs, localMidnight(row.date));
        row.endMs = std::min(endMs, localMidnight(row.date.addDays(1)) - 1);
        row.lines.resize(table.lines.size());
        startIndex[d] = firstAtOrAfter(line0, n, row.beginMs);
    }
    // One past the window's last sample ends the last day.
    startIndex[dayCount] = int(std::upper_bound(line0.time, line0.time + n, endMs) - line0.time);
    // Times out of order could make an index fall back; raising it to its predecessor keeps every
    // day's span from running backwards.
    for (int d = 0; d < dayCount; ++d)
        startIndex[d + 1] = std::max(startIndex[d + 1], startIndex[d]);

    ExcursionFigures runs;
    for (int j = 0; j < table.lines.size(); ++j) {
        const int i = table.lines[j];
        const LineData &line = *data.lineData[i];
        // Every line shares line 0's rows; a shorter buffer ends its days early.
        const int lineEnd = std::clamp(line.count, 0, kMaxSamples);
        for (int d = 0; d < dayCount; ++d) {
            const int a = std::min(startIndex[d], lineEnd);
            const int b = std::min(startIndex[d + 1], lineEnd);
            const Sums sums = a < b ? scan(line.value, a, b) : Sums();
            DailyFigures &f = table.days[d].lines[j];
            f.count = sums.count;
            // Without values the figures keep their defaults, which avoids a division by zero and
            // keeps the inverted start extremes out of the table.
            if (sums.count > 0) {
                f.min = sums.min;
                f.max = sums.max;
                f.mean = sums.sum / sums.count;
            }
        }

        LineLimits limits = lineLimits(s, i);
        if (!limits.any())
            continue;
        // Every run counts towards the times, whatever the alarm delay.
        limits.delayMinutes = 0;
        findExcursions(line,
            SampleSpan { std::min(startIndex[0], lineEnd), std::min(startIndex[dayCount], lineEnd) }, limits,
            runs);
        int d = 0;
        // Set on every day, even one without a run, so that a line with limits shows 0:00 where a
        // line without them stays blank.
        for (int d2 = 0; d2 < dayCount; ++d2)
            table.days[d2].lines[j].limits = true;
        for (const Excursion &x : qAsConst(runs.excursions)) {
            // d only moves forward and relies on runs ordered by their beginning. It stays on the
            // day where a run begins, since the next run may begin there too.
            while (d < dayCount && table.days[d].endMs < x.begin)
                ++d;
            // Split at every midnight the run crosses.
            for (int e = d; e < dayCount && table.days[e].beginMs <= x.end; ++e) {
                const DailyRow &row = table.days[e];
                const int64_t from = std::max(x.begin, row.beginMs);
                // The row's end is inclusive, hence the + 1, so no millisecond is lost at
                // midnight: a run from 23:50 to 0:20 adds 10 minutes to one day and 20 to the
                // next.
                const int64_t to = std::min(x.end, row.endMs + 1);
                if (to > from)
                    (x.kind == ExcursionKind::Above ? table.days[e].lines[j].aboveMs
                                                    : table.days[e].lines[j].belowMs)
                        += to - from;
            }
        }
    }
    return table;
}

QString dailyDuration(int64_t ms)
{
    // Rounds to the nearest minute, halves upwards: 90000 ms gives 0:02, 89999 ms gives 0:01.
    // Negative input counts as zero, and hours run on past 24.
    const int64_t minutes = (std::max<int64_t>(ms, 0) + 30000) / 60000;
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QVector<QStringList> dailyCells(
    const ChartData &data, const DailyTable &table, const QLocale &numbers, const DailyWords &words)
{
    // A spreadsheet reads "1.234,5" as text: no group separators.
    QLocale locale = numbers;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const ChartSetup &s = data.setup;
    // Decided once for the whole table, so header and rows agree on four or six columns per line;
    // the order of the cells below must match the header's.
    const bool limits = table.anyLimits();
    QVector<QStringList> cells;
    QStringList header { words.date };
    for (int i : table.lines) {
        const QString name = fieldText(s.lineName[i], sizeof s.lineName[i]);
        const QString unit = fieldText(s.lineUnit[i], sizeof s.lineUnit[i]);
        const QString inUnit = unit.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(unit);
        header << QStringLiteral("%1 %2").arg(name, words.count)
               << QStringLiteral("%1 %2%3").arg(name, words.min, inUnit)
               << QStringLiteral("%1 %2%3").arg(name, words.mean, inUnit)
               << QStringLiteral("%1 %2%3").arg(name, words.max, inUnit);
        if (limits)
            header << QStringLiteral("%1 %2").arg(name, words.above)
                   << QStringLiteral("%1 %2").arg(name, words.below);
    }
    cells << header;
    for (const DailyRow &row : table.days) {
        QStringList r { row.date.toString(QStringLiteral("dd.MM.yyyy")) };
        for (int j = 0; j < table.lines.size(); ++j) {
            const DailyFigures &f = row.lines[j];
            const int decimals = s.lineDecimals[table.lines[j]];
            r << locale.toString(f.count);
            if (f.count > 0)
                r << locale.toString(f.min, 'f', decimals) << locale.toString(f.mean, 'f', decimals)
                  << locale.toString(f.max, 'f', decimals);
            else
                r << QString() << QString() << QString();
            if (limits) {
                if (f.limits)
                    r << dailyDuration(f.aboveMs) << dailyDuration(f.belowMs);
                else
                    r << QString() << QString();
            }
        }
        cells << r;
    }
    return cells;
}

QString dailyText(const QVector<QStringList> &cells, QChar separator)
{
    QString out;
    for (const QStringList &row : cells) {
        QStringList fields;
        for (QString cell : row) {
            if (separator != QLatin1Char('\t')
                && (cell.contains(separator) || cell.contains(QLatin1Char('"'))
                    || cell.contains(QLatin1Char('\n')))) {
                // Inner quotes are doubled before the outer pair is added, or the outer pair would
                // be doubled too: a"b becomes "a""b".
                cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                cell = QLatin1Char('"') + cell + QLatin1Char('"');
            } else if (separator == QLatin1Char('\t')) {
                // Tab-separated text is not quoted, so a tab inside a cell becomes a space to keep
                // the columns aligned.
                cell.replace(QLatin1Char('\t'), QLatin1Char(' '));
            }
            fields << cell;
        }
        out += fields.join(separator) + QStringLiteral("\r\n");
    }
    return out;
}
