#include "excursionreport.h"

#include "cursorfigures.h"
#include "legendstats.h"

#include <QDateTime>

int ExcursionReport::count() const
{
    int n = 0;
    for (const LineExcursions &l : lines)
        n += l.figures.excursions.size();
    return n;
}

ExcursionReport excursionReport(
    const ChartData &data, int64_t beginMs, int64_t endMs, bool shownOnly, ExcursionCache *cache)
{
    ExcursionReport r;
    r.begin = beginMs;
    r.end = endMs;
    const ChartSetup &s = data.setup;
    const int lines = qBound(0, s.lineCount, kLineCount);
    const LegendSpan span = legendSpan(*data.lineData[0], beginMs, endMs);
    for (int i = 0; i < lines; ++i) {
        const LineLimits limits = lineLimits(s, i);
        if (!limits.any() || (shownOnly && !(s.lineFlags[i] & kLineShown)))
            continue;
        LineExcursions l;
        l.line = i;
        l.name = fieldText(s.lineName[i], sizeof s.lineName[i]);
        l.unit = fieldText(s.lineUnit[i], sizeof s.lineUnit[i]);
        l.decimals = qMin(int(s.lineDecimals[i]), 6);
        l.limits = limits;
        findExcursions(*data.lineData[i], SampleSpan { span.e, span.d }, limits, l.figures, cache, i);
        r.lines.push_back(std::move(l));
    }
    return r;
}

QString limitValueText(double v, int decimals, const QString &unit, const QLocale &locale)
{
    const QString n = locale.toString(v, 'f', decimals);
    return unit.isEmpty() ? n : n + QLatin1Char(' ') + unit;
}

QString excursionTimeText(int64_t ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString shareText(int64_t part, int64_t whole, const QLocale &locale)
{
    // An empty or reversed window gives 0.0 instead of a division by zero; 15 minutes of a 120
    // minute window give 12.5.
    const double share = whole > 0 ? 100.0 * double(part) / double(whole) : 0.0;
    return locale.toString(share, 'f', 1) + QStringLiteral(" %");
}

QVector<QStringList> excursionRows(
    const ExcursionReport &report, const ExcursionWords &words, const QLocale &locale)
{
    QVector<QStringList> rows;
    // The order of these headings must match the cells pushed below, since nothing else ties a
    // cell to its column.
    rows.push_back(
        { words.line, words.kind, words.begin, words.end, words.duration, words.extreme, words.extremeTime });
    for (const LineExcursions &l : report.lines)
        for (const Excursion &x : l.figures.excursions)
            rows.push_back({ l.name, x.kind == ExcursionKind::Above ? words.above : words.below,
                excursionTimeText(x.begin), excursionTimeText(x.end), durationText(x.durationMs),
                limitValueText(x.extreme, l.decimals, l.unit, locale), excursionTimeText(x.extremeTime) });
    return rows;
}

QVector<QStringList> summaryRows(
    const ExcursionReport &report, const ExcursionWords &words, const QLocale &locale)
{
    QVector<QStringList> rows;
    // words.share stands twice, after each of the two times it belongs to.
    rows.push_back({ words.line, words.lower, words.upper, words.delay, words.excursions, words.timeAbove,
        words.share, words.timeBelow, words.share, words.longest });
    const int64_t window = report.end - report.begin;
    for (const LineExcursions &l : report.lines) {
        const ExcursionFigures &f = l.figures;
        // longest is an index into f.excursions; a negative one means there is none, and the cell
        // stays empty.
        const QString longest = f.longest >= 0 ? durationText(f.excursions[f.longest].durationMs) : QString();
        rows.push_back({ l.name,
            l.limits.hasLower ? limitValueText(l.limits.lower, l.decimals, l.unit, locale) : words.none,
            l.limits.hasUpper ? limitValueText(l.limits.upper, l.decimals, l.unit, locale) : words.none,
            QString::number(l.limits.delayMinutes), QString::number(f.excursions.size()),
            durationText(f.timeAboveMs), shareText(f.timeAboveMs, window, locale),
            durationText(f.timeBelowMs), shareText(f.timeBelowMs, window, locale), longest });
    }
    return rows;
}

QString rowsText(const QVector<QStringList> &rows, QChar separator)
{
    QString text;
    for (const QStringList &row : rows) {
        QStringList cells;
        // Taken by value, so quoting changes a copy and not the caller's rows.
        for (QString c : row) {
            if (c.contains(separator) || c.contains(QLatin1Char('"')) || c.contains(QLatin1Char('\n'))) {
                // Inner quotes are doubled before the outer pair is added, or the outer ones would
                // be doubled too: 5" becomes "5""".
                c.replace(QLatin1String("\""), QLatin1String("\"\""));
                c = QLatin1Char('"') + c + QLatin1Char('"');
            }
            cells << c;
        }
        text += cells.join(separator) + QLatin1Char('\n');
    }
    return text;
}
