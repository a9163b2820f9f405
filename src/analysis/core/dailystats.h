// The day-by-day table of a window: for every local calendar day it touches
// and every shown line, minimum, mean and maximum of that day's samples inside
// the window, their number and, for a line with limits, the time above and
// below them that day.
#pragma once

#include "model/chartdata.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

struct DailyFigures {
    int count = 0; // valid samples; 0: min, mean and max mean nothing
    double min = 0.0;
    double mean = 0.0;
    double max = 0.0;
    bool limits = false; // the line has limits: the times below count
    int64_t aboveMs = 0;
    int64_t belowMs = 0;
};

struct DailyRow {
    QDate date; // the local calendar day
    int64_t beginMs = 0; // the part of it inside the window, both ends included
    int64_t endMs = 0;
    QVector<DailyFigures> lines; // one per shown line, in the table's order
};

struct DailyTable {
    QVector<int> lines; // the shown lines, in line order
    QVector<DailyRow> days; // in order, every day from the window's first to its last
    bool anyLimits() const;
};

// The table of the shown lines of data over the window beginMs <= t <= endMs.
// A day runs from local midnight to the next (23 or 25 hours when the clock
// changes); the first and last are cut by the window. Samples are those of line
// 0's times, as the legend takes them; missing values are skipped. Time above
// and below follows the excursion rule over the whole window, each run split
// at midnight. An empty or reversed window gives no days.
DailyTable dailyTable(const ChartData &data, int64_t beginMs, int64_t endMs);

// The table as text: a header row, then a row per day, each line's count, min,
// mean and max (and time above and below, as hours and minutes, where any line
// has limits) in columns, numbers in locale's format with the line's decimals.
// A figure without samples is an empty cell. separator is '\t' for the
// clipboard, ';' or ',' for a CSV file (where a cell holding it is quoted).
// The header words come from the caller, already translated: date, count,
// min, mean, max, above, below.
struct DailyWords {
    QString date, count, min, mean, max, above, below;
};
QVector<QStringList> dailyCells(
    const ChartData &data, const DailyTable &table, const QLocale &locale, const DailyWords &words);
QString dailyText(const QVector<QStringList> &cells, QChar separator);

// A duration as "h:mm".
QString dailyDuration(int64_t ms);
