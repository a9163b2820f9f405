// The Zelmatic CSV export alone: 16 lines of 262144 samples with two
// decimals, one a minute, written to a file on 1, 2 and every core; wall and
// processor time (all threads). The document is made here, so a profile of
// this program is the export's alone.
//
//   bench_export [runs]     (default 7)
#include "import/core/zelmaticcsvwriter.h"
#include "model/workers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The values of bench_import's CSV, as its reader gives them back.
void fillDocument(ChartData &doc)
{
    doc.setup.lineCount = 16;
    const int64_t t0 = 1704063600000; // 01.01.2024 00:00 in Berlin
    for (int j = 0; j < 16; ++j) {
        LineData &l = *doc.lineData[j];
        l.count = kMaxSamples;
        doc.setup.lineDecimals[j] = 2;
        setFieldText(doc.setup.lineName[j], 32, QStringLiteral("Sensor %1").arg(j));
        char text[32];
        for (int k = 0; k < kMaxSamples; ++k) {
            l.time[k] = t0 + int64_t(k) * 60000;
            std::snprintf(text, sizeof text, "%d.%02d", 10 + (k + j) % 40, (k * 7 + j) % 100);
            l.value[k] = std::strtod(text, nullptr);
        }
        doc.setup.lineFlags[j] |= kLineShown;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    auto doc = std::make_unique<ChartData>();
    fillDocument(*doc);
    const QVector<int> lines = exportLines(doc->setup);
    QTemporaryDir dir;
    FixedAnswerHost host;
    std::printf("Zelmatic CSV export 262144 x 16, %d runs, medians (wall / processor ms)\n", runs);
    double wallAll = 0;
    double cpuAll = 0;
    for (int threads : { 1, 2, 0 }) {
        std::vector<double> wall, cpu;
        for (int r = 0; r < runs; ++r) {
            QFile out(dir.filePath(QStringLiteral("export.csv")));
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                qFatal("cannot write");
            const double c0 = cpuMs();
            QElapsedTimer timer;
            timer.start();
            if (!writeZelmaticCsv(out, *doc, lines, INT64_MIN, INT64_MAX, host, threads).ok())
                qFatal("export failed");
            out.close();
            wall.push_back(timer.nsecsElapsed() / 1e6);
            cpu.push_back(cpuMs() - c0);
        }
        std::printf("  %d thread(s): %.1f / %.1f\n", threads > 0 ? threads : Workers::count(), median(wall),
            median(cpu));
        if (threads == 0) {
            wallAll = median(wall);
            cpuAll = median(cpu);
        }
    }
    std::printf("file: %lld bytes\n",
        static_cast<long long>(QFile(dir.filePath(QStringLiteral("export.csv"))).size()));
    std::printf("figure csv_export_alone_ms %.1f ms\n", wallAll);
    std::printf("figure csv_export_alone_cpu_ms %.1f ms\n", cpuAll);
    return 0;
}
