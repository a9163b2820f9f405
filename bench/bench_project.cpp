// Save and open times and file sizes of project files: a full 16-line project
// (262144 samples per line) and a one-line project, both with sensor-like values.
//
//   bench_project [runs] [--reference]
//
// --reference also compresses the full project's content with qCompress at
// level 9, as the older writer did (close to a minute), for the size comparison.
// Besides wall times it gives the processor time of the saving process (all
// threads) and of the opening thread, which a busy machine disturbs less, and
// what an auto-save costs the GUI thread (autosave_gui_ms: taking the snapshot
// of the full project; the save itself runs on a worker).
#include "chart/core/projectfile.h"
#include "chart/core/projectsnapshot.h"
#include "model/workers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

// Temperatures, relative and absolute humidities at the controllers' resolutions,
// with daily cycles, a slow drift and sensor noise, one sample a minute.
void fillLine(ChartData &d, int line, QRandomGenerator &rng)
{
    LineData &l = *d.lineData[line];
    l.count = kMaxSamples;
    const int kind = line % 3;
    const double base[] = { 19.0, 55.0, 8.5 };
    const double swing[] = { 4.0, 12.0, 2.0 };
    const double step[] = { 0.1, 0.1, 0.01 };
    double drift = 0;
    for (int k = 0; k < kMaxSamples; ++k) {
        l.time[k] = 1672531200000 + qint64(k) * 60000;
        drift = 0.999 * drift + 0.02 * (rng.generateDouble() - 0.5);
        const double v = base[kind] + swing[kind] * std::sin(k * 2 * M_PI / 1440 + line) + 10 * drift
            + 0.3 * (rng.generateDouble() - 0.5);
        l.value[k] = std::round(v / step[kind]) * step[kind];
    }
    setFieldText(d.setup.lineName[line], 32, QStringLiteral("Sensor %1").arg(line));
}

void fillDocument(ChartData &d, int lines)
{
    QRandomGenerator rng(42);
    d.setup.lineCount = lines;
    for (int i = 0; i < lines; ++i)
        fillLine(d, i, rng);
    d.setup.logStart = d.setup.rangeBegin = d.lineData[0]->time[0];
    d.setup.logEnd = d.setup.rangeEnd = d.lineData[0]->time[kMaxSamples - 1];
    d.setup.sampleInterval = 60;
}

double cpuMs(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
    double saveNew, saveOver, open;
    double saveCpu, openCpu;
    double openOneThread;
    qint64 bytes;
};

Figures measure(int lines, int runs, const QString &dir)
{
    ChartData doc;
    fillDocument(doc, lines);
    FixedAnswerHost host;
    const QString path = dir + QStringLiteral("/bench%1.gpx").arg(lines);
    std::vector<double> saveNew, saveOver, open, saveCpu, openCpu, openOne;
    QElapsedTimer t;
    for (int r = 0; r < runs; ++r) {
        QFile::remove(path);
        QFile::remove(ProjectFile::backupName(path));
        double cpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        t.start();
        if (!ProjectFile::save(path, doc, host).ok())
            qFatal("save failed");
        saveNew.push_back(t.nsecsElapsed() / 1e6);
        saveCpu.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu);
        // Saving again, as "Save Project" and auto-save do, also copies the backup.
        t.start();
        if (!ProjectFile::save(path, doc, host).ok())
            qFatal("save failed");
        saveOver.push_back(t.nsecsElapsed() / 1e6);

        // Each open goes into a new document, as the program's do.
        auto fresh = std::make_unique<ChartData>();
        cpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        t.start();
        if (!ProjectFile::load(path, *fresh, host).ok())
            qFatal("open failed");
        open.push_back(t.nsecsElapsed() / 1e6);
        openCpu.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu);
        for (int i = 0; i < lines; ++i)
            if (std::memcmp(fresh->lineData[i], doc.lineData[i], sizeof(LineData)) != 0)
                qFatal("line %d differs after open", i);

        // The same open with the lines inflated one after the other, in the
        // same memory as the one before.
        fresh.reset();
        auto single = std::make_unique<ChartData>();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read");
        ProjectFile::ReadBuffers oneThread;
        oneThread.threads = 1;
        t.start();
        if (!ProjectFile::read(file, *single, host, nullptr, &oneThread).ok())
            qFatal("open failed");
        openOne.push_back(t.nsecsElapsed() / 1e6);
    }
    return { median(saveNew), median(saveOver), median(open), median(saveCpu), median(openCpu),
        median(openOne), QFileInfo(path).size() };
}

