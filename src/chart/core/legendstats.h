// The legend's figures: minimum, average and maximum of every displayed line
// over the visible time window.
#pragma once

#include "chartdata.h"

#include <QString>
#include <QStringList>

// Index span [e, d) of the window [beginMs, endMs) on line 0's times: e is the
// last index before beginMs (0 if none), d the last index before endMs (the
// sample count if none). The sample just before the window counts, the last
// one inside it does not.
struct LegendSpan {
    int e = 0;
    int d = 0;
};
LegendSpan legendSpan(const LineData &line0, int64_t beginMs, int64_t endMs);

struct LineStats {
    bool valid = false; // false: no value in the span, the legend shows the bare name
    double min = 0.0;
    double avg = 0.0;
    double max = 0.0;
};
// Statistics of line over the indices [span.e, span.d), missing values skipped.
LineStats lineStats(const LineData &line, LegendSpan span);

// Legend name of one line; the first line with figures carries the words.
QString legendName(const QString &name, const QString &unit, const LineStats &stats, bool first);

// Legend names of the displayed lines of data, in line order, for the window.
QStringList legendNames(const ChartData &data, int64_t beginMs, int64_t endMs);
