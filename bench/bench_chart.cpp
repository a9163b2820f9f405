// Speed of the chart with full buffers: 16 displayed lines of 262144 samples at
// 1400 x 990, drawn as lines (the type every import starts with). Prints the
// median and the range of each measurement in ms.
//   rebuild + render   buildChart on screen, then the view painted into a pixmap
//   rebuild            buildChart alone
//   rebuild, peaks     buildChart with "Show Peaks" (each group's extremes)
//   render             painting the built chart
//   updateLegend       one legend update over the middle half of the range
//   wheel step         one wheel event, zooming in and out, through the repaint
//                      of the view (events processed until the frame is drawn)
//   drag step          one left-button move: legend, scroll, record (no paint)
//   drag step + paint  the same move through the repaint of the view
//
//   bench_chart [--spline] [--limits] [--runs N] [--only NAME]
//   --spline draws every line as a spline instead; --limits gives every line a
//   lower and an upper limit that it crosses (limit lines and tints); --runs N takes N runs of
//   every measurement (for callgrind, where the defaults take too long);
//   --only NAME takes only the measurements whose name starts with NAME (for
//   profiling one of them)
#include "benchdocument.h"
#include "chart/txchartclass.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

static void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Runs step `runs` times and prints the median and the range; returns the median.
static int s_runs = 0; // --runs: overrides every count
static QString s_only; // --only: the measurements taken
static double s_cpuMedian = 0; // processor time of the last report, ms

// Processor time of this thread in ms: on a machine shared with other work the
// wall time also holds the waits for a core.
static double threadCpuMs()
{
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
#else
    return 0;
#endif
}

static double report(
    const char *what, int runs, const std::function<void()> &step, const std::function<void()> &between = {})
{
    std::vector<double> ms, cpu;
    if (!QString::fromLatin1(what).startsWith(s_only))
        return 0;
    if (s_runs > 0)
        runs = s_runs;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        const double c0 = threadCpuMs();
        t.start();
        step();
        ms.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMs() - c0);
        if (between)
            between();
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    s_cpuMedian = cpu[cpu.size() / 2];
    std::printf("%-20s median %9.3f ms   min %9.3f   max %9.3f   cpu median %9.3f   (%d runs)\n", what,
        ms[ms.size() / 2], ms.front(), ms.back(), s_cpuMedian, runs);
    return ms[ms.size() / 2];
}

// Processes what an input event left behind (layout, update requests) and
// paints the view once, as the event loop does before the next frame is shown.
class PaintSeen : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

static void paintFrame(QWidget *viewport)
{
    PaintSeen seen;
    viewport->installEventFilter(&seen);
    QCoreApplication::processEvents();
    if (!seen.painted)
        viewport->repaint();
    viewport->removeEventFilter(&seen);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ChartSetup &s = doc.setup;
    const qint64 t0 = kBenchStart;
    const QStringList args = QCoreApplication::arguments();
    s.chartType = args.contains(QStringLiteral("--spline")) ? 0 : 1;
    const int runsAt = args.indexOf(QStringLiteral("--runs"));
    if (runsAt > 0 && runsAt + 1 < args.size())
        s_runs = qMax(1, args[runsAt + 1].toInt());
    const int onlyAt = args.indexOf(QStringLiteral("--only"));
    if (onlyAt > 0 && onlyAt + 1 < args.size())
        s_only = args[onlyAt + 1];
    fillBenchDocument(doc);
    if (args.contains(QStringLiteral("--limits")))
        for (int i = 0; i < kLineCount; ++i) {
            LineLimits l;
            l.hasLower = l.hasUpper = true;
            l.lower = 12;
            l.upper = 28;
            l.delayMinutes = 15;
            setLineLimits(s, i, l);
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
    // What follows measures the chart as it is drawn by default, without peaks.
    doc.buildChart(&doc, false);
    flushDeletes();
    report("render", 15, [&] {
        QPixmap p = doc.grab();
        Q_UNUSED(p);
    });

    const qint64 span = s.rangeEnd - s.rangeBegin;
    report("updateLegend", 50, [&] { doc.updateLegend(doc.chart(), t0 + span / 4, t0 + 3 * span / 4); });

    // Wheel steps from the whole range inwards and back out, at a third of the width.
    paintFrame(doc.viewport());
    int wheelStep = 0;
    double cpuWheel = 0, cpuDrag = 0, cpuDragPaint = 0;
    const double wheel = report("wheel step", 60, [&] {
        const bool in = (wheelStep++ / 10) % 2 == 0;
        const QPointF at(doc.width() / 3, 400);
        QWheelEvent e(at, doc.viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, in ? 120 : -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(doc.viewport(), &e);
        paintFrame(doc.viewport());
    });
    cpuWheel = s_cpuMedian;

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
    paintFrame(doc.viewport());
    send(QEvent::MouseButtonPress, 700, Qt::LeftButton);
    int x = 700, dir = -3;
    auto dragStep = [&] {
        x += dir;
        if (x < 600 || x > 800)
            dir = -dir;
        send(QEvent::MouseMove, x, Qt::NoButton);
    };
    const double drag = report("drag step", 50, dragStep);
    cpuDrag = s_cpuMedian;
    const double dragPaint = report("drag step + paint", 50, [&] {
        dragStep();
        paintFrame(doc.viewport());
    });
    cpuDragPaint = s_cpuMedian;

    std::printf("figure wheel_step_ms %.1f ms\n", wheel);
    std::printf("figure drag_step_ms %.1f ms\n", drag);
    std::printf("figure drag_step_paint_ms %.1f ms\n", dragPaint);
    std::printf("figure wheel_step_cpu_ms %.1f ms\n", cpuWheel);
    std::printf("figure drag_step_cpu_ms %.1f ms\n", cpuDrag);
    std::printf("figure drag_step_paint_cpu_ms %.1f ms\n", cpuDragPaint);
    std::printf("figure rebuild_peaks_16x262144 %.3f ms\n", peaks);
    return 0;
}
