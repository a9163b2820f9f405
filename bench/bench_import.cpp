// Import speed: a full binary log (262144 records of 16 words) and a
// 262144-line, 16-column Zelmatic CSV, the latter side by side with pandas
// reading the same file, in process and as the whole converter process (CSV to
// JSON) against pandas' read_csv with its dates. Every run imports into a fresh document, so the page
// faults of its 64 MiB of line buffers are part of the figure, as in the program.
// The C library is kept from serving the buffers from its heap (which it starts
// doing once a large block was freed, zeroing them in the constructor): every
// document starts with untouched pages, like the first one of a program run.
//
//   bench_import [runs]     (default 7; Release or RelWithDebInfo build)
#include "import/core/binarylogreader.h"
#include "import/core/zelmaticcsvreader.h"
#include "import/core/zelmaticcsvwriter.h"
#include "model/chartdata.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace
{

class QuietHost : public TaskHost
{
public:
    bool askYesNo(const QString &) override { return false; }
    void progress(int, int) override { }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void writeBinaryLog(const QString &path)
{
    const int columns = 16;
    const int records = kMaxSamples;
    QByteArray file = QByteArray("Climnova SampleFile (C)2014 Vestrik GmbH V40").leftJustified(64, ' ');
    QByteArray header(3008, '\0');
    auto set = [&](int offset, int32_t v) { qToLittleEndian<int32_t>(v, header.data() + offset); };
    std::memcpy(header.data(), "SENSORWERTE", 11);
    set(36, columns);
    set(44, records - 1);
    set(48, 60);
    set(52, 4 * columns * records);
    set(2756, 1700000000);
    set(2764, 4 * columns * 1000); // a full ring whose oldest record is slot 1000
    set(2780, records);
    for (int j = 0; j < columns; ++j) {
        const int type = j % 4 == 0 ? 8 : j % 4 == 1 ? 2 : j % 4 == 2 ? 3 : 7;
        header[256 + 128 * j] = static_cast<char>(type);
        header[259 + 128 * j] = 1;
        set(276 + 128 * j, 10); // divisor
        std::memcpy(header.data() + 2240 + 32 * j, "Sensor", 6);
    }
    QByteArray data(4 * columns * records, '\0');
    for (int s = 0; s < records; ++s)
        for (int j = 0; j < columns; ++j) {
            uint32_t w = static_cast<uint32_t>(200 + (s * 7 + j * 13) % 300);
            if (j % 4 == 0) {
                const float f = static_cast<float>(w) / 10.0f;
                std::memcpy(&w, &f, 4);
            }
            if (s % 5000 == 17 && j == 0)
                w = BinaryLog::kGapWord;
            qToLittleEndian<uint32_t>(w, data.data() + 4 * (columns * s + j));
        }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(file + header + data);
}

void writeCsv(const QString &path)
{
    QByteArray text = "Anlage 7\nZeit";
    for (int j = 0; j < 16; ++j)
        text += ";Sensor " + QByteArray::number(j);
    text += '\n';
    text.reserve(30 << 20);
    char line[256];
    // Minutes from 01.01.2024 00:00 local time.
    for (int k = 0; k < kMaxSamples; ++k) {
        const int day = k / 1440;
        const int month = 1 + day / 28;
        int n = std::snprintf(line, sizeof line, "%02d.%02d.%04d %02d:%02d:00", 1 + day % 28, month, 2024,
            (k / 60) % 24, k % 60);
        for (int j = 0; j < 16; ++j)
            n += std::snprintf(line + n, sizeof line - n, ";%d.%02d", 10 + (k + j) % 40, (k * 7 + j) % 100);
        line[n++] = '\n';
        text.append(line, n);
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
}

template <typename Read> std::vector<double> timeRuns(int runs, Read read)
{
    std::vector<double> seconds;
    for (int r = 0; r < runs; ++r) {
        auto doc = std::make_unique<ChartData>();
        QElapsedTimer timer;
        timer.start();
        if (!read(*doc))
            qFatal("import failed");
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    return seconds;
}

// pandas in Debian's own interpreter: median of read_csv with the dates parsed.
double pandasMedian(const QString &csv, int runs, double *loadSeconds)
{
    const QString script = QStringLiteral(
        "import sys, time\n"
        "t0 = time.perf_counter()\n"
        "import pandas as pd\n"
        "load = time.perf_counter() - t0\n"
        "times = []\n"
        "for _ in range(int(sys.argv[2])):\n"
        "    t = time.perf_counter()\n"
        "    df = pd.read_csv(sys.argv[1], sep=';', skiprows=1)\n"
        "    df[df.columns[0]] = pd.to_datetime(df[df.columns[0]], format='%d.%m.%Y %H:%M:%S')\n"
        "    times.append(time.perf_counter() - t)\n"
        "    assert len(df) == 262144 and df.shape[1] == 17\n"
        "times.sort()\n"
        "print(load, times[len(times) // 2])\n");
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), script, csv, QString::number(runs) });
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "pandas run failed: %s\n", python.readAllStandardError().constData());
        return 0;
    }
    const QList<QByteArray> parts = python.readAllStandardOutput().trimmed().split(' ');
    *loadSeconds = parts.value(0).toDouble();
    return parts.value(1).toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString logPath = dir.path() + QStringLiteral("/CN_SA_01.LOG");
    const QString csvPath = dir.path() + QStringLiteral("/sampling.csv");
    writeBinaryLog(logPath);
    writeCsv(csvPath);
    QuietHost host;

    const auto binary = timeRuns(runs, [&](ChartData &doc) {
        QFile f(logPath);
        f.open(QIODevice::ReadOnly);
        bool repaired;
        return readBinaryLog(f, doc, host, &repaired).ok() && doc.lineData[15]->count == kMaxSamples;
    });
    const auto csv = timeRuns(runs, [&](ChartData &doc) {
        QFile f(csvPath);
        f.open(QIODevice::ReadOnly);
        char separator;
        return readZelmaticCsv(f, doc, host, &separator).ok() && doc.lineData[15]->count == kMaxSamples;
    });
    // The same reads into one document whose pages are already mapped: the
    // difference is the cost of fresh buffers.
    auto warm = std::make_unique<ChartData>();
    std::vector<double> binaryWarm;
    std::vector<double> csvWarm;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        QFile log(logPath);
        log.open(QIODevice::ReadOnly);
        bool repaired;
        timer.start();
        readBinaryLog(log, *warm, host, &repaired);
        binaryWarm.push_back(timer.nsecsElapsed() / 1e9);
        QFile f(csvPath);
        f.open(QIODevice::ReadOnly);
        char separator;
        timer.start();
        readZelmaticCsv(f, *warm, host, &separator);
        csvWarm.push_back(timer.nsecsElapsed() / 1e9);
    }

    // Writing the whole sampling back as a Zelmatic CSV, as the export does.
    std::vector<double> csvExport;
    std::vector<double> csvExportCpu; // all threads, seconds
    const QVector<int> allLines = exportLines(warm->setup);
    for (int r = 0; r < runs; ++r) {
        QFile out(dir.path() + QStringLiteral("/export.csv"));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        timespec c0 {}, c1 {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
        QElapsedTimer timer;
        timer.start();
        writeZelmaticCsv(out, *warm, allLines, INT64_MIN, INT64_MAX, host);
        out.close();
        csvExport.push_back(timer.nsecsElapsed() / 1e9);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
        csvExportCpu.push_back(double(c1.tv_sec - c0.tv_sec) + (c1.tv_nsec - c0.tv_nsec) / 1e9);
    }

    // The whole converter process, from start to exit: what a script calling it waits for.
    std::vector<double> converter;
    for (int r = 0; r < runs; ++r) {
        QProcess convert;
        QElapsedTimer timer;
        timer.start();
        convert.start(
            QStringLiteral(TX_CONVERTER), { csvPath, dir.path() + QStringLiteral("/summary.json") });
        if (!convert.waitForFinished(60000) || convert.exitCode() != 0)
            qFatal("converter failed: %s", convert.readAllStandardError().constData());
        converter.push_back(timer.nsecsElapsed() / 1e9);
    }

    double pandasLoad = 0;
    const double pandas = pandasMedian(csvPath, runs, &pandasLoad);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("runs per figure: %d (medians)\n", runs);
    std::printf("binary log 262144 x 16, fresh document:   %.3f s (limit 0.300 s)\n", median(binary));
    std::printf("binary log, document already mapped:      %.3f s\n", median(binaryWarm));
    std::printf(
        "Zelmatic CSV %.1f MB, fresh document:     %.3f s\n", QFile(csvPath).size() / 1e6, median(csv));
    std::printf("Zelmatic CSV, document already mapped:    %.3f s\n", median(csvWarm));
    std::printf(
        "pandas read_csv + dates, same file:       %.3f s (+ %.2f s to load pandas)\n", pandas, pandasLoad);
    if (pandas > 0)
        std::printf(
            "pandas / ours:                            %.2fx (at least 3x wanted)\n", pandas / median(csv));
    std::printf("converter process, CSV to JSON:           %.3f s\n", median(converter));
    if (pandas > 0)
        std::printf("pandas / converter process:               %.2fx (at least 6x wanted)\n",
            pandas / median(converter));
    std::printf("Zelmatic CSV export 262144 x 16:          %.3f s\n", median(csvExport));
    std::printf("peak resident memory:                     %ld MiB\n", usage.ru_maxrss / 1024);
    std::printf("figure csv_export_262144x16 %.3f s\n", median(csvExport));
    std::printf("figure csv_export_ms %.1f ms\n", median(csvExport) * 1e3);
    std::printf("figure csv_export_cpu_ms %.1f ms\n", median(csvExportCpu) * 1e3);
    std::printf("figure csv_import_fresh_ms %.1f ms\n", median(csv) * 1e3);
    std::printf("figure csv_import_mapped_ms %.1f ms\n", median(csvWarm) * 1e3);
    std::printf("figure binary_import_fresh_ms %.1f ms\n", median(binary) * 1e3);
    std::printf("figure converter_csv_json_ms %.1f ms\n", median(converter) * 1e3);
    if (pandas > 0)
        std::printf("figure pandas_over_converter %.2f x\n", pandas / median(converter));
    return 0;
}
