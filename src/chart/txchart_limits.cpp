// The lines' limits on the chart and the excursions of the visible window.
#include "chartlimits.h"
#include "core/legendstats.h"
#include "core/zoomhistory.h"
#include "txchartclass.h"

#include <algorithm>

void TXChartClass::addLimits(QChart *chart, QLineSeries *const *lineSeries, bool forPrint)
{
    // The samples may have changed since the last build.
    excursionCache.clear();
    if (!showLimits)
        return;
    ChartLimits *item = nullptr;
    const int lines = qBound(0, setup.lineCount, kLineCount);
    for (int i = 0; i < lines; ++i) {
        const LineLimits l = lineLimits(setup, i);
        if (!lineSeries[i] || !l.any())
            continue;
        if (!item)
            item = new ChartLimits(chart, forPrint ? 4 : 1, !forPrint);
        item->addLine(lineSeries[i], l);
    }
}

ExcursionReport TXChartClass::excursionReport(qint64 beginMs, qint64 endMs) const
{
    return ::excursionReport(*this, beginMs, endMs, true, &excursionCache);
}

void TXChartClass::zoomToSpan(qint64 beginMs, qint64 endMs)
{
    if (!chart() || endMs < beginMs)
        return;
    // A quarter of the excursion on each side, at least two sample intervals
    // (or a minute), so that its way out and back in are in view.
    const int64_t interval = 2000LL * qMax(setup.sampleInterval, 0);
    const int64_t margin = std::max<int64_t>({ (endMs - beginMs) / 4, interval, 60000 });
    TimeWindow w;
    w.begin = std::max<int64_t>(setup.rangeBegin, beginMs - margin);
    w.end = std::min<int64_t>(setup.rangeEnd, endMs + margin);
    if (w.end <= w.begin)
        return;
    const TimeWindow view { setup.viewBegin, setup.viewEnd };
    if (w == view)
        return;
    zoomHistory.beforeChange(ZoomHistory::Gesture::Box, view);
    zoomHistory.endGesture();
    showWindow(w);
}
