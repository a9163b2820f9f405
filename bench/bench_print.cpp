// Printing the demo project (examples/demo.gpx): opening the print preview in
// the program, and the converter writing the PDF page as a separate process.
//   print preview   runPrintPreview until the preview window has painted its page,
//                   wall time and processor time of this process
//   convert pdf     trendolyx-convert examples/demo.gpx out.pdf, wall time,
//                   processor time and peak resident memory of the process
//
//   bench_print [runs]   (from the build folder's bench/; default 7 runs)
#include "chart/txchartclass.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#ifdef Q_OS_UNIX
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
extern char **environ;
#endif

namespace
{

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Processor time of this process so far, every thread's, in ms.
double processCpuMs()
{
    return std::clock() * 1e3 / CLOCKS_PER_SEC;
}

QString sourceDir()
{
    return QStringLiteral(TX_BENCH_SOURCE_DIR);
}

// Runs the converter once; wall time in ms, peak resident memory in MB (0 where
// the platform does not tell).
bool runConverter(const QString &input, const QString &output, double &ms, double &mb, double &cpuMs)
{
    const QByteArray program = QDir::cleanPath(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/trendolyx-convert"))
                                   .toLocal8Bit();
    const QByteArray in = input.toLocal8Bit(), out = output.toLocal8Bit();
    QElapsedTimer t;
    t.start();
#ifdef Q_OS_UNIX
    char *argv[] = { const_cast<char *>(program.constData()), const_cast<char *>(in.constData()),
        const_cast<char *>(out.constData()), nullptr };
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    ms = t.nsecsElapsed() / 1e6;
    mb = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#else
    const int code = QProcess::execute(QString::fromLocal8Bit(program), { input, output });
    ms = t.nsecsElapsed() / 1e6;
    mb = 0;
    cpuMs = 0;
    return code == 0;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const QString demo = sourceDir() + QStringLiteral("/examples/demo.gpx");

    // The converter first: Linux keeps a process's peak memory across exec, so a
    // child started while this process holds the document would report it.
    QTemporaryDir tmp;
    std::vector<double> convertMs, convertMb, convertCpu;
    for (int r = 0; r < runs; ++r) {
        double ms = 0, mb = 0, cpu = 0;
        if (!runConverter(demo, tmp.filePath(QStringLiteral("demo.pdf")), ms, mb, cpu)) {
            std::fprintf(stderr, "the converter failed\n");
            return 1;
        }
        convertMs.push_back(ms);
        convertMb.push_back(mb);
        convertCpu.push_back(cpu);
    }

    const QString noDir;
    TXChartClass doc(nullptr, &noDir, &noDir, nullptr);
    FixedAnswerHost host;
    if (!doc.loadProjectFile(demo, host).ok()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(demo));
        return 1;
    }
    doc.resize(1400, 990);
    doc.show();
    doc.buildChart(&doc, false);
    QCoreApplication::processEvents();

    // The preview is modal: once its window has painted the page, close it.
    std::vector<double> preview, previewCpu;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const double cpu = processCpuMs();
        // Polled: the page is drawn while the window is being shown, and the
        // progress window of that drawing runs the event loop meanwhile.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&poll] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            const auto children = dialog->findChildren<QWidget *>();
            for (QWidget *w : children)
                if (w->isVisible())
                    w->repaint();
            dialog->reject();
        });
        poll.start(0);
        doc.runPrintPreview(true);
        preview.push_back(t.nsecsElapsed() / 1e6);
        previewCpu.push_back(processCpuMs() - cpu);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::printf("print preview of the demo, converter PDF of the demo (%d runs)\n", runs);
    std::printf("figure print_preview_ms %.0f ms\n", median(preview));
    std::printf("figure convert_pdf_ms %.0f ms\n", median(convertMs));
    std::printf("figure convert_pdf_mb %.0f MB\n", median(convertMb));
    // Processor time of the same runs: on a busy machine the wall time mostly waits.
    std::printf("figure convert_pdf_cpu_ms %.0f ms\n", median(convertCpu));
    std::printf("figure print_preview_cpu_ms %.0f ms\n", median(previewCpu));
    return 0;
}
