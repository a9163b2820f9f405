// Speed of the chart with full buffers: 16 displayed lines of 262144 samples at
// 1400 x 990. Prints the median and the range of each measurement in ms.
//   rebuild + render   buildChart on screen, then the view painted into a pixmap
//   rebuild            buildChart alone
//   rebuild, peaks     buildChart with "Show Peaks" (each group's extremes)
//   render             painting the built chart
//   updateLegend       one legend update over the middle half of the range
//   drag step          one left-button move: legend, scroll, record (no paint)
#include "chart/txchartclass.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

static void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

static double report(
    const char *what, int runs, const std::function<void()> &step, const std::function<void()> &between = {})
{
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        step();
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (between)
            between();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-20s median %9.3f ms   min %9.3f   max %9.3f   (%d runs)\n", what, ms[ms.size() / 2],
        ms.front(), ms.back(), runs);
    return ms[ms.size() / 2];
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ChartSetup &s = doc.setup;
    const qint64 t0 = 1600000000000;
    s.lineCount = kLineCount;
    for (int i = 0; i < kLineCount; ++i) {
        LineData &l = *doc.lineData[i];
        l.count = kMaxSamples;
        for (int k = 0; k < kMaxSamples; ++k) {
            l.time[k] = t0 + k * 60000LL;
            l.value[k] = 20 + 10 * std::sin(k / 700.0 + i) + (k * 7919 % 101) / 50.0;
        }
        l.value[1000 + i] = kMissingValue;
        s.lineFlags[i] |= kLineShown;
        s.axisMin[i] = 0;
        s.axisMax[i] = 40;
        s.lineDecimals[i] = 1;
        setFieldText(s.lineName[i], 32, QStringLiteral("Line %1").arg(i));
        setFieldText(s.lineUnit[i], 8, QStringLiteral("\u00b0C"));
    }
    s.rangeBegin = s.viewBegin = t0;
    s.rangeEnd = s.viewEnd = t0 + (kMaxSamples - 1) * 60000LL;
    s.rangeSamples = countRangeSamples(s, *doc.lineData[0]);
    doc.resize(1400, 990);
    doc.show();
    doc.buildChart(&doc, false);
    flushDeletes();

    std::printf("16 lines x %d samples, view %d x %d\n", kMaxSamples, doc.width(), doc.height());
    report(
        "rebuild + render", 15,
        [&] {
            doc.buildChart(&doc, false);
            QPixmap p = doc.grab();
            Q_UNUSED(p);
        },
        flushDeletes);
    report(
        "rebuild", 15, [&] { doc.buildChart(&doc, false); }, flushDeletes);
    doc.showPeaks = true;
    const double peaks = report(
        "rebuild, peaks", 15, [&] { doc.buildChart(&doc, false); }, flushDeletes);
    doc.showPeaks = false;
    report("render", 15, [&] {
        QPixmap p = doc.grab();
        Q_UNUSED(p);
    });

    const qint64 span = s.rangeEnd - s.rangeBegin;
    report("updateLegend", 50, [&] { doc.updateLegend(doc.chart(), t0 + span / 4, t0 + 3 * span / 4); });

    // Drag steps over a zoomed window, back and forth so that none is refused.
    s.viewBegin = t0 + span / 4;
    s.viewEnd = t0 + 3 * span / 4;
    doc.buildChart(&doc, false);
    flushDeletes();
    auto send = [&](QEvent::Type type, int x, Qt::MouseButton button) {
        QMouseEvent e(type, QPointF(x, 400), button == Qt::NoButton ? Qt::NoButton : button, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(doc.viewport(), &e);
    };
    send(QEvent::MouseButtonPress, 700, Qt::LeftButton);
    int x = 700, dir = -3;
    report("drag step", 50, [&] {
        x += dir;
        if (x < 600 || x > 800)
            dir = -dir;
        send(QEvent::MouseMove, x, Qt::NoButton);
    });
    std::printf("figure rebuild_peaks_16x262144 %.3f ms\n", peaks);
    return 0;
}
