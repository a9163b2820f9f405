// Limits of the lines: kept in the record, set in the line dialog, remembered
// by name and unit, drawn, listed in the excursion window and printed.
#include "analysis/core/limitsmemory.h"
#include "chart/chartlimits.h"
#include "chart/core/pagelayout.h"
#include "chart/excursionwindowclass.h"
#include "chart/txchartclass.h"
#include "dialogs/settingssmalldialogclass.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTranslator>
#include <QtTest>
#include <cstring>
#include <memory>

static const qint64 kT0 = QDateTime(QDate(2021, 3, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();

// Two lines of 600 samples a minute apart: line 0 holds 10 + k % 10 ("°C"),
// line 1 20 + k % 10 ("%"); both shown with an axis of 0 .. 200.
struct Doc {
    std::unique_ptr<TXChartClass> d;
    ChartSetup &s;
    Doc()
        : d(new TXChartClass(nullptr, nullptr, nullptr, nullptr))
        , s(d->setup)
    {
        fillMinuteLines(*d, 2, 600, kT0, QStringLiteral("\u00b0C"), 1);
        setFieldText(s.lineUnit[1], 8, QStringLiteral("%"));
        for (int i = 0; i < 2; ++i)
            s.lineFlags[i] = kLineShown | kLineAxisVisible;
        d->activateLines();
        d->resize(1200, 800);
        d->buildChart(d.get(), false);
    }
};

static LineLimits limits(bool lower, double lo, bool upper, double hi, uint32_t delay = 0)
{
    LineLimits l;
    l.hasLower = lower;
    l.lower = lo;
    l.hasUpper = upper;
    l.upper = hi;
    l.delayMinutes = delay;
    return l;
}

static QByteArray bytes(const ChartSetup &s)
{
    return QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
}

template <typename T> static T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no widget %s", name);
    return c;
}

class TestLimits : public QObject
{
    Q_OBJECT

private slots:
    void recordBlock();
    void projectKeepsBlocks();
    void lineDialog_data();
    void lineDialog();
    void memory();
    void drawn();
    void excursionWindow();
    void page();
};

// The block's rules in the record: set, read, cleared back to zero; a foreign
// block is neither read nor touched until a limit is set.
void TestLimits::recordBlock()
{
    ChartSetup s;
    std::memset(&s, 0, sizeof s);
    const QByteArray empty = bytes(s);
    setLineLimits(s, 3, limits(true, -2.5, false, 0, 30));
    QVERIFY(hasLimitsBlock(s));
    QVERIFY(lineLimits(s, 3) == limits(true, -2.5, false, 0, 30));
    QVERIFY(!lineLimits(s, 2).any());
    QVERIFY(!lineLimits(s, 16).any());
    setLineLimits(s, 3, LineLimits());
    QCOMPARE(bytes(s), empty); // the last limit off: all zero again

    std::memcpy(s.limits, "ABCD\x07junk", 9);
    const QByteArray foreign = bytes(s);
    QVERIFY(!hasLimitsBlock(s));
    QVERIFY(!lineLimits(s, 0).any());
    setLineLimits(s, 0, LineLimits());
    QCOMPARE(bytes(s), foreign);
    setLineLimits(s, 0, limits(false, 0, true, 8));
    QVERIFY(lineLimits(s, 0) == limits(false, 0, true, 8));

    // A limit that is not a number cannot be compared with: off.
    LimitsBlock b;
    std::memcpy(&b, s.limits, sizeof b);
    b.upper[0] = std::nan("");
    std::memcpy(s.limits, &b, sizeof b);
    QVERIFY(!lineLimits(s, 0).any());
}

// A project without limits is saved as before; one with limits, or with a
// foreign block, is read and saved back with it unchanged.
void TestLimits::projectKeepsBlocks()
{
    QTemporaryDir dir;
    FixedAnswerHost host;
    for (int variant = 0; variant < 3; ++variant) {
        Doc doc;
        if (variant == 1) {
            setLineLimits(doc.s, 1, limits(true, 21, true, 27, 5));
        } else if (variant == 2) {
            for (size_t k = 0; k < sizeof doc.s.limits; ++k)
                doc.s.limits[k] = uint8_t(k * 7 + 1);
        }
        const QByteArray before = bytes(doc.s).mid(offsetof(ChartSetup, limits), sizeof doc.s.limits);
        const QString path = dir.filePath(QStringLiteral("p%1.gpx").arg(variant));
        QVERIFY(doc.d->saveProjectFile(path, host).ok());
        Doc again;
        std::unique_ptr<TXChartClass> read(new TXChartClass(nullptr, nullptr, nullptr, nullptr));
        QVERIFY(read->loadProjectFile(path, host).ok());
        QCOMPARE(bytes(read->setup).mid(offsetof(ChartSetup, limits), sizeof doc.s.limits), before);
        if (variant == 0)
            QCOMPARE(before, QByteArray(sizeof doc.s.limits, '\0'));
        if (variant == 1) {
            QVERIFY(lineLimits(read->setup, 1) == limits(true, 21, true, 27, 5));
            // Saved back unchanged.
            const QString second = dir.filePath(QStringLiteral("again.gpx"));
            QVERIFY(read->saveProjectFile(second, host).ok());
            std::unique_ptr<TXChartClass> third(new TXChartClass(nullptr, nullptr, nullptr, nullptr));
            QVERIFY(third->loadProjectFile(second, host).ok());
            QCOMPARE(bytes(third->setup).mid(offsetof(ChartSetup, limits), sizeof doc.s.limits), before);
        }
        if (variant == 2)
            QVERIFY(!ChartLimits::of(read->chart()));
    }
}

void TestLimits::lineDialog_data()
{
    QTest::addColumn<bool>("german");
    QTest::newRow("English") << false;
    QTest::newRow("German") << true;
}

// The group in either language; an upper limit below the lower one is refused
// and the dialog stays open; accepted limits go into the working record only
// for the line edited.
void TestLimits::lineDialog()
{
    QFETCH(bool, german);
    QTranslator translator;
    if (german) {
        QVERIFY(translator.load(QStringLiteral(":/new/prefix1/resources/Trendolyx_de.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    Doc doc;
    setLineLimits(doc.s, 0, limits(true, 11, false, 0));
    ScriptedDialogs dialogs;
    SettingsSmallDialogClass dialog(nullptr, &doc.s, 1);
    QCOMPARE(child<QGroupBox>(&dialog, "groupLimits")->title(),
        german ? QString("Grenzwerte") : QString("Limits"));
    QCOMPARE(child<QCheckBox>(&dialog, "checkUpper")->text(),
        german ? QString("Obere Grenze:") : QString("Upper limit:"));
    auto *lower = child<QDoubleSpinBox>(&dialog, "spinLower");
    auto *upper = child<QDoubleSpinBox>(&dialog, "spinUpper");
    QVERIFY(!child<QCheckBox>(&dialog, "checkLower")->isChecked());
    QVERIFY(!lower->isEnabled());
    QCOMPARE(lower->suffix(), QString(" %"));
    QCOMPARE(lower->decimals(), 1);
    child<QCheckBox>(&dialog, "checkLower")->setChecked(true);
    child<QCheckBox>(&dialog, "checkUpper")->setChecked(true);
    QVERIFY(lower->isEnabled());
    lower->setValue(25);
    upper->setValue(24.5);
    child<QSpinBox>(&dialog, "spinDelay")->setValue(10);
    child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialogs.script.shown.size(), 1);
    QCOMPARE(dialogs.script.shown[0].kind, DialogSeam::Shown::Critical);
    QCOMPARE(dialogs.script.shown[0].text,
        german ? QString("Die obere Grenze darf nicht unter der unteren liegen !")
               : QString("The upper limit must not lie below the lower limit !"));
    upper->setValue(25); // equal limits are allowed
    child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(lineLimits(*dialog.chartSetup(), 1) == limits(true, 25, true, 25, 10));
    QVERIFY(lineLimits(*dialog.chartSetup(), 0) == limits(true, 11, false, 0));
    QCoreApplication::removeTranslator(&translator);
}

// Limits remembered by name and unit reach a later import of such a line, not
// one of another unit, and not when switched off; they survive the preferences.
void TestLimits::memory()
{
    QTemporaryDir dir;
    LimitsMemory m;
    m.remember("Line 0", "\u00b0C", limits(true, 12, true, 18, 15));
    m.remember("Line 1", "\u00b0C", limits(true, 1, false, 0)); // line 1 is in %
    {
        QSettings out(dir.filePath("p.ini"), QSettings::IniFormat);
        m.write(out);
    }
    LimitsMemory read;
    QSettings in(dir.filePath("p.ini"), QSettings::IniFormat);
    read.read(in);
    QCOMPARE(read.size(), 2);
    Doc doc;
    setLineLimits(doc.s, 1, LineLimits());
    QVERIFY(read.apply(doc.s));
    QVERIFY(lineLimits(doc.s, 0) == limits(true, 12, true, 18, 15));
    QVERIFY(!lineLimits(doc.s, 1).any());

    Doc off;
    read.enabled = false;
    QVERIFY(!read.apply(off.s));
    QVERIFY(!lineLimits(off.s, 0).any());
    read.enabled = true;
    read.remember("Line 0", "\u00b0C", LineLimits()); // all off: forgotten
    QCOMPARE(read.size(), 1);
}

// Shown lines with limits get the limits item; "Show Limits" off draws none.
void TestLimits::drawn()
{
    Doc doc;
    QVERIFY(!ChartLimits::of(doc.d->chart()));
    setLineLimits(doc.s, 1, limits(true, 22, true, 28));
    doc.d->buildChart(doc.d.get(), false);
    QVERIFY(ChartLimits::of(doc.d->chart()));
    const QImage with = doc.d->grab().toImage();
    doc.d->showLimits = false;
    doc.d->buildChart(doc.d.get(), false);
    QVERIFY(!ChartLimits::of(doc.d->chart()));
    QVERIFY(with != doc.d->grab().toImage());
}

// The window follows the visible window, sorts, zooms to an excursion (Zoom
// Back returns) and copies in the interface language's numbers.
void TestLimits::excursionWindow()
{
    Doc doc;
    // Line 0 holds 10 .. 19 every ten minutes: above 18.5 for one minute each time.
    setLineLimits(doc.s, 0, limits(false, 0, true, 18.5));
    doc.d->buildChart(doc.d.get(), false);
    ExcursionWindowClass w;
    w.show();
    w.setDocument(doc.d.get());
    QCOMPARE(w.excursionTable().size(), 1 + 60);
    QCOMPARE(w.summaryTable().at(1).at(4), QString("60"));
    // A narrower window: the table follows once the event loop turns.
    doc.d->showWindow({ kT0, kT0 + 99 * 60000LL });
    QTRY_COMPARE(w.excursionTable().size(), 1 + 10);
    QCOMPARE(w.excursionTable().at(1).at(2), excursionTimeText(kT0 + 9 * 60000LL));
    // Sorted by duration, descending, then back by begin.
    auto *table = child<QTableView>(&w, "tableExcursions");
    table->sortByColumn(2, Qt::DescendingOrder);
    QCOMPARE(w.excursionTable().at(1).at(2), excursionTimeText(kT0 + 99 * 60000LL));

    const TimeWindow before { doc.s.viewBegin, doc.s.viewEnd };
    emit table->doubleClicked(table->model()->index(0, 0));
    QVERIFY(doc.s.viewEnd - doc.s.viewBegin < before.end - before.begin);
    QVERIFY(doc.s.viewBegin <= kT0 + 99 * 60000LL && doc.s.viewEnd >= kT0 + 100 * 60000LL);
    QVERIFY(doc.d->zoomBack());
    QCOMPARE(doc.s.viewBegin, before.begin);
    QCOMPARE(doc.s.viewEnd, before.end);

    QTemporaryDir dir;
    QVERIFY(w.saveCsv(dir.filePath("x.csv")));
    QFile csv(dir.filePath("x.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QVERIFY(csv.readAll().startsWith("Line;Lower Limit;Upper Limit;"));

    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/new/prefix1/resources/Trendolyx_de.qm")));
    QCoreApplication::installTranslator(&translator);
    w.s_refresh();
    w.s_copy();
    const QString copied = QApplication::clipboard()->text();
    QVERIFY2(copied.contains("\t18,5 \u00b0C\t") || copied.contains("\t19,0 \u00b0C\t"), qPrintable(copied));
    QVERIFY(copied.startsWith("Linie\t"));
    QCoreApplication::removeTranslator(&translator);
}

// With limits the page gains the section, not overlapping the chart or the
// parameter table, and a second page lists the first 40 excursions.
void TestLimits::page()
{
    PageParts parts;
    parts.page = QSizeF(6600, 4600);
    parts.lineHeight = 80;
    parts.items = 13;
    parts.labelWidth = 500;
    parts.valueWidth = 300;
    parts.rowHeight = 90;
    parts.limitRows = 17;
    parts.limitRowHeight = 85;
    parts.legend = QVector<QSizeF>(16, QSizeF(900, 80));
    const PagePlan plan = planPage(parts);
    QVERIFY(!plan.limits.isEmpty());
    QVERIFY(plan.limits.bottom() <= plan.labels.first().top());
    QVERIFY(plan.limits.top() >= plan.legend.bottom() || plan.limits.bottom() <= plan.legend.top());
    QVERIFY(plan.chart.bottom() <= plan.limits.top());

    Doc doc;
    setLineLimits(doc.s, 0, limits(false, 0, true, 18.5));
    doc.d->buildChart(doc.d.get(), false);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    TXChartClass::setupPrinter(&printer, true);
    printer.setOutputFileName(pdf);
    doc.d->s_printDocument(&printer);
    QProcess text;
    text.start("pdftotext", { "-layout", pdf, "-" });
    if (!text.waitForFinished(60000))
        QSKIP("pdftotext is missing");
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(out.contains("Upper Limit") && out.contains("18.5 \u00b0C"), qPrintable(out));
    QVERIFY2(out.contains("and 20 more"), qPrintable(out));
    QCOMPARE(out.count(QChar('\f')), 2); // two pages
}

QTEST_MAIN(TestLimits)
#include "tst_limits.moc"
