// The choose-data dialog on a full document: 16 shown lines of 262144 samples.
//   choose_open_ms      s_chooseData called until the table has been painted once
//   choose_extra_mb     resident memory the open dialog adds (glibc trimmed between runs)
//   choose_ok_ms        Ctrl+A in the table and OK, until s_chooseData returns with
//                       the chart rebuilt over the whole sampling
//   choose_rebuild_ms   that one rebuild alone, for comparison
// Medians over the runs; every figure is printed as "figure <name> <value> <unit>".
#include "benchdocument.h"
#include "chart/txchartclass.h"
#include "dialogs/choosedialogclass.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// Resident memory in MiB (0 where /proc is missing).
static double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Lets the chart finish its deferred layout and painting, as it has long done
// when a user opens the dialog.
static void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Waits inside the dialog's exec() for the table's first paint, then selects
// all rows with Ctrl+A and presses OK.
class Driver : public QObject
{
public:
    QElapsedTimer clock;
    QElapsedTimer okClock;
    double openMs = 0, openMiB = 0, baseMiB = 0;
    bool painted = false;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (painted || e->type() != QEvent::Paint)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        auto *table = w ? qobject_cast<QTableView *>(w->parentWidget()) : nullptr;
        if (!table || table->objectName() != QLatin1String("tableChoose"))
            return false;
        painted = true;
        QTimer::singleShot(0, this, [this, table] {
            openMs = clock.nsecsElapsed() / 1e6;
            openMiB = residentMiB() - baseMiB;
            okClock.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
            QApplication::sendEvent(table, &press);
            auto *box = table->window()->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            box->button(QDialogButtonBox::Ok)->click();
        });
        return false;
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ChartSetup &s = doc.setup;
    const qint64 t0 = kBenchStart;
    fillBenchDocument(doc);
    s.logStart = t0;
    s.logEnd = t0 + (kMaxSamples - 1) * 60000LL;
    doc.activateLines();
    doc.resize(1400, 990);
    doc.show();

    // Each run starts from a chosen middle quarter, so that Ctrl+A changes the range.
    auto narrow = [&] {
        s.rangeBegin = s.viewBegin = doc.lineData[0]->time[kMaxSamples / 4];
        s.rangeEnd = s.viewEnd = doc.lineData[0]->time[kMaxSamples / 2];
        s.rangeSamples = countRangeSamples(s, *doc.lineData[0]);
        doc.buildChart(&doc, false);
        settle();
    };

    const int runs = 9;
    std::vector<double> open, extra, ok, rebuild;
    for (int r = 0; r < runs; ++r) {
        narrow();
        Driver driver;
        app.installEventFilter(&driver);
        driver.baseMiB = residentMiB();
        driver.clock.start();
        doc.s_chooseData();
        const double okMs = driver.okClock.nsecsElapsed() / 1e6;
        app.removeEventFilter(&driver);
        if (!driver.painted || s.rangeSamples != kMaxSamples) {
            std::fprintf(stderr, "run %d: the dialog was not driven to OK\n", r);
            return 1;
        }
        open.push_back(driver.openMs);
        extra.push_back(driver.openMiB);
        ok.push_back(okMs);
        settle();

        QElapsedTimer t;
        t.start();
        doc.buildChart(&doc, false);
        rebuild.push_back(t.nsecsElapsed() / 1e6);
        settle();
    }

    std::printf("16 lines x %d samples, %d runs\n", kMaxSamples, runs);
    std::printf("figure choose_open_ms %.1f ms\n", median(open));
    std::printf("figure choose_extra_mb %.1f MB\n", median(extra));
    std::printf("figure choose_ok_ms %.1f ms\n", median(ok));
    std::printf("figure choose_rebuild_ms %.1f ms\n", median(rebuild));
    return 0;
}
