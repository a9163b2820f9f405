// Display sizing of the chart view: always in the landscape page proportion
// width : height = sqrt(2) : 1, fitted into the free space or as a percentage of
// the last fitted size.
#pragma once

#include <QSize>

namespace DisplayZoom
{

constexpr double kSqrt2 = 1.4142135623730951;

// Zoom modes; a value >= 0 is a percentage of the last fitted size.
constexpr int kFitWidth = int(0x80000001);
constexpr int kFitHeight = int(0x80000002);
constexpr int kFitPage = int(0x80000003);

inline bool isFitMode(int mode)
{
    return mode < 0;
}

// The next mode of "Zoom In": a fit mode gives 150 %, then +10 % below 100 %,
// +50 % up to 999 %, and 1000 % or more stays.
int zoomedIn(int mode);
// The next mode of "Zoom Out": a fit mode gives 90 %, then -50 % above 100 %,
// -10 % down to 0 %, and 0 % stays.
int zoomedOut(int mode);

// Size of a fit mode for the free area availW x availH. Fit width and fit height
// leave 20 pixels for the scroll bar that the other side then needs. Negative
// sizes of a tiny window become 0.
QSize fitSize(int mode, int availW, int availH);

// Size for the percentage p of the fitted width fitWidth. A fitted width below 0
// (nothing fitted yet) gives 0 x 0.
QSize percentSize(int p, int fitWidth);

} // namespace DisplayZoom
