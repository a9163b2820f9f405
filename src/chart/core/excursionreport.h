// The excursions of a document's lines over a window, for the excursion
// table, the cursor table, the printed page and the converter, and their
// texts as table rows in a language's number format.
#pragma once

#include "analysis/core/excursions.h"
#include "model/chartdata.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

struct LineExcursions {
    int line = 0; // index in the record
    QString name;
    QString unit;
    int decimals = 0;
    LineLimits limits;
    ExcursionFigures figures;
};

struct ExcursionReport {
    int64_t begin = 0; // the window, ms
    int64_t end = 0;
    QVector<LineExcursions> lines; // lines with limits, in line order
    int count() const; // excursions of all lines
    bool isEmpty() const { return lines.isEmpty(); }
};

// The lines with limits (only the shown ones when shownOnly) and their
// excursions over beginMs <= t <= endMs. As in the legend, every line goes by
// the samples of line 0 in the window. cache may be null.
ExcursionReport excursionReport(
    const ChartData &data, int64_t beginMs, int64_t endMs, bool shownOnly, ExcursionCache *cache = nullptr);

// Translated words of the tables.
struct ExcursionWords {
    QString line, kind, begin, end, duration, extreme, extremeTime;
    QString above, below;
    QString lower, upper, delay, excursions, timeAbove, timeBelow, longest, share, none;
};

// A value in the line's decimals and the locale's format, with its unit.
QString limitValueText(double v, int decimals, const QString &unit, const QLocale &locale);
// Local date and time "dd.MM.yyyy hh:mm:ss".
QString excursionTimeText(int64_t ms);
// A part of the window as a percentage with one decimal in the locale's format.
QString shareText(int64_t part, int64_t whole, const QLocale &locale);

// Head row, then one row per excursion in line and time order: line, kind,
// begin, end, duration, extreme (with unit), time of the extreme.
QVector<QStringList> excursionRows(
    const ExcursionReport &report, const ExcursionWords &words, const QLocale &locale);
// Head row, then one row per line: line, lower, upper, delay (min), number of
// excursions, time above, its share, time below, its share, longest.
QVector<QStringList> summaryRows(
    const ExcursionReport &report, const ExcursionWords &words, const QLocale &locale);
// Rows as text: cells joined by separator, each line ended by a line feed; a
// cell holding the separator, a quote or a line break is quoted (CSV).
QString rowsText(const QVector<QStringList> &rows, QChar separator);
