// Speed of the daily table: 16 shown lines of 262144 samples a second apart
// (three local days), the whole sampling as the window, two lines with limits.
// Prints the median of 21 runs.
//
//   bench_daily
#include "analysis/core/dailystats.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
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

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    auto data = std::make_unique<ChartData>();
    ChartSetup &s = data->setup;
    s.lineCount = kLineCount;
    const qint64 t0 = QDateTime(QDate(2024, 10, 26), QTime(6, 0)).toMSecsSinceEpoch();
    for (int i = 0; i < kLineCount; ++i) {
        LineData &l = *data->lineData[i];
        l.count = kMaxSamples;
        for (int k = 0; k < kMaxSamples; ++k) {
            l.time[k] = t0 + qint64(k) * 1000;
            l.value[k] = k % 997 == 0 ? kMissingValue : 20 + 10 * std::sin(k * 1e-4 + i);
        }
        s.lineFlags[i] = kLineShown | kLineAxisVisible;
        s.lineDecimals[i] = 1;
    }
    LineLimits limits;
    limits.hasLower = limits.hasUpper = true;
    limits.lower = 15;
    limits.upper = 25;
    setLineLimits(s, 0, limits);
    setLineLimits(s, 7, limits);
    const qint64 begin = t0, end = t0 + qint64(kMaxSamples - 1) * 1000;

    std::vector<double> wall, cpu;
    int days = 0;
    for (int run = 0; run < 21; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double c0 = threadCpuMs();
        const DailyTable table = dailyTable(*data, begin, end);
        cpu.push_back(threadCpuMs() - c0);
        wall.push_back(timer.nsecsElapsed() / 1e6);
        days = table.days.size();
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("daily table: %d days, 16 x 262144 samples; wall %.2f ms (%.2f .. %.2f)\n", days,
        wall[wall.size() / 2], wall.front(), wall.back());
    // Processor time: the machine is shared, and waiting for a core is not the table's cost.
    std::printf("figure daily_16x262144_ms %.2f ms\n", cpu[cpu.size() / 2]);
    return 0;
}
