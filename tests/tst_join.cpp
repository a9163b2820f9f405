// Joining samplings: the widget-free join over buffers, samplings read from
// files, the project after a join, the Data menu entry, several dropped files
// and the converter with several inputs.
#include "analysis/core/joinsampling.h"
#include "app/trendolyxclass.h"
#include "chart/core/chartreduction.h"
#include "chart/core/samplingread.h"
#include "chart/txchartclass.h"
#include "import/importdialogclass.h"
#include "importfixtures.h"
#include "model/drymatestate.h"
#include "testsupport.h"
#include "ui_Trendolyx.h"

#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cstring>
#include <memory>

namespace
{

// Joins small samplings whose contents are computed by formula and checks rows, setup record and
// summary against numbers worked out in advance. The helpers below build the inputs, either
// directly in a ChartData or as CSV and log files; a value follows from its line and minute, so a
// row taken from the wrong place shows up as a wrong number. The first tests call the join itself
// with a scripted host that supplies the answers and records the questions. The later ones reach
// the same join through file reading, the document class, the main window and the converter
// process. Byte images taken before and after a call prove that a refused or cancelled join leaves
// the project as it was.
constexpr qint64 kMinute = 60000;

// rows samples a minute apart from t0 (ms), lines named as given (unit "°C"),
// value 100 * line + the minute of the sample since t0 of the whole test.
void fill(ChartData &d, const QStringList &names, qint64 t0, int rows, qint64 origin = 0)
{
    ChartSetup &s = d.setup;
    s.lineCount = names.size();
    s.sampleInterval = 60;
    for (int i = 0; i < names.size(); ++i) {
        LineData &l = *d.lineData[i];
        l.count = rows;
        for (int k = 0; k < rows; ++k) {
            l.time[k] = t0 + k * kMinute;
            l.value[k] = 100.0 * i + double(l.time[k] - origin) / kMinute;
        }
        setFieldText(s.lineName[i], 32, names[i]);
        setFieldText(s.lineUnit[i], 8, QStringLiteral("°C"));
    }
    // The log, the selected range and the view all span the same rows, the state checkConsistent
    // demands again after a join.
    s.logStart = s.rangeBegin = s.viewBegin = t0;
    s.logEnd = s.rangeEnd = s.viewEnd = t0 + (rows - 1) * kMinute;
    s.rangeSamples = rows;
}

void makeDryMate(ChartData &d, int8_t code, double maxHumidity)
{
    d.setup.dryMateData = 1;
    d.setup.flags |= kFlagDryMate;
    d.stateLog->count = d.lineData[0]->count;
    // memset suffices because a code is a single byte; each row gets the same one.
    std::memset(d.stateLog->code, code, size_t(d.stateLog->count));
    d.parameters->maxHumidityIn = maxHumidity;
}

// A fingerprint of everything a join may change.
QByteArray image(const ChartData &d)
{
    // The setup goes in as raw bytes, so a difference in any of its fields, saveTime included,
    // makes two images unequal.
    QByteArray b(reinterpret_cast<const char *>(&d.setup), sizeof d.setup);
    // Runs over all line slots, not just lineCount, so data left in a slot beyond the project's
    // lines is noticed too. Only the first count samples of a slot are taken; what lies behind
    // them does not matter.
    for (int i = 0; i < kLineCount; ++i) {
        const LineData &l = *d.lineData[i];
        b += QByteArray::number(l.count);
        b += QByteArray(reinterpret_cast<const char *>(l.time), int(sizeof(int64_t)) * l.count);
        b += QByteArray(reinterpret_cast<const char *>(l.value), int(sizeof(double)) * l.count);
    }
    // The 4 bytes are the int count at the head of the state log, followed by one byte per code.
    // This relies on the codes following the count directly in the struct.
    b += QByteArray(reinterpret_cast<const char *>(d.stateLog), 4 + d.stateLog->count);
    b += QByteArray(reinterpret_cast<const char *>(d.parameters), sizeof(ParameterBlock));
    return b;
}

// Rows in strictly rising time, every line the same times, the record spanning them.
void checkConsistent(const ChartData &d)
{
    const int n = d.lineData[0]->count;
    for (int i = 0; i < d.setup.lineCount; ++i) {
        QCOMPARE(d.lineData[i]->count, n);
        // The lines store their times separately, so a join has to insert, drop and move rows in
        // all of them alike; comparing the raw bytes catches a line left behind.
        QCOMPARE(std::memcmp(d.lineData[i]->time, d.lineData[0]->time, sizeof(int64_t) * size_t(n)), 0);
    }
    for (int k = 1; k < n; ++k)
        QVERIFY2(d.lineData[0]->time[k] > d.lineData[0]->time[k - 1], qPrintable(QString::number(k)));
    const ChartSetup &s = d.setup;
    QCOMPARE(s.logStart, d.lineData[0]->time[0]);
    QCOMPARE(s.logEnd, d.lineData[0]->time[n - 1]);
    QCOMPARE(s.rangeBegin, s.logStart);
    QCOMPARE(s.rangeEnd, s.logEnd);
    QCOMPARE(s.viewBegin, s.logStart);
    QCOMPARE(s.viewEnd, s.logEnd);
    QCOMPARE(s.rangeSamples, n);
    // The state log is only tied to the rows when the setup says there are states; otherwise its
    // count is left unchecked.
    if (s.dryMateData)
        QCOMPARE(d.stateLog->count, n);
}

QString converter()
{
    // The path is relative to the test program, not to the working directory, so the converter
    // must have been built into the tools directory beside the test's own.
    return QDir::cleanPath(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/trendolyx-convert"));
}

// A Zelmatic CSV of the lines "Temp" and "Feuchte", minutes from..to after 01.07.2024 10:00 local.
QByteArray zelmaticCsv(int from, int to)
{
    // A title line, the column header, then one row a minute with both ends included. The values
    // repeat every 7 and 5 minutes and use the same formulas as writeLog, so a CSV and a log
    // covering the same minutes hold the same numbers: minute 30 gives 22 and 60 in either.
    QByteArray csv = "Keller\nZeit;Temp;Feuchte\n";
    for (int m = from; m <= to; ++m)
        csv += csvTime(m) + ';' + QByteArray::number(20 + m % 7) + ";" + QByteArray::number(60 + m % 5)
            + '\n';
    return csv;
}

// A binary log of the same lines, minutes from..to.
void writeLog(const QString &path, int from, int to)
{
    const int n = to - from + 1;
    // The log's start is in seconds while the constant is in milliseconds, hence the division;
    // from = 30 moves it by 1800 s. Both ends of the range count, so 0 to 59 makes 60 records.
    LogFixture log("SENSORWERTE", 2, n - 1, 60, uint32_t(kJuly1Berlin10 / 1000 + from * 60));
    log.setLine(0, 7);
    log.setLine(1, 7);
    log.setName(0, "Temp");
    log.setName(1, "Feuchte");
    log.setRecordCount(n);
    for (int k = 0; k < n; ++k)
        log.setRecord(k, { uint32_t(20 + (from + k) % 7), uint32_t(60 + (from + k) % 5) });
    log.write(path);
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once per row of the _data
// slot of the same name. The tests share no members; each builds its own samplings and temporary
// files, so one can be run alone.
class TestJoin : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void lines_data();
    void lines();
    void capacity_data();
    void capacity();
    void autumnNight();
    void dryMate_data();
    void dryMate();
    void chartBreaks_data();
    void chartBreaks();
    void logWithCsv();
    void savedAndReopened();
    void appendFromMenu();
    void dropSeveral();
    void converterThreeInputs();
};

void TestJoin::rows_data()
{
    QTest::addColumn<int>("projectStart"); // minutes
    QTest::addColumn<int>("projectRows");
    QTest::addColumn<int>("appendedStart");
    QTest::addColumn<int>("appendedRows");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("overlapped");
    QTest::addColumn<int>("gapRows");
    // The project covers minutes 0 to 99 and the appended sampling 50 to 149: 50 shared minutes
    // are dropped as overlap, 50 are added, which makes 150 rows.
    QTest::newRow("overlap") << 0 << 100 << 50 << 100 << 150 << 50 << 50 << 0;
    // From minute 99 to 200 the join inserts a single row without values, however long the pause:
    // 100 + 1 + 100 = 201.
    QTest::newRow("no overlap, a gap") << 0 << 100 << 200 << 100 << 201 << 100 << 0 << 1;
    QTest::newRow("entirely before the project") << 0 << 100 << -300 << 100 << 201 << 100 << 0 << 1;
    // The project ends at minute 99 and the next sample is at 102, exactly three intervals later.
    // That distance is still no gap, so 100 + 10 rows remain without an empty one; this row pins
    // the limit from below.
    QTest::newRow("three intervals apart: no gap") << 0 << 100 << 102 << 10 << 110 << 10 << 0 << 0;
    QTest::newRow("inside the project") << 0 << 100 << 20 << 10 << 100 << 0 << 10 << 0;
    QTest::newRow("the same sampling twice") << 0 << 100 << 0 << 100 << 100 << 0 << 100 << 0;
}

void TestJoin::rows()
{
    QFETCH(int, projectStart);
    QFETCH(int, projectRows);
    QFETCH(int, appendedStart);
    QFETCH(int, appendedRows);
    QFETCH(int, total);
    QFETCH(int, added);
    QFETCH(int, overlapped);
    QFETCH(int, gapRows);
    const qint64 t0 = kJuly1Berlin10;
    ChartData project, appended, before;
    fill(project, { "A", "B" }, t0 + projectStart * kMinute, projectRows, t0);
    fill(appended, { "A", "B" }, t0 + appendedStart * kMinute, appendedRows, t0);
    // Both samplings would otherwise agree in the shared minutes and the test could not tell whose
    // row was kept. With 7777 in the first shared row, the value check further down fails if the
    // appended row wins. Where the start lies outside the project, that row is really added and
    // must keep its formula value.
    if (appendedStart >= projectStart && appendedStart < projectStart + projectRows)
        appended.lineData[1]->value[0] = 7777; // the appended row loses where the project has its time
    JoinSampling::copyData(project, before);
    ScriptedHost host;
    JoinSampling::Summary summary;
    QVERIFY(JoinSampling::join(project, appended, host, &summary).ok());
    // With equal line names and few rows there is nothing to decide, so the join must not ask.
    QVERIFY(host.asked.isEmpty());
    QCOMPARE(summary.added, added);
    QCOMPARE(summary.overlapped, overlapped);
    QCOMPARE(summary.gapRows, gapRows);
    QCOMPARE(summary.changed, added > 0);
    // If no row is new, the join must not touch the project at all, not even its setup.
    if (added == 0)
        QCOMPARE(image(project), image(before));
    QCOMPARE(project.lineData[0]->count, total);
    checkConsistent(project);
    // Every real row carries its own value; a gap row lies one interval after
    // the row before it and holds nothing.
    int gaps = 0;
    // Counts the gap rows while checking each one. Reading the row before k is fine for a gap row
    // because it lies between two samplings and so is not the first row.
    for (int k = 0; k < total; ++k) {
        const qint64 t = project.lineData[0]->time[k];
        const double v = project.lineData[1]->value[k];
        if (isMissingValue(project.lineData[0]->value[k])) {
            ++gaps;
            QVERIFY(isMissingValue(v));
            QCOMPARE(t, project.lineData[0]->time[k - 1] + kMinute);
        } else {
            QCOMPARE(v, 100.0 + double(t - t0) / kMinute);
        }
    }
    QCOMPARE(gaps, gapRows);
    const QString text = JoinSampling::summaryText(summary);
    QVERIFY2(text.contains(QString::number(overlapped)), qPrintable(text));
    QCOMPARE(text.contains(QLatin1String("breaks")), gapRows > 0);
}

void TestJoin::lines_data()
{
    QTest::addColumn<QStringList>("projectLines");
    QTest::addColumn<QStringList>("appendedLines");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("joinedLines"); // empty: refused, the project unchanged
    QTest::addColumn<QString>("asked"); // part of the question, empty: none
    QTest::addColumn<QString>("told");
    // C stands first in the appended sampling but takes the slot after the project's lines, and A
    // is matched by name although its position differs.
    QTest::newRow("a line only in the appended sampling, added")
        << QStringList { "A", "B" } << QStringList { "C", "A" } << true << QStringList { "A", "B", "C" }
        << "C (°C)"
        << "Lines added: C (°C).";
    QTest::newRow("declined") << QStringList { "A", "B" } << QStringList { "C", "A" } << false
                              << QStringList { "A", "B" } << "C (°C)"
                              << "Lines left out: C (°C).";
    QStringList sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen << QStringLiteral("L%1").arg(i);
    // L3 is common, so the join goes ahead, but with no slot free for X there is nothing to ask;
    // the summary still has to name the line left out.
    QTest::newRow("17 lines in all: no room, no question")
        << sixteen << QStringList { "L3", "X" } << true << sixteen << QString()
        << "Lines left out because a project holds 16 lines at most: X (°C).";
    // One slot is free, so only X is offered, and Y is reported as left out. The full stop in the
    // expected text shows that the list in the question ends with X.
    QTest::newRow("15 + 2 new: the one that fits is asked for")
        << QStringList(sixteen.mid(0, 15)) << QStringList { "L0", "X", "Y" } << true
        << QStringList(sixteen.mid(0, 15) << "X") << "X (°C)."
        << "Lines left out because a project holds 16 lines at most: Y (°C).";
    // Declining the only line on offer leaves nothing to append, so the join is refused instead of
    // adding rows without values.
    QTest::newRow("no common line, declined: refused")
        << QStringList { "A" } << QStringList { "Z" } << false << QStringList() << "Z (°C)"
        << "The sampling has no line of the project (lines are matched by name and unit): nothing was "
           "appended.";
}

void TestJoin::lines()
{
    QFETCH(QStringList, projectLines);
    QFETCH(QStringList, appendedLines);
    QFETCH(bool, answer);
    QFETCH(QStringList, joinedLines);
    QFETCH(QString, asked);
    QFETCH(QString, told);
    const qint64 t0 = kJuly1Berlin10;
    ChartData project, appended, before;
    fill(project, projectLines, t0, 10, t0);
    // The project covers minutes 0 to 9 and the appended sampling 5 to 14, so five rows overlap,
    // five are added and 15 result.
    fill(appended, appendedLines, t0 + 5 * kMinute, 10, t0);
    // Set on the appended sampling's first line only. If that line is new to the project, its 3
    // decimals must come along; if the project already has the line, the project's own 0 must
    // stay.
    appended.setup.lineDecimals[0] = 3;
    appended.setup.axisMax[0] = 55;
    LineLimits limits;
    limits.hasUpper = true;
    limits.upper = 30;
    setLineLimits(project.setup, 0, limits); // the project's own, kept
    // Puts leftover limits into the slot the first added line will take, to show that the line
    // does not inherit them. With 16 lines there is no such slot, hence the condition.
    if (projectLines.size() < kLineCount)
        setLineLimits(project.setup, projectLines.size(), limits); // a slot without a line: not handed on
    JoinSampling::copyData(project, before);
    ScriptedHost host({ answer });
    JoinSampling::Summary summary;
    const TaskResult r = JoinSampling::join(project, appended, host, &summary);
    QCOMPARE(host.asked.size(), asked.isEmpty() ? 0 : 1);
    if (!asked.isEmpty())
        QVERIFY2(host.asked.first().contains(asked), qPrintable(host.asked.first()));
    // A refusal has to be a warning with the reason as its message, and the project must equal its
    // copy byte for byte.
    if (joinedLines.isEmpty()) {
        QCOMPARE(r.kind, TaskResult::Warning);
        QCOMPARE(r.message, told);
        QCOMPARE(image(project), image(before));
        return;
    }
    QVERIFY(r.ok());
    QVERIFY2(
        JoinSampling::summaryText(summary).contains(told), qPrintable(JoinSampling::summaryText(summary)));
    QCOMPARE(project.setup.lineCount, joinedLines.size());
    QCOMPARE(lineLimits(project.setup, 0), limits);
    if (joinedLines.size() > projectLines.size())
        QVERIFY(!lineLimits(project.setup, projectLines.size()).any());
    for (int i = 0; i < joinedLines.size(); ++i)
        QCOMPARE(fieldText(project.setup.lineName[i], 32), joinedLines[i]);
    checkConsistent(project);
    QCOMPARE(project.lineData[0]->count, 15);
    // The project's own lines keep their settings; a project line the appended
    // sampling lacks is missing in its rows, an added line in the project's.
    for (int i = 0; i < joinedLines.size(); ++i) {
        // The position in the appended sampling, or -1 if it lacks the line. An added line at
        // position 0, such as C, brings the 3 decimals; X stands at position 1 and brings 0.
        const int from = appendedLines.indexOf(joinedLines[i]);
        const bool own = i < projectLines.size();
        if (own)
            QCOMPARE(project.setup.lineDecimals[i], uint8_t(0));
        else
            QCOMPARE(project.setup.lineDecimals[i], uint8_t(from == 0 ? 3 : 0));
        for (int k = 0; k < 15; ++k) {
            // Rows 0 to 9 are the project's and rows 10 to 14 come from the appended sampling. The
            // overlapping rows 5 to 9 stay wholly the project's: an added line is missing there
            // too, although the appended sampling has values for those minutes.
            const bool inProject = k < 10 && own;
            const bool inAppended = k >= 10 && from >= 0; // its rows 5 to 9 overlap
            QCOMPARE(!isMissingValue(project.lineData[i]->value[k]), inProject || inAppended);
        }
    }
}

void TestJoin::capacity_data()
{
    QTest::addColumn<bool>("keepNewest");
    QTest::newRow("keep the newest") << true;
    QTest::newRow("cancel") << false;
}

void TestJoin::capacity()
{
    QFETCH(bool, keepNewest);
    const qint64 t0 = kJuly1Berlin10;
    ChartData project, appended, before;
    fill(project, { "A" }, t0, 200000, t0);
    // The project ends at minute 199999 and the appended sampling starts at 200100, so 200000 + 1
    // + 100000 = 300001 rows would result. That is more than kMaxSamples, and the question must
    // state this number.
    fill(appended, { "A" }, t0 + 200100 * kMinute, 100000, t0); // a gap row between
    makeDryMate(project, DryMateState::ConditionsOk, 60);
    JoinSampling::copyData(project, before);
    ScriptedHost host({ keepNewest });
    JoinSampling::Summary summary;
    const TaskResult r = JoinSampling::join(project, appended, host, &summary);
    QCOMPARE(host.asked.size(), 1);
    QVERIFY2(host.asked.first().contains(QLatin1String("300001")), qPrintable(host.asked.first()));
    if (!keepNewest) {
        // Cancelling is the user's own decision, so the result is Silent and not a warning, and
        // the project stays unchanged.
        QCOMPARE(r.kind, TaskResult::Silent);
        QCOMPARE(image(project), image(before));
        return;
    }
    QVERIFY(r.ok());
    QCOMPARE(project.lineData[0]->count, kMaxSamples);
    // Rows are dropped from the old end only, so the count of added rows stays at the full 100000.
    QCOMPARE(summary.droppedOldest, 300001 - kMaxSamples);
    QCOMPARE(summary.added, 100000);
    checkConsistent(project);
    QCOMPARE(project.setup.logEnd, t0 + (200100 + 99999) * kMinute);
    QCOMPARE(project.setup.logStart, t0 + (300001 - kMaxSamples) * kMinute);
    QCOMPARE(project.lineData[0]->value[0], double(300001 - kMaxSamples));
    // The state codes moved with their rows.
    QCOMPARE(project.stateLog->code[0], int8_t(DryMateState::ConditionsOk));
    // The appended sampling has no states, so its rows carry NoData, while the oldest rows kept
    // still have the project's code. Codes not moved along with the dropped rows would leave the
    // wrong one at an end.
    QCOMPARE(project.stateLog->code[kMaxSamples - 1], int8_t(DryMateState::NoData));
}

void TestJoin::autumnNight()
{
    // 27.10.2024: the clocks go back from 03:00 summer time to 02:00 at 01:00 UTC.
    // The project ends in the repeated hour's second pass, the appended readout
    // started in its first pass: one sampling without gap or lost row.
    const qint64 change = QDateTime(QDate(2024, 10, 27), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
    ChartData project, appended;
    fill(project, { "A" }, change - 120 * kMinute, 150, change); // to 01:30 UTC = 02:30 winter time
    fill(appended, { "A" }, change - 30 * kMinute, 150, change); // from 02:30 summer time
    ScriptedHost host;
    JoinSampling::Summary summary;
    QVERIFY(JoinSampling::join(project, appended, host, &summary).ok());
    QCOMPARE(summary.gapRows, 0);
    // The project holds minutes -120 to 29 and the appended sampling -30 to 119: they share -30 to
    // 29, which is 60 rows, and together make 240. Comparing by local clock time would mix up the
    // two passes.
    QCOMPARE(summary.overlapped, 60);
    QCOMPARE(project.lineData[0]->count, 240);
    checkConsistent(project);
    for (int k = 0; k < 240; ++k)
        QCOMPARE(project.lineData[0]->time[k], change + (k - 120) * kMinute);

    // The same through Zelmatic CSVs in local time, whose second pass of 02:xx
    // reads as such because the file went through the first one.
    QTemporaryDir dir;
    // Writes a row every five minutes in local time without a UTC offset, so around the change
    // only the clock jumping back tells the passes apart. This needs the test to run in a time
    // zone with that change. The value column holds the true minutes from the change, independent
    // of how the time is read.
    const auto csv = [&](const QString &name, qint64 from, qint64 to) {
        QByteArray text = "Keller\nZeit;A\n";
        for (qint64 t = from; t <= to; t += 5 * kMinute)
            text += QDateTime::fromMSecsSinceEpoch(t)
                        .toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                        .toLatin1()
                + ";" + QByteArray::number((t - change) / kMinute) + "\n";
        writeFile(dir.filePath(name), text);
    };
    csv(QStringLiteral("p.csv"), change - 120 * kMinute, change + 55 * kMinute); // to 02:55 winter time
    csv(QStringLiteral("a.csv"), change - 30 * kMinute, change + 120 * kMinute); // from 02:30 summer time
    ChartData fromCsv, laterCsv;
    QVERIFY(SamplingRead::read(FileKind::ZelmaticCsv, dir.filePath("p.csv"), fromCsv, host).ok());
    QVERIFY(SamplingRead::read(FileKind::ZelmaticCsv, dir.filePath("a.csv"), laterCsv, host).ok());
    QVERIFY(JoinSampling::join(fromCsv, laterCsv, host, &summary).ok());
    QCOMPARE(summary.gapRows, 0);
    // At five-minute steps the first file has 36 rows and the second 31. They share -30 to 55,
    // which is 18 rows, so 36 + 31 - 18 = 49 remain.
    QCOMPARE(summary.overlapped, 18);
    QCOMPARE(fromCsv.lineData[0]->count, 49);
    checkConsistent(fromCsv);
    // A time read into the wrong pass would be 60 minutes away from the value in its own row.
    for (int k = 0; k < 49; ++k)
        QCOMPARE(fromCsv.lineData[0]->value[k], double((fromCsv.lineData[0]->time[k] - change) / kMinute));
}

void TestJoin::dryMate_data()
{
    QTest::addColumn<bool>("projectDryMate");
    QTest::addColumn<int>("appendedStart"); // minutes after the project's start
    QTest::addColumn<double>("maxHumidity"); // the joined parameters
    // The parameters follow the newer readout: appended after the project they become 70, appended
    // before it the project's 60 stays. A project without states takes over those of the appended
    // sampling.
    QTest::newRow("newer readout: its parameters") << true << 100 << 70.0;
    QTest::newRow("older readout: the project's parameters") << true << -100 << 60.0;
    QTest::newRow("project without states") << false << 100 << 70.0;
}

void TestJoin::dryMate()
{
    QFETCH(bool, projectDryMate);
    QFETCH(int, appendedStart);
    QFETCH(double, maxHumidity);
    const qint64 t0 = kJuly1Berlin10;
    ChartData project, appended;
    fill(project, { "A" }, t0, 50, t0);
    fill(appended, { "A" }, t0 + appendedStart * kMinute, 20, t0);
    if (projectDryMate)
        makeDryMate(project, DryMateState::ConditionsOk, 60);
    makeDryMate(appended, DryMateState::ManualOn, 70);
    ScriptedHost host;
    JoinSampling::Summary summary;
    QVERIFY(JoinSampling::join(project, appended, host, &summary).ok());
    checkConsistent(project);
    QCOMPARE(project.setup.dryMateData, uint8_t(1));
    QVERIFY(project.setup.flags & kFlagDryMate);
    QCOMPARE(project.parameters->maxHumidityIn, maxHumidity);
    QCOMPARE(summary.parametersTaken, maxHumidity == 70.0);
    const int n = project.lineData[0]->count;
    // 50 project rows, 20 appended rows and one gap row, on whichever side the appended sampling
    // lies.
    QCOMPARE(n, 71);
    for (int k = 0; k < n; ++k) {
        const qint64 t = project.lineData[0]->time[k];
        const bool gap = isMissingValue(project.lineData[0]->value[k]);
        // The gap row is ruled out first because its time alone would mislead: with a start of
        // -100 it lies at minute -80, before the project's start, yet belongs to neither sampling.
        const bool fromAppended = !gap && (appendedStart > 0 ? t >= t0 + appendedStart * kMinute : t < t0);
        const int8_t expected = gap ? DryMateState::NoData
            : fromAppended          ? DryMateState::ManualOn
            : projectDryMate        ? DryMateState::ConditionsOk
                                    : DryMateState::NoData;
        QCOMPARE(project.stateLog->code[k], expected);
    }
}

void TestJoin::chartBreaks_data()
{
    QTest::addColumn<QList<int>>("minutes"); // times of the reduced groups; negative: a missing group there
    QTest::addColumn<int>("interval");
    QTest::addColumn<QList<int>>("breaks");
    // A break is reported as the index of the missing group, here 3, when a value precedes it and
    // the next value comes much later than one interval.
    QTest::newRow("the gap row of a join") << QList<int> { 0, 1, 2, -3, 900, 901 } << 60 << QList<int> { 3 };
    // Missing groups that follow each other at the normal interval are recorded pauses without a
    // jump in time, so no break is reported.
    QTest::newRow("a sampling's own gap records")
        << QList<int> { 0, 1, -2, -3, -4, -5, 6, 7 } << 60 << QList<int> {};
    QTest::newRow("a jump without a missing row") << QList<int> { 0, 1, 900, 901 } << 60 << QList<int> {};
    QTest::newRow("no interval") << QList<int> { 0, 1, -2, 900 } << 0 << QList<int> {};
    // A missing group at the start has no value before it and one at the end none after it, so
    // there is no line to break, not even with the long jump to minute 900.
    QTest::newRow("missing at the ends") << QList<int> { -1, 2, 3, -900 } << 60 << QList<int> {};
}

void TestJoin::chartBreaks()
{
    QFETCH(QList<int>, minutes);
    QFETCH(int, interval);
    QFETCH(QList<int>, breaks);
    ChartData d;
    LineData &work = *d.workLine;
    work.count = minutes.size();
    for (int j = 0; j < minutes.size(); ++j) {
        // The sign only marks the group as missing; the time uses the absolute value. Minute 0
        // cannot be marked missing this way, as -0 is 0.
        work.time[j] = std::abs(minutes[j]) * kMinute;
        work.value[j] = minutes[j] < 0 ? kMissingValue : 1.0;
    }
    QCOMPARE(lineBreaks(work, 1, interval).toList(), breaks);
}

void TestJoin::logWithCsv()
{
    // A binary log and a Zelmatic CSV of the same lines, read as their imports read them.
    QTemporaryDir dir;
    writeLog(dir.filePath("first.LOG"), 0, 59);
    writeFile(dir.filePath("second.csv"), zelmaticCsv(30, 89));
    ChartData project, appended;
    ScriptedHost host;
    QVERIFY(SamplingRead::read(FileKind::BinaryLog, dir.filePath("first.LOG"), project, host).ok());
    QVERIFY(SamplingRead::read(FileKind::ZelmaticCsv, dir.filePath("second.csv"), appended, host).ok());
    JoinSampling::Summary summary;
    QVERIFY(JoinSampling::join(project, appended, host, &summary).ok());
    // The same host served both reads and the join, so this also shows that the two readers
    // deliver matching names and units and ask nothing themselves.
    QVERIFY(host.asked.isEmpty());
    // The log covers minutes 0 to 59 and the CSV 30 to 89: 30 shared, 30 new, 90 rows without a
    // gap.
    QCOMPARE(summary.overlapped, 30);
    QCOMPARE(summary.added, 30);
    QCOMPARE(project.setup.lineCount, 2);
    checkConsistent(project);
    for (int k = 0; k < 90; ++k) {
        QCOMPARE(project.lineData[0]->time[k], kJuly1Berlin10 + k * kMinute);
        QCOMPARE(project.lineData[0]->value[k], double(20 + k % 7));
        QCOMPARE(project.lineData[1]->value[k], double(60 + k % 5));
    }
    QCOMPARE(fieldText(project.setup.title, 128), QStringLiteral("SENSORWERTE")); // the project's title
}

void TestJoin::savedAndReopened()
{
    QTemporaryDir dir;
    writeLog(dir.filePath("a.LOG"), 0, 59);
    writeFile(dir.filePath("b.csv"), zelmaticCsv(200, 259));
    writeFile(dir.filePath("c.csv"), zelmaticCsv(100, 159));
    const QString noDir;
    TXChartClass doc(nullptr, &noDir, &noDir, nullptr);
    ScriptedDialogs dialogs;
    ScriptedHost host;
    QVERIFY(doc.loadBinaryLog(dir.filePath("a.LOG"), host).ok());
    TXChartClass::JoinReport report;
    // The later file is given first, and the flag true asks for the samplings to be joined in
    // order of time; the converter test passes false for the order given.
    QVERIFY(doc.joinSamplings({ { FileKind::ZelmaticCsv, dir.filePath("b.csv") },
                                  { FileKind::ZelmaticCsv, dir.filePath("c.csv") } },
                   true, host, &report)
                .ok());
    QVERIFY(report.changed);
    QCOMPARE(report.failedIndex, -1);
    QCOMPARE(doc.lineData[0]->count, 182); // 3 x 60 rows and two gap rows, oldest first
    checkConsistent(doc);
    QCOMPARE(doc.importDir(), dir.path());
    QVERIFY(doc.saveProjectFile(dir.filePath("joined.gpx"), host).ok());
    TXChartClass reopened(nullptr, &noDir, &noDir, nullptr);
    QVERIFY(reopened.loadProjectFile(dir.filePath("joined.gpx"), host).ok());
    // Since the image holds the setup's raw bytes, the document must keep in memory exactly the
    // record it wrote, and the file must bring back gap rows and settings unchanged.
    QCOMPARE(image(reopened), image(doc));
}

void TestJoin::appendFromMenu()
{
    QTemporaryDir dir;
    writeLog(dir.filePath("first.LOG"), 0, 59);
    writeFile(dir.filePath("second.csv"), zelmaticCsv(100, 159));
    writeFile(dir.filePath("broken.csv"), "Keller\nZeit\n");
    const QString appDir = QDir::tempPath();
    TrendolyxClass w(&appDir);
    ScriptedDialogs dialogs;
    auto *append = w.findChild<QAction *>(QStringLiteral("actionAppendSampling"));
    QVERIFY(append);
    QVERIFY(w.form()->menuExport->actions().contains(append));
    QVERIFY(!append->isEnabled());
    w.openDroppedFile(dir.filePath("first.LOG"));
    TXChartClass *doc = w.document();
    QVERIFY(doc);
    QVERIFY(append->isEnabled());
    FixedAnswerHost quiet;
    QVERIFY(doc->saveProjectFile(dir.filePath("p.gpx"), quiet).ok());
    // The document was saved directly and not through the window's own action, so the window is
    // told about the new file here. The checks of the modified flag below need it cleared first.
    w.s_projectFileChanged(&doc->m_projectFile, &doc->m_projectDir);
    QVERIFY(!w.isWindowModified());
    const QByteArray before = image(*doc);

    // Has to be called before the action is triggered: the chooser is modal and blocks trigger, so
    // the click or the reject is queued and runs inside the chooser's event loop. A null button
    // name cancels the chooser. A failing QVERIFY in here leaves only the inner function.
    const auto choose = [](const char *button) {
        QTimer::singleShot(0, [button] {
            auto *chooser = qobject_cast<ImportDialogClass *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            if (button)
                chooser->findChild<QToolButton *>(button)->click();
            else
                chooser->reject();
        });
    };
    // Cancelled in the chooser, in the file dialog, or a file that is refused: nothing changes.
    choose(nullptr);
    append->trigger();
    choose("buttonImportCSV");
    // No file name is scripted at this point, so the file dialog counts as cancelled.
    append->trigger();
    dialogs.script.fileNames << dir.filePath("broken.csv");
    choose("buttonImportCSV");
    append->trigger();
    QCOMPARE(image(*doc), before);
    QVERIFY(!w.isWindowModified());
    QCOMPARE(dialogs.script.shown.last().kind, DialogSeam::Shown::Warning);

    // Forgets the warning about the refused file, so that the last message is the one of the join
    // that follows.
    dialogs.script.shown.clear();
    dialogs.script.fileNames << dir.filePath("second.csv");
    choose("buttonImportCSV");
    append->trigger();
    QCOMPARE(w.document(), doc);
    // The log ends at minute 59 and the CSV starts at 100, so one gap row joins the 60 + 60 rows.
    QCOMPARE(doc->lineData[0]->count, 121);
    QVERIFY(w.isWindowModified());
    QCOMPARE(dialogs.script.shown.last().kind, DialogSeam::Shown::Information);
    QVERIFY2(dialogs.script.shown.last().text.startsWith(
                 QLatin1String("60 rows were added, 0 rows were already in the project.")),
        qPrintable(dialogs.script.shown.last().text));
}

void TestJoin::dropSeveral()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("late.csv"), zelmaticCsv(100, 159));
    writeLog(dir.filePath("early.LOG"), 0, 59);
    writeFile(dir.filePath("notes.txt"), "x");
    const QString appDir = QDir::tempPath();
    TrendolyxClass w(&appDir);
    ScriptedDialogs dialogs;
    // One file that cannot be joined: nothing is read, no project appears.
    w.openDroppedFiles({ dir.filePath("late.csv"), dir.filePath("notes.txt") });
    QVERIFY(!w.document());
    QVERIFY(dialogs.texts().last().contains(QLatin1String("notes.txt")));
    // Without a project: a new one, the samplings in time order.
    w.openDroppedFiles({ dir.filePath("late.csv"), dir.filePath("early.LOG") });
    TXChartClass *doc = w.document();
    QVERIFY(doc);
    QCOMPARE(doc->lineData[0]->count, 121);
    QCOMPARE(doc->lineData[0]->time[0], kJuly1Berlin10);
    QCOMPARE(fieldText(doc->setup.title, 128), QStringLiteral("SENSORWERTE")); // the oldest is the base
    QVERIFY(w.isWindowModified());
    QVERIFY(w.form()->actionSave->isEnabled());
    checkConsistent(*doc);
    // Into the open project: the same files again add nothing.
    w.openDroppedFiles({ dir.filePath("early.LOG"), dir.filePath("late.csv") });
    QCOMPARE(w.document(), doc);
    // Both files lie wholly within the project by now, so their rows overlap and the count stays
    // at 121.
    QCOMPARE(doc->lineData[0]->count, 121);
}

void TestJoin::converterThreeInputs()
{
    QTemporaryDir dir;
    writeLog(dir.filePath("a.LOG"), 0, 59);
    writeFile(dir.filePath("b.csv"), zelmaticCsv(200, 259));
    writeFile(dir.filePath("c.csv"), zelmaticCsv(100, 159));
    // Inputs come first and the output last. A converter that does not start or does not finish
    // within two minutes gives -1, which differs from both exit codes expected below.
    const auto convert = [&](const QStringList &args, QString *err = nullptr) {
        QProcess p;
        p.start(converter(), args);
        if (!p.waitForFinished(120000))
            return -1;
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    // In the order given: the third fills the span between the first two, so
    // the gap row between them stays.
    QCOMPARE(convert({ dir.filePath("a.LOG"), dir.filePath("b.csv"), dir.filePath("c.csv"),
                 dir.filePath("j.gpx") }),
        0);
    const QString noDir;
    TXChartClass doc(nullptr, &noDir, &noDir, nullptr);
    ScriptedHost host;
    QVERIFY(doc.loadProjectFile(dir.filePath("j.gpx"), host).ok());
    // Joining b first puts a gap row at minute 60; c then leaves a jump from 159 to 200 that needs
    // a second one at 160. That gives 180 + 2 rows, as many as joining in time order.
    QCOMPARE(doc.lineData[0]->count, 182);
    checkConsistent(doc);
    // The same project as the program's join.
    TXChartClass mine(nullptr, &noDir, &noDir, nullptr);
    QVERIFY(mine.loadBinaryLog(dir.filePath("a.LOG"), host).ok());
    QVERIFY(mine.joinSamplings({ { FileKind::ZelmaticCsv, dir.filePath("b.csv") },
                                   { FileKind::ZelmaticCsv, dir.filePath("c.csv") } },
                    false, host)
                .ok());
    // The two projects were not saved at the same moment, and the image covers the whole setup, so
    // the save time is aligned; everything else has to match as it is.
    mine.setup.saveTime = doc.setup.saveTime;
    QCOMPARE(image(doc), image(mine));

    // A refused input is named; nothing is written.
    writeFile(dir.filePath("bad.csv"), "Keller\nZeit\n");
    QString err;
    QCOMPARE(convert({ dir.filePath("a.LOG"), dir.filePath("bad.csv"), dir.filePath("k.gpx") }, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("error: ") + dir.filePath("bad.csv") + QStringLiteral(": ")),
        qPrintable(err));
    QVERIFY(!QFile::exists(dir.filePath("k.gpx")));
}

// Supplies main with the application object the window and dialog tests need. Because the Q_OBJECT
// class is defined in a source file, its moc output has to be included after it.
QTEST_MAIN(TestJoin)
#include "tst_join.moc"
