// The daily table: its computation over local days, its text, the window that
// shows it, its printed pages and the converter's daily figures.
#include "analysis/core/dailystats.h"
#include "chart/txchartclass.h"
#include "dialogs/dailystatswindowclass.h"
#include "testsupport.h"

#include <QClipboard>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

static qint64 local(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm")).toMSecsSinceEpoch();
}

class TestDaily : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void timeAboveAndBelow();
    void cellsAndText();
    void window();
    void followsTheVisibleWindow();
};

namespace
{

// One line (value k at sample k, every `step` minutes from `start`), missing
// where missing(k) says so; a second line holding 2k.
std::unique_ptr<ChartData> steps(
    const QString &start, int step, int count, int missingEvery, int gapFrom = -1, int gapTo = -1)
{
    auto d = std::make_unique<ChartData>();
    ChartSetup &s = d->setup;
    s.lineCount = 2;
    const qint64 t0 = local(start);
    for (int i = 0; i < 2; ++i) {
        LineData &l = *d->lineData[i];
        int n = 0;
        for (int k = 0; k < count; ++k) {
            if (k >= gapFrom && k < gapTo)
                continue; // no row at all: the logger was off
            l.time[n] = t0 + qint64(k) * step * 60000;
            l.value[n] = missingEvery > 0 && k % missingEvery == 0 ? kMissingValue : (i + 1) * k;
            ++n;
        }
        l.count = n;
        s.lineFlags[i] = kLineShown | kLineAxisVisible;
        s.lineDecimals[i] = 1;
        setFieldText(s.lineName[i], 32, QStringLiteral("L%1").arg(i));
    }
    return d;
}

// "yyyy-MM-dd count min mean max" of line 0 for every day.
QStringList rows(const DailyTable &t)
{
    QStringList out;
    for (const DailyRow &r : t.days) {
        const DailyFigures &f = r.lines.value(0);
        out << (f.count > 0 ? QStringLiteral("%1 %2 %3 %4 %5")
                                  .arg(r.date.toString(Qt::ISODate))
                                  .arg(f.count)
                                  .arg(f.min)
                                  .arg(f.mean)
                                  .arg(f.max)
                            : QStringLiteral("%1 0").arg(r.date.toString(Qt::ISODate)));
    }
    return out;
}

} // namespace

void TestDaily::table_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("step"); // minutes
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("missingEvery");
    QTest::addColumn<QString>("from"); // the window; empty: the whole sampling
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("days");

    QTest::newRow("one day") << "2024-10-14 00:00" << 10 << 144 << 0 << ""
                             << "" << QStringList { "2024-10-14 144 0 71.5 143" };
    QTest::newRow("window cut mid-day") << "2024-10-14 00:00" << 10 << 144 << 0 << "2024-10-14 06:00"
                                        << "2024-10-14 12:00" << QStringList { "2024-10-14 37 36 54 72" };
    QTest::newRow("two days, cut") << "2024-10-14 00:00" << 60 << 48 << 0 << "2024-10-14 22:00"
                                   << "2024-10-15 01:30"
                                   << QStringList { "2024-10-14 2 22 22.5 23", "2024-10-15 2 24 24.5 25" };
    // Clocks forward on 31 March: a day of 23 hours; back on 27 October: 25.
    QTest::newRow("spring") << "2024-03-30 00:00" << 60 << 71 << 0 << ""
                            << ""
                            << QStringList { "2024-03-30 24 0 11.5 23", "2024-03-31 23 24 35 46",
                                   "2024-04-01 24 47 58.5 70" };
    QTest::newRow("autumn") << "2024-10-26 00:00" << 60 << 73 << 0 << ""
                            << ""
                            << QStringList { "2024-10-26 24 0 11.5 23", "2024-10-27 25 24 36 48",
                                   "2024-10-28 24 49 60.5 72" };
    QTest::newRow("missing values skipped") << "2024-10-14 00:00" << 60 << 24 << 3 << ""
                                            << "" << QStringList { "2024-10-14 16 1 12 23" };
    QTest::newRow("all missing") << "2024-10-14 00:00" << 60 << 24 << 1 << ""
                                 << "" << QStringList { "2024-10-14 0" };
    QTest::newRow("window without samples") << "2024-10-14 00:00" << 60 << 24 << 0 << "2024-10-14 10:10"
                                            << "2024-10-14 10:50" << QStringList { "2024-10-14 0" };
    QTest::newRow("reversed window") << "2024-10-14 00:00" << 60 << 24 << 0 << "2024-10-14 12:00"
                                     << "2024-10-14 11:00" << QStringList {};
}

