/*
 * Moves one line of a ChartSetup into widget values and back, and holds the checks a dialog
 * applies before it accepts a record. Functions that walk the lines take their bound from one
 * clamped count, while those given a line index use it unchecked. No state is kept between calls:
 * the caller passes the result of preselectedRows on to applyChosenRows, which needs it to tell a
 * kept bound from a newly chosen one.
 */
#include "setuprules.h"

#include <algorithm>

// A lineCount outside 0 to kLineCount would take the loops below past the per-line arrays.
static int linesInUse(const ChartSetup &s)
{
    return qBound(0, s.lineCount, kLineCount);
}

LineWidgetValues lineWidgetValues(const ChartSetup &s, int line)
{
    LineWidgetValues v;
    const int32_t f = s.lineFlags[line];
    v.shown = f & kLineShown;
    v.axisVisible = f & kLineAxisVisible;
    v.axisRight = f & kLineAxisRight;
    v.width = s.lineWidth[line];
    v.color = s.lineColor[line];
    v.name = fieldText(s.lineName[line], 32);
    v.unit = fieldText(s.lineUnit[line], 8);
    v.min = s.axisMin[line];
    v.max = s.axisMax[line];
    // A stored 9 is shown as 6, and storing the widget values afterwards writes the 6 back.
    v.decimals = std::min<int>(s.lineDecimals[line], 6);
    return v;
}

void storeLineValues(ChartSetup &s, int line, const LineWidgetValues &v)
{
    s.lineColor[line] = v.color;
    s.lineFlags[line] = (v.shown ? kLineShown : 0) | (v.axisVisible ? kLineAxisVisible : 0)
        | (v.axisRight ? kLineAxisRight : 0);
    s.lineWidth[line] = static_cast<uint8_t>(qBound(0, v.width, 255));
    setFieldText(s.lineName[line], 32, v.name);
    setFieldText(s.lineUnit[line], 8, v.unit);
    const double lo = v.min;
    const double hi = std::max(v.min, v.max);
    // 20 to 20.4 becomes 19.5 to 20.9. A maximum below the minimum counts as equal to it, so 30 to
    // 10 becomes 29.5 to 30.5.
    if (hi - lo < 1) {
        s.axisMin[line] = lo - 0.5;
        s.axisMax[line] = hi + 0.5;
    } else {
        s.axisMin[line] = lo;
        s.axisMax[line] = hi;
    }
    s.lineDecimals[line] = static_cast<uint8_t>(qBound(0, v.decimals, 255));
}

SetupCheck checkSetup(const ChartSetup &s)
{
    const int n = linesInUse(s);
    int shown = 0, axes = 0;
    for (int i = 0; i < n; ++i) {
        const int32_t f = s.lineFlags[i];
        if (f & kLineShown) {
            ++shown;
            if (f & kLineAxisVisible)
                ++axes;
        }
    }
    if (shown == 0)
        return SetupCheck::NoLineShown;
    if (axes == 0)
        return SetupCheck::NoAxis;
    if (axes > kMaxAxes)
        return SetupCheck::TooManyAxes;
    return SetupCheck::Ok;
}

void applyRangeEdits(ChartSetup &s, int64_t begin, int64_t end)
{
    // Compared before the assignments below overwrite the old range, and with the dates as
    // entered, before clamping.
    const bool changed = begin != s.rangeBegin || end != s.rangeEnd;
    s.rangeBegin = std::max(begin, s.logStart);
    s.rangeEnd = std::min(end, s.logEnd);
    if (s.rangeBegin >= s.rangeEnd) {
        s.rangeBegin = s.logStart;
        s.rangeEnd = s.logEnd;
    }
    if (changed) {
        s.viewBegin = s.rangeBegin;
        s.viewEnd = s.rangeEnd;
    }
}

RowBlock preselectedRows(const int64_t *times, int rows, int64_t rangeBegin, int64_t rangeEnd)
{
    RowBlock b;
    if (rows <= 0)
        return b;
    b.top = 0;
    b.bottom = rows - 1;
    int lastBegin = -1, lastEnd = -1;
    // With times 0, 10, 20, 30 and a range of 12 to 25, the rows are 1 and 2.
    for (int k = 0; k < rows; ++k) {
        if (times[k] <= rangeBegin)
            lastBegin = k;
        if (times[k] <= rangeEnd)
            lastEnd = k;
    }
    if (lastBegin >= 0)
        b.top = lastBegin;
    if (lastEnd >= 0)
        b.bottom = lastEnd;
    return b;
}

bool applyChosenRows(
    ChartSetup &s, const int64_t *times, int rows, int top, int bottom, const RowBlock &preselected)
{
    // Both rows count, so 16 rows are a difference of 15. The test must come before times is read.
    if (top < 0 || bottom >= rows || bottom - top < kMinChosenRows - 1)
        return false;
    const int64_t t1 = times[top];
    const int64_t t2 = times[bottom];
    // The preselected row only stands for a bound that may lie between samples.
    if (top != preselected.top && t1 != s.rangeBegin)
        s.rangeBegin = s.viewBegin = t1;
    if (bottom != preselected.bottom && t2 != s.rangeEnd)
        s.rangeEnd = s.viewEnd = t2;
    // An inverted or empty window would leave the legend and panning nothing.
    if (s.viewBegin < s.rangeBegin || s.viewBegin > s.rangeEnd)
        s.viewBegin = s.rangeBegin;
    if (s.viewEnd < s.rangeBegin || s.viewEnd > s.rangeEnd)
        s.viewEnd = s.rangeEnd;
    return true;
}

int sharedColumnWidth(int w, int n)
{
    if (n < 1)
        n = 1;
    // 16.16 fixed point, as wide tables would overflow 32 bits.
    const int64_t share = int64_t(w) * (65536 / n);
    // The share is rounded down twice: 900 pixels in 3 parts give 21845 * 900 >> 16 = 299, not
    // 300.
    return static_cast<int>(share >> 16);
}

int shownLineCount(const ChartSetup &s)
{
    const int n = linesInUse(s);
    int c = 0;
    for (int i = 0; i < n; ++i)
        if (s.lineFlags[i] & kLineShown)
            ++c;
    return c;
}

bool limitsInOrder(const LineLimits &limits)
{
    return !(limits.hasLower && limits.hasUpper && limits.upper < limits.lower);
}
