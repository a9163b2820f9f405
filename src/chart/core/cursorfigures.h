// The measurement cursors A and B: what the chart tells at each of them and
// between them, for every displayed line.
#pragma once

#include "analysis/core/excursions.h"
#include "legendstats.h"
#include "model/chartdata.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

struct MeasureCursors {
    bool hasA = false;
    bool hasB = false;
    int64_t a = 0; // ms
    int64_t b = 0;
    bool any() const { return hasA || hasB; }
};

// The sample of line nearest to t among those with rangeBegin <= time <= rangeEnd
// (the earlier one of two as near); -1 when there is none.
int nearestSample(const LineData &line, int64_t t, int64_t rangeBegin, int64_t rangeEnd);

// The most decimals the table gives a figure, as many as a line's settings offer.
constexpr int kMaxCursorDecimals = 6;

struct CursorLine {
    int line = 0; // index in the record
    QString name;
    QString unit;
    int decimals = 2; // the line's own, as its axis shows them
    bool hasA = false; // a value at A (not missing)
    bool hasB = false;
    double atA = 0;
    double atB = 0;
    int count = 0; // values between A and B, missing ones left out
    double min = 0;
    double avg = 0;
    double max = 0;
    // For a line with limits, between A and B by the excursion rule.
    bool hasLimits = false;
    int64_t timeAboveMs = 0;
    int64_t timeBelowMs = 0;
    int excursions = 0;
};

struct CursorFigures {
    MeasureCursors cursors;
    QVector<CursorLine> lines; // the displayed lines, in line order
};

// The value of every displayed line at the samples nearest A and B, and min,
// average and max of its samples with A <= t <= B (B <= t <= A when B lies
// before A), missing values left out; only samples of the chosen range count,
// as only they are drawn. A cursor outside the chosen range has no values
// (a sample of another time must never stand beside its time); without both
// cursors in the range, only the values at them.
// Like the legend, every line goes by the times of line 0, and a cache (the
// legend's own) spares the whole blocks between the cursors.
CursorFigures cursorFigures(
    const ChartData &data, const MeasureCursors &cursors, LegendCache *cache = nullptr);

// B - A as [-]h:mm:ss, the hours counted on past a day (ms shown when there are some).
QString durationText(int64_t ms);

// Texts of the table in the chart and on the clipboard.
struct CursorTableWords {
    QString line; // "Line"
    QString unit; // "Unit"
    QString time; // "Time"
    QChar decimalPoint = QLatin1Char('.'); // of the figures
    // Heads of the columns a line with limits fills; the columns are left out
    // when these are empty or no line has limits.
    QString timeAbove {};
    QString timeBelow {};
    QString excursions {};
};

// The table as rows of cells: a head row, the times row, then one row per line
// (name, unit, at A, at B, B - A, min, average, max, and, when a line has
// limits, time above, time below and excursions), each figure with the line's
// decimals. Missing figures are empty. A time in the hour the clocks go back
// through twice carries its offset from UTC.
QVector<QStringList> cursorTable(const CursorFigures &figures, const CursorTableWords &words);

// The table as tab-separated lines, each ended by a line feed.
QString cursorTableText(const QVector<QStringList> &table);