void TestDaily::table()
{
    QFETCH(QString, start);
    QFETCH(int, step);
    QFETCH(int, count);
    QFETCH(int, missingEvery);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, days);
    auto d = steps(start, step, count, missingEvery);
    const LineData &l = *d->lineData[0];
    const qint64 begin = from.isEmpty() ? l.time[0] : local(from);
    const qint64 end = to.isEmpty() ? l.time[l.count - 1] : local(to);
    const DailyTable t = dailyTable(*d, begin, end);
    QCOMPARE(rows(t), days);
    QCOMPARE(t.lines, (QVector<int> { 0, 1 }));
    for (const DailyRow &r : t.days) {
        QCOMPARE(r.lines.size(), 2);
        // The second line holds twice the first: the same samples count.
        QCOMPARE(r.lines[1].count, r.lines[0].count);
        if (r.lines[0].count > 0)
            QCOMPARE(r.lines[1].max, 2 * r.lines[0].max);
        QVERIFY(r.beginMs <= r.endMs);
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(r.beginMs).date(), r.date);
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(r.endMs).date(), r.date);
    }
}

void TestDaily::timeAboveAndBelow()
{
    // Hourly from 14.10. 00:00 for two days, with a day between without rows.
    auto d = steps("2024-10-14 00:00", 60, 96, 0, 26, 72);
    ChartSetup &s = d->setup;
    s.lineFlags[1] = 0; // only line 0 shown
    LineLimits limits;
    limits.hasUpper = true;
    limits.upper = 21.5; // above from 22:00 on the first day
    limits.hasLower = true;
    limits.lower = 2.5; // below until 03:00
    limits.delayMinutes = 600; // the delay does not shorten the times
    setLineLimits(s, 0, limits);
    const LineData &l = *d->lineData[0];
    const DailyTable t = dailyTable(*d, l.time[0], l.time[l.count - 1]);
    QCOMPARE(t.lines, QVector<int> { 0 });
    QCOMPARE(t.days.size(), 4);
    QVERIFY(t.anyLimits());
    const qint64 h = 3600000;
    // Below 00:00..03:00; above from 22:00, run through midnight and the silent
    // day to the last sample: the run is split at every midnight.
    QCOMPARE(t.days[0].lines[0].belowMs, 3 * h);
    QCOMPARE(t.days[0].lines[0].aboveMs, 2 * h);
    QCOMPARE(t.days[1].lines[0].aboveMs, 24 * h);
    QCOMPARE(t.days[1].lines[0].count, 2); // 00:00 and 01:00 of the 15th, then no rows
    QCOMPARE(t.days[2].lines[0].count, 0);
    QCOMPARE(t.days[2].lines[0].aboveMs, 24 * h);
    QCOMPARE(t.days[3].lines[0].aboveMs, 23 * h); // to the last sample at 23:00
    QCOMPARE(t.days[3].lines[0].belowMs, 0);
    QVERIFY(t.days[3].lines[0].limits);

    // A line without limits has no times.
    setLineLimits(s, 0, LineLimits());
    QVERIFY(!dailyTable(*d, l.time[0], l.time[l.count - 1]).anyLimits());
}

