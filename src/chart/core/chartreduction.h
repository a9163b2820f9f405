// Reduction of a line's raw samples to the points drawn: groups of c
// consecutive samples are averaged so a line never carries more points than
// the screen or the printed page can show.
#pragma once

#include "model/chartdata.h"

#include <QPointF>
#include <QVector>

// isMissingValue for the loops over whole buffers, inlined so that no call
// breaks them: a value smaller in magnitude than 1163005939 (the marker's
// pattern read as a negative number) cannot truncate to the marker, and real
// samples always are.
inline bool isMissingSample(double v)
{
    if (v < 1163005939.0 && v > -1163005939.0)
        return false;
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        return false;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v))) == 0xBAADF00Du;
}

constexpr int kScreenPoints = 2048; // points per line on screen
constexpr int kPrintPoints = 4096; // points per line on paper

// Samples per group: the smallest c >= 1 with rangeSamples / c <= limit (integer
// division); spline charts (chartType 2) take four times as many, since every
// spline point is expensive to draw. A negative count gives 1.
int reductionFactor(int rangeSamples, int limit, uint8_t chartType);

// Groups the samples of line into work (and the state codes into workState
// when states is given): a group starts at the first sample inside
// [rangeBegin, rangeEnd] not yet grouped and takes the next c samples whatever
// their times; its time is the truncated mean of the c times, its value the
// mean of the c values or the missing marker if any of them is missing, its
// state the code of its middle sample. The last sample never enters a group.
// Returns the number of groups, also stored in work.count (and workState->count).
int reduceLine(const LineData &line, int c, int64_t rangeBegin, int64_t rangeEnd, const StateLog *states,
    LineData &work, StateLog *workState);

// The same groups, but each contributes its smallest and its largest value
// as the samples they are, in time order, so that no extreme inside the window
// is averaged away; one entry when both are the same sample. Missing values
// are passed over; a group without any value is one missing entry at the
// group's mean time. States are the codes of the samples taken. Returns the
// number of entries, at most the line's sample count.
int reduceLinePeaks(const LineData &line, int c, int64_t rangeBegin, int64_t rangeEnd, const StateLog *states,
    LineData &work, StateLog *workState);

// Points of a reduced line: a missing group gives no point, except at the first
// and the last group, which are drawn at 0 so the line spans the whole window.
QVector<QPointF> linePoints(const LineData &work);

// Where the points of linePoints(work) break: indices k at which the line does
// not run on from point k - 1, because inner missing groups lie between them and
// the two are farther apart than those groups explain: more than (skipped + 2)
// groups of c samples and three sample intervals more, as where two joined
// samplings lie apart. A line still runs straight across the gaps a sampling
// records itself. None without an interval (intervalSeconds <= 0).
QVector<int> lineBreaks(const LineData &work, int c, int intervalSeconds);
// Times of the missing groups of a reduced line, in order: where the drawn line
// bridges a gap (or, at its ends, is drawn at 0) there is no value to read.
QVector<double> gapTimes(const LineData &work);

// The entry of a reduced line that a hover at time x reads: the drawn point or
// the gap whose time lies nearest to x; a gap wins a tie, so a line's end
// drawn at 0 for a missing group reads as missing. found is false for a line
// without points and gaps.
struct HoverSample {
    bool found = false;
    bool missing = false;
    QPointF point; // (time, value); value unset when missing
};
HoverSample nearestSample(const QVector<QPointF> &points, const QVector<double> &gaps, double x);

// Points [first, first + count) of a line that draw the time window [begin,
// end]: those inside it and two neighbours on each side, whose segments cross
// its edges. All of them when the points are not in time order.
struct PointSpan {
    int first = 0;
    int count = 0;
};
PointSpan windowPoints(const QVector<QPointF> &points, double begin, double end);
