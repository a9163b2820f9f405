// The dryMate state display: the green/red band behind the lines and the state
// text under the mouse.
#pragma once

#include "model/chartdata.h"
#include "model/drymatestate.h"

#include <QPointF>
#include <QString>
#include <QVector>

// Height of an outline while its class is on: far above the state axis' 8200,
// so the area fills the plot's full height.
constexpr double kBandTop = 8192.0;

// Upper edges of the two band areas: each a step curve at the state code while
// its class is off and at code + kBandTop while it is on, with vertical edges at
// the group times where the class changes. A code above 10 (signed) means
// running. The last group closes both curves by stepping to the opposite class.
struct BandPoints {
    QVector<QPointF> running;
    QVector<QPointF> stopped;
};
BandPoints bandPoints(const LineData &work, const StateLog &workState);

// Index into the state log for the time tMs under the mouse: the nearest integer
// to (tMs - logStart) / interval / 1000 - 1.5, halves away from zero; with an
// interval of 0 the time is counted in seconds. -1 when outside [0, count).
int stateIndexAt(int64_t tMs, int64_t logStart, int32_t sampleInterval, int32_t count);

// Translated text of a state code (read unsigned); unknown codes read "Manual Off".
QString stateText(uint8_t code);

// The state label's rich text: the state, then the local date and time centred below.
QString stateLabelText(uint8_t code, int64_t tMs);
