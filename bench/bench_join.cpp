// Joining two samplings of 16 lines x 131072 rows each (a minute apart, the
// second starting three quarters into the first, dryMate states in both): the
// time of one join, without reading the files.
//
//   bench_join [runs]
#include "analysis/core/joinsampling.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// A multiple of four, so the three-quarter offset of the second sampling and the expected count of
// added rows are whole numbers.
constexpr int kRows = 131072;

// phase shifts the sine waves, so that two samplings filled with different phases hold different
// values where their times overlap.
void fill(ChartData &d, int64_t t0, double phase)
{
    d.setup.lineCount = kLineCount;
    d.setup.sampleInterval = 60;
    for (int i = 0; i < kLineCount; ++i) {
        LineData &l = *d.lineData[i];
        l.count = kRows;
        for (int k = 0; k < kRows; ++k) {
            l.time[k] = t0 + int64_t(k) * 60000;
            l.value[k] = std::round(10 * (20 + 5 * std::sin(k * 2 * M_PI / 1440 + i + phase))) / 10;
        }
        setFieldText(d.setup.lineName[i], 32, QStringLiteral("Sensor %1").arg(i));
        setFieldText(d.setup.lineUnit[i], 8, QStringLiteral("°C"));
    }
    d.setup.dryMateData = 1;
    d.stateLog->count = kRows;
    for (int k = 0; k < kRows; ++k)
        d.stateLog->code[k] = int8_t(k % 13);
    d.setup.logStart = d.setup.rangeBegin = t0;
    d.setup.logEnd = d.setup.rangeEnd = t0 + int64_t(kRows - 1) * 60000;
}

// Takes a copy, as sorting reorders it. v must not be empty; with an even count the upper of the
// two middle values is returned.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is no number reads as 0 and becomes one run, which keeps the median's input
    // non-empty.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int64_t t0 = 1672531200000;
    ChartData original, appended, project;
    fill(original, t0, 0);
    // Starts 98304 minutes after the first, so its first 32768 rows fall on times the first
    // already has.
    fill(appended, t0 + int64_t(kRows * 3 / 4) * 60000, 0.5);
    FixedAnswerHost host(true);
    std::vector<double> ms;
    int rows = 0;
    for (int r = 0; r < runs; ++r) {
        // The join changes project, so each run starts from a new copy, made before the timer
        // starts.
        JoinSampling::copyData(original, project);
        QElapsedTimer timer;
        timer.start();
        JoinSampling::Summary summary;
        const TaskResult result = JoinSampling::join(project, appended, host, &summary);
        ms.push_back(timer.nsecsElapsed() / 1e6);
        // Only the rows past the overlap may count as added: 131072 / 4 * 3 = 98304.
        if (!result.ok() || summary.added != kRows / 4 * 3) {
            std::fprintf(stderr, "join failed\n");
            return 1;
        }
        rows = project.lineData[0]->count;
    }
    std::printf("joined rows %d (16 lines), %d runs\n", rows, runs);
    std::printf("figure join_2x131072_ms %.1f ms\n", median(ms));
    return 0;
}