void TestDaily::cellsAndText()
{
    auto d = steps("2024-10-14 00:00", 60, 48, 0, 30, 48);
    setFieldText(d->setup.lineUnit[0], 8, QString::fromUtf8("\u00b0C"));
    setFieldText(d->setup.lineName[1], 32, QStringLiteral("a;b"));
    d->setup.lineDecimals[1] = 2;
    for (int k = 0; k < d->lineData[0]->count; ++k)
        d->lineData[0]->value[k] = 1000.25 + k;
    const LineData &l = *d->lineData[0];
    const DailyTable t = dailyTable(*d, l.time[0], l.time[l.count - 1]);
    const DailyWords words { "Date", "n", "min", "mean", "max", "above", "below" };
    const QVector<QStringList> de = dailyCells(*d, t, QLocale(QLocale::German), words);
    QCOMPARE(de.size(), 3);
    QCOMPARE(de[0],
        (QStringList { "Date", "L0 n", QString::fromUtf8("L0 min (\u00b0C)"),
            QString::fromUtf8("L0 mean (\u00b0C)"), QString::fromUtf8("L0 max (\u00b0C)"), "a;b n", "a;b min",
            "a;b mean", "a;b max" }));
    // German numbers, the line's decimals, no group separators.
    QCOMPARE(de[1].mid(0, 5), (QStringList { "14.10.2024", "24", "1000,3", "1011,8", "1023,3" }));
    QCOMPARE(de[2][1], QStringLiteral("6"));
    const QVector<QStringList> en = dailyCells(*d, t, QLocale(QLocale::English), words);
    QCOMPARE(en[1][2], QStringLiteral("1000.3"));
    QCOMPARE(en[1][6], QStringLiteral("0.00"));

    const QString tsv = dailyText(en, QLatin1Char('\t'));
    QVERIFY(tsv.startsWith(QStringLiteral("Date\tL0 n\t")));
    QCOMPARE(tsv.count(QStringLiteral("\r\n")), 3);
    const QString csv = dailyText(en, QLatin1Char(';'));
    QVERIFY(csv.contains(QStringLiteral(";\"a;b n\";")));

    // A day without samples: empty cells, not zeros.
    auto gap = steps("2024-10-14 00:00", 60, 72, 0, 24, 48);
    const LineData &g = *gap->lineData[0];
    const QVector<QStringList> cells
        = dailyCells(*gap, dailyTable(*gap, g.time[0], g.time[g.count - 1]), QLocale::c(), words);
    QCOMPARE(cells[2].mid(0, 5), (QStringList { "15.10.2024", "0", "", "", "" }));
    QCOMPARE(dailyDuration(90 * 60000 + 29999), QStringLiteral("1:30"));
    QCOMPARE(dailyDuration(25 * 3600000LL), QStringLiteral("25:00"));
}

// The window shows the cells, copies them tab-separated and writes them as a
// CSV file, whole or with an error message.
void TestDaily::window()
{
    auto d = steps("2024-10-14 00:00", 60, 48, 0);
    const LineData &l = *d->lineData[0];
    const DailyTable t = dailyTable(*d, l.time[0], l.time[l.count - 1]);
    const DailyWords words { "Date", "n", "min", "mean", "max", "above", "below" };
    DailyStatsWindowClass w;
    QVERIFY(!w.findChild<QPushButton *>("buttonCopy")->isEnabled());
    w.showTable(
        *d, t, QStringLiteral("14.10.2024 00:00 - 15.10.2024 23:00"), words, QLocale(QLocale::German));
    auto *table = w.findChild<QTableWidget *>("tableDaily");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 9);
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("15.10.2024"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("11,5"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("L0\nmin"));
    QCOMPARE(table->horizontalHeaderItem(2)->foreground().color(), QColor(QRgb(d->setup.lineColor[0])));

    w.findChild<QPushButton *>("buttonCopy")->click();
    QCOMPARE(QApplication::clipboard()->text(), dailyText(w.cells(), QLatin1Char('\t')));

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    dialogs.script.fileNames << dir.filePath("days") << dir.filePath("none/days.csv");
    w.findChild<QPushButton *>("buttonExport")->click();
    QFile csv(dir.filePath("days.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    QCOMPARE(bytes, "\xEF\xBB\xBF" + dailyText(w.cells(), QLatin1Char(';')).toUtf8());
    QVERIFY(bytes.contains("14.10.2024;24;0,0;11,5;23,0;"));
    // A folder that is not there: said, and nothing written.
    w.findChild<QPushButton *>("buttonExport")->click();
    QVERIFY(dialogs.texts().contains(QStringLiteral("Error while writing file!")));
    QVERIFY(!QFileInfo::exists(dir.filePath("none/days.csv")));

    w.clearTable();
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(w.cells().isEmpty());
}

// The document says when its visible window changes; its table is that window's.
void TestDaily::followsTheVisibleWindow()
{
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    fillMinuteLines(doc, 2, 3 * 1440, local("2024-10-14 00:00"), QStringLiteral("%"), 1);
    doc.activateLines();
    doc.resize(1000, 700);
    QSignalSpy changed(&doc, &TXChartClass::m_windowChanged);
    doc.buildChart(&doc, false);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(doc.dailyTable().days.size(), 3);
    changed.clear();
    doc.showWindow({ local("2024-10-15 06:00"), local("2024-10-15 18:00") });
    QVERIFY(changed.count() >= 1);
    const DailyTable t = doc.dailyTable();
    QCOMPARE(t.days.size(), 1);
    QCOMPARE(t.days[0].date, QDate(2024, 10, 15));
    QCOMPARE(t.days[0].lines[0].count, 721);
}

QTEST_MAIN(TestDaily)
#include "tst_daily.moc"
