// Speed of the excursion rule on full buffers: 16 lines of 262144 samples one
// minute apart (the chart benchmark's wave with noise and one gap per line),
// every line with a lower and an upper limit that the wave crosses and a delay
// of 15 minutes; then again without a delay.
//   whole range, no cache    every line over the whole sampling, sample by sample
//   whole range, cold cache  the same, filling the block cache (a first window)
//   whole range, step        the same with the cache filled: what a pan or wheel
//                            step costs when the window holds every sample
//   half window step         a window of half the range moved by a pan step
//   whole range, no delay    a step as above with the delay 0
// The figures are processor time (medians).
//
//   bench_excursions [--runs N]
#include "analysis/core/excursions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

// Processor time of this thread in ms: on a machine shared with other work the
// wall time also holds the waits for a core.
static double threadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Runs step `runs` times, prints the medians and ranges; returns the median
// processor time.
static double report(const char *what, int runs, const std::function<void(int)> &step)
{
    std::vector<double> ms, cpu;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        const double c0 = threadCpuMs();
        t.start();
        step(r);
        ms.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMs() - c0);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-24s median %8.3f ms   min %8.3f   max %8.3f   cpu median %8.3f   (%d runs)\n", what,
        ms[ms.size() / 2], ms.front(), ms.back(), cpu[cpu.size() / 2], runs);
    return cpu[cpu.size() / 2];
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int runsAt = args.indexOf(QStringLiteral("--runs"));
    const int runs = runsAt > 0 && runsAt + 1 < args.size() ? qMax(1, args[runsAt + 1].toInt()) : 41;

    const qint64 t0 = 1600000000000;
    std::vector<std::unique_ptr<LineData>> lines;
    LineLimits limits[kLineCount];
    for (int i = 0; i < kLineCount; ++i) {
        lines.emplace_back(new LineData());
        LineData &l = *lines.back();
        l.count = kMaxSamples;
        for (int k = 0; k < kMaxSamples; ++k) {
            l.time[k] = t0 + k * 60000LL;
            l.value[k] = 20 + 10 * std::sin(k / 700.0 + i) + (k * 7919 % 101) / 50.0;
        }
        l.value[1000 + i] = kMissingValue;
        limits[i].hasLower = limits[i].hasUpper = true;
        limits[i].lower = 10.5;
        limits[i].upper = 31;
        limits[i].delayMinutes = 15; // an alarm delay, as set against a sensor's jitter
    }

    ExcursionFigures figures[kLineCount];
    ExcursionCache cache;
    int found = 0;
    auto all = [&](SampleSpan span, ExcursionCache *c) {
        found = 0;
        for (int i = 0; i < kLineCount; ++i) {
            findExcursions(*lines[i], span, limits[i], figures[i], c, i);
            found += figures[i].excursions.size();
        }
    };
    const double plain = report("whole range, no cache", runs, [&](int) {
        all(SampleSpan { 0, kMaxSamples }, nullptr);
    });
    std::printf("excursions found: %d\n", found);
    const double cold = report("whole range, cold cache", runs, [&](int) {
        cache.clear();
        all(SampleSpan { 0, kMaxSamples }, &cache);
    });
    const double warm = report("whole range, step", runs, [&](int) {
        all(SampleSpan { 0, kMaxSamples }, &cache);
    });
    const qint64 span = (kMaxSamples - 1) * 60000LL;
    report("half window step", runs, [&](int r) {
        const qint64 b = t0 + span / 4 + (r % 20) * 180000LL;
        all(sampleSpan(*lines[0], b, b + span / 2), &cache);
    });
    // Without a delay every run of the noise is an excursion: a quarter of a
    // million of them, and every block that holds one is walked.
    for (LineLimits &l : limits)
        l.delayMinutes = 0;
    all(SampleSpan { 0, kMaxSamples }, &cache);
    std::printf("excursions found without delay: %d\n", found);
    const double noDelay = report("whole range, no delay", runs, [&](int) {
        all(SampleSpan { 0, kMaxSamples }, &cache);
    });
    // Processor time: the machine these run on is shared.
    std::printf("figure excursions_16x262144_ms %.2f ms\n", warm);
    std::printf("figure excursions_16x262144_cold_ms %.2f ms\n", cold);
    std::printf("figure excursions_16x262144_nocache_ms %.2f ms\n", plain);
    std::printf("figure excursions_16x262144_nodelay_ms %.2f ms\n", noDelay);
    return 0;
}