// The write alone, on a given number of threads: wall and processor time.
void measureThreads(int threads, int runs, const QString &dir, double *wall, double *cpu)
{
    ChartData doc;
    fillDocument(doc, 16);
    FixedAnswerHost host;
    std::vector<double> w, c;
    for (int r = 0; r < runs; ++r) {
        QFile f(dir + QStringLiteral("/threads.gpx"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write");
        ProjectFile::WriteOptions options;
        options.threads = threads;
        const double c0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        QElapsedTimer t;
        t.start();
        if (!ProjectFile::write(f, doc, host, options).ok())
            qFatal("write failed");
        f.close();
        w.push_back(t.nsecsElapsed() / 1e6);
        c.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - c0);
    }
    *wall = median(w);
    *cpu = median(c);
}

// What an auto-save costs the GUI thread: taking the snapshot of a full
// project (the save itself runs on a worker). Wall and thread processor time.
void measureSnapshot(int runs, double *wall, double *cpu, double *saveWall)
{
    ChartData doc;
    fillDocument(doc, 16);
    QTemporaryDir dir;
    FixedAnswerHost host;
    std::vector<double> w, c, s;
    for (int r = 0; r < runs; ++r) {
        const double c0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        QElapsedTimer t;
        t.start();
        std::unique_ptr<ProjectFile::Snapshot> snapshot = ProjectFile::Snapshot::take(doc);
        w.push_back(t.nsecsElapsed() / 1e6);
        c.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - c0);
        if (!snapshot)
            qFatal("no snapshot");
        t.start();
        if (!snapshot->save(dir.filePath(QStringLiteral("auto.gpx")), host).ok())
            qFatal("save failed");
        s.push_back(t.nsecsElapsed() / 1e6);
        snapshot.reset();
    }
    *wall = median(w);
    *cpu = median(c);
    *saveWall = median(s);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int runs = 7;
    bool reference = false;
    for (const QString &a : args.mid(1)) {
        if (a == QLatin1String("--reference"))
            reference = true;
        else if (a.toInt() > 0)
            runs = a.toInt();
    }
    QTemporaryDir tmp;
    std::printf("project file benchmark, %d runs, medians\n", runs);
    std::printf("%-22s %12s %14s %10s %14s %14s %14s\n", "project", "save (ms)", "save+bak (ms)", "open (ms)",
        "file (bytes)", "save cpu (ms)", "open cpu (ms)");
    Figures full {};
    for (int lines : { 16, 1 }) {
        const Figures f = measure(lines, runs, tmp.path());
        std::printf("%-22s %12.1f %14.1f %10.1f %14lld %14.1f %14.1f\n",
            lines == 16 ? "16 lines x 262144" : "1 line x 262144", f.saveNew, f.saveOver, f.open,
            static_cast<long long>(f.bytes), f.saveCpu, f.openCpu);
        std::fflush(stdout);
        if (lines == 16)
            full = f;
    }
    const int cores = Workers::count();
    std::printf("16 lines, write alone by threads (wall / processor ms):\n");
    double wall1 = 0, cpu1 = 0, wall2 = 0, cpu2 = 0, wallAll = 0, cpuAll = 0;
    measureThreads(1, runs, tmp.path(), &wall1, &cpu1);
    measureThreads(2, runs, tmp.path(), &wall2, &cpu2);
    measureThreads(cores, runs, tmp.path(), &wallAll, &cpuAll);
    std::printf("  1 thread %.1f / %.1f, 2 threads %.1f / %.1f, %d threads %.1f / %.1f\n", wall1, cpu1, wall2,
        cpu2, cores, wallAll, cpuAll);
    double snapWall = 0, snapCpu = 0, snapSave = 0;
    measureSnapshot(runs, &snapWall, &snapCpu, &snapSave);
    std::printf("auto-save, 16 lines: snapshot on the GUI thread %.1f ms (processor %.1f ms), "
                "save of the snapshot on a worker %.1f ms\n",
        snapWall, snapCpu, snapSave);
    std::printf("figure project_save_ms %.1f ms\n", full.saveNew);
    std::printf("figure project_save_over_ms %.1f ms\n", full.saveOver);
    std::printf("figure project_open_ms %.1f ms\n", full.open);
    std::printf("figure project_open_cpu_ms %.1f ms\n", full.openCpu);
    std::printf("figure project_open_1thread_ms %.1f ms\n", full.openOneThread);
    std::printf("figure project_save_cpu_ms %.1f ms\n", full.saveCpu);
    std::printf("figure project_write_1core_ms %.1f ms\n", wall1);
    std::printf("figure project_write_2cores_ms %.1f ms\n", wall2);
    std::printf("figure project_write_allcores_ms %.1f ms\n", wallAll);
    std::printf("figure autosave_gui_ms %.1f ms\n", snapWall);
    std::printf("figure autosave_gui_cpu_ms %.1f ms\n", snapCpu);
    std::printf("figure project_file_bytes %lld bytes\n", static_cast<long long>(full.bytes));

    if (reference) {
        // The older writer's content: the same blocks, compressed by qCompress at level 9.
        ChartData doc;
        fillDocument(doc, 16);
        QByteArray inner;
        auto append = [&inner](const void *p, int n) {
            char len[4];
            qToBigEndian<quint32>(quint32(n), len);
            inner.append(len, 4).append(static_cast<const char *>(p), n);
        };
        append(&doc.setup, sizeof doc.setup);
        for (int i = 0; i < 16; ++i)
            append(doc.lineData[i], sizeof(LineData));
        QElapsedTimer t;
        t.start();
        const QByteArray level9 = qCompress(inner, 9);
        const double ms = t.nsecsElapsed() / 1e6;
        const qint64 file = 59 + level9.size();
        const qint64 ours = QFileInfo(tmp.path() + QStringLiteral("/bench16.gpx")).size();
        std::printf("qCompress level 9, 16 lines: %.1f ms, file %lld bytes; ours is %+.2f %%\n", ms,
            static_cast<long long>(file), 100.0 * (ours - file) / file);
    }
    return 0;
}
