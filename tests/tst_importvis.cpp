// dryMate-VIS CSV samplings.
#include "chart/txchartclass.h"
#include "import/core/drymatecsvreader.h"
#include "importfixtures.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QtTest>
#include <algorithm>
#include <ctime>

namespace
{

constexpr double M = kMissingValue;

// A VIS file: seven header lines of the exact lengths, then the sample lines.
struct VisFile {
    QByteArray line1 = "\n";
    QByteArray title = QByteArray("dryMate-VIS Halle 3").leftJustified(48, ' ');
    QByteArray serial = QByteArray("SN 0042").leftJustified(16, ' ');
    QByteArray line4 = QByteArray(83, 'x') + "\n";
    QByteArrayList parameters { "5", "25", "3", "40", "70", "1.5", "0.5", "x", "y", "0:05:00" };
    QByteArrayList names { "Datum", "Zeit", "Ti", "RHi", "AHi", "Ta", "RHa", "AHa", "Status" };
    QByteArrayList samples;
    // Both lengths count the newline, which is why bytes() pads the joined fields to one byte
    // less.
    int line5Length = 40;
    int line7Length = 192;
    QByteArray lineEnd = "\n";

    // A sample line of minute m after 01.07.2024 10:00 with the six values and the state word.
    void addSample(int minute, const QByteArrayList &values = { "21.5", "55", "8.7", "15.0", "70", "7.5" },
        const QByteArray &state = "OPTIMAL   ")
    {
        const QByteArray time = csvTime(minute);
        samples << time.left(10) + ";" + time.mid(11, 5) + ";" + values.join(';') + ";" + state;
    }

    static QByteArray padded(QByteArrayList fields, int padField, int length)
    {
        const int missing = length - fields.join(';').size();
        if (missing > 0)
            fields[padField] += QByteArray(missing, 'p');
        return fields.join(';');
    }

    QByteArray bytes() const
    {
        QByteArray b = line1 + title + "\n" + serial + "\n" + line4;
        b += padded(parameters, 7, line5Length - 1) + "\n";
        b += "line six\n";
        b += padded(names, 4, line7Length - 1) + "\n";
        for (const QByteArray &s : samples)
            b += s + "\n";
        if (lineEnd != "\n")
            b.replace("\n", lineEnd);
        return b;
    }
};

// As many sample lines as the buffers hold, all of one minute.
VisFile fullFile()
{
    VisFile vis;
    // One minute for the whole file keeps logEnd at 10:00. The copies in the list share one
    // buffer, since QByteArray copies its bytes only on a change.
    const QByteArray line = "01.07.2024;10:00;21.5;55;8.7;15.0;70;7.5;OPTIMAL   ";
    vis.samples.reserve(kMaxSamples + 1);
    for (int k = 0; k < kMaxSamples; ++k)
        vis.samples << line;
    return vis;
}
// Differs from the lines of fullFile in minute, values and state, so storing it over the last
// sample would show: the state code there would be 2 instead of 5.
const QByteArray kOneTooMany = "01.07.2024;10:01;1;1;1;1;1;1;FROST     ";

// Three samples and two lines whose date or time does not read.
VisFile unreadableDates()
{
    VisFile vis;
    vis.addSample(0);
    vis.samples << "32.07.2024;10:01;21.5;55;8.7;15.0;70;7.5;OPTIMAL   ";
    vis.samples << "01.07.2024;10:2;21.5;55;8.7;15.0;70;7.5;OPTIMAL   ";
    vis.addSample(3, { "22.0", "56", "8.8", "14.0", "71", "7.4" }, "FROST     ");
    vis.addSample(4);
    return vis;
}

} // namespace

// Qt Test runs a slot once for each row that its _data slot adds. Most tests describe a file as a
// VisFile, change something in it and pass it to read(), which writes it to the temporary folder
// and runs readDryMateCsv into a plain ChartData. wholeFile and importerDialogs go through a
// TXChartClass instead, as they also look at check boxes and dialogs.
class TestImportVis : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Gives each file its own name: vis1.csv, vis2.csv and so on. importerDialogs_data writes its
    // files before the first row runs, so a shared name would leave just the last one.
    int m_files = 0;

    QString write(const VisFile &vis)
    {
        const QString path = m_dir.path() + QStringLiteral("/vis%1.csv").arg(++m_files);
        writeFile(path, vis.bytes());
        return path;
    }
    // Returns the reader's result and leaves the data in doc. The host is local and lost on
    // return, so a test that must check what was asked needs its own host, as wholeFile has.
    TaskResult read(const VisFile &vis, ChartData &doc)
    {
        QFile f(write(vis));
        f.open(QIODevice::ReadOnly);
        ScriptedHost host;
        return readDryMateCsv(f, doc, host);
    }

private slots:
    void wholeFile();
    void headerErrors_data();
    void headerErrors();
    void titleAssembly_data();
    void titleAssembly();
    void values_data();
    void values();
    void stateWords_data();
    void stateWords();
    void intervals_data();
    void intervals();
    void localTimeWithoutDaylightSaving();
    void autumnClockChange();
    void tooManySamples();
    void unreadableDatesSkipped();
    void importerDialogs_data();
    void importerDialogs();
};

void TestImportVis::wholeFile()
{
    VisFile vis;
    vis.addSample(0);
    // The literal is split because a hex escape takes in the hex digits that follow it: in one
    // piece, \xDC would swallow the F. The byte is the Latin-1 U umlaut.
    vis.addSample(1, { "22.0", "56", "8.8", "14.0", "71", "7.4" },
        "L\xDC"
        "FTEN EIN");
    vis.addSample(2, { "22.5", "57", "8.9", "13.0", "72", "7.3" }, "ERR AUSSEN");
    const QString path = write(vis);
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ScriptedHost host;
    QVERIFY(doc.loadDryMateCsv(path, host).ok());
    QVERIFY(host.asked.isEmpty());

    const ChartSetup &s = doc.setup;
    QCOMPARE(fieldText(s.title, 128), QStringLiteral("dryMate-VIS Halle 3 - SN 0042"));
    QCOMPARE(s.lineCount, 6);
    const QStringList names { "Temperatur Innen", "rel. Feuchte Innen", "abs. Feuchte Innen",
        "Temperatur Aussen", "rel. Feuchte Aussen", "abs. Feuchte Aussen" };
    for (int j = 0; j < 6; ++j) {
        QCOMPARE(fieldText(s.lineName[j], 32), names[j]);
        QCOMPARE(doc.lineCheck[j]->text(), names[j]);
        QVERIFY(doc.lineCheck[j]->isChecked());
        QVERIFY(doc.lineCheck[j]->isEnabled());
        QCOMPARE(int(s.valueType[j]), 8);
        QCOMPARE(doc.lineData[j]->count, 3);
    }
    QVERIFY(!doc.lineCheck[6]->isEnabled());
    QCOMPARE(QByteArray(s.lineUnit[3]),
        QByteArray("\xB0"
                   "C"));
    QCOMPARE(QByteArray(s.lineUnit[5]), QByteArray("g/kg"));
    QCOMPARE(QList<int>(s.lineDecimals, s.lineDecimals + 6), (QList<int> { 1, 0, 1, 1, 0, 1 }));
    // The six lines are two groups of three, inside then outside, each with temperature, relative
    // and absolute humidity, so limits and decimals repeat after three entries.
    QCOMPARE(QList<double>(s.axisMin, s.axisMin + 6), (QList<double> { -15, 0, 0, -15, 0, 0 }));
    QCOMPARE(QList<double>(s.axisMax, s.axisMax + 6), (QList<double> { 35, 100, 20, 35, 100, 20 }));
    QCOMPARE(QList<int>(s.lineFlags, s.lineFlags + 7), (QList<int> { 7, 3, 3, 1, 1, 1, 1 }));

    QCOMPARE(doc.lineData[4]->value[2], 72.0);
    QCOMPARE(doc.lineData[0]->time[1], kJuly1Berlin10 + 60000);
    QCOMPARE(s.sampleInterval, 60);
    QCOMPARE(s.logEnd, kJuly1Berlin10 + 120000);
    QCOMPARE(s.rangeSamples, 3);
    QCOMPARE(doc.stateLog->count, 3);
    QCOMPARE(QList<int>(doc.stateLog->code, doc.stateLog->code + 3), (QList<int> { 5, 12, 9 }));

    const ParameterBlock &p = *doc.parameters;
    QCOMPARE(QList<double>({ p.minTempIn, p.maxTempIn, p.frostProtection, p.minHumidityIn, p.maxHumidityIn,
                 p.hysteresisOn, p.hysteresisOff, p.offsetTempIn }),
        (QList<double> { 5, 25, 3, 40, 70, 1.5, 0.5, 0 }));
    QCOMPARE(QList<int>({ p.controlTime, p.paramWord13, p.paramWord15, p.sdInterval }),
        (QList<int> { 1, 0, 2, 300 }));

    QCOMPARE(s.dryMateData, uint8_t(1));
    QVERIFY(s.flags & kFlagDryMate);
    QVERIFY(doc.dryMateCheck->isChecked());
    QVERIFY(!doc.dryMateCheck->isHidden());
}

void TestImportVis::headerErrors_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");

    const QString notVis = QStringLiteral("Error in CSV line 1 !\nNo dryMate-Vis sampling.");
    QTest::newRow("first line holds text") << "line1" << notVis;
    QTest::newRow("CR LF line ends") << "crlf" << notVis;
    QTest::newRow("empty file") << "empty" << notVis;
    QTest::newRow("title of 47 bytes") << "title" << QStringLiteral("Error in CSV title line 2 !");
    QTest::newRow("serial of 17 bytes") << "serial" << QStringLiteral("Error in CSV title line 3 !");
    QTest::newRow("line 4 of 83 bytes") << "line4" << QStringLiteral("Error in CSV title line 4 !");
    QTest::newRow("line 5 of 41 bytes") << "line5" << QStringLiteral("Error in CSV title line 5 !");
    QTest::newRow("line 5 of 9 fields")
        << "fields5" << QStringLiteral("Error in CSV line 5 !\nToo many columns.");
    QTest::newRow("line 7 of 191 bytes") << "line7" << QStringLiteral("Error in CSV title line 7 !");
    QTest::newRow("line 7 of 10 fields")
        << "fields7" << QStringLiteral("Error in CSV line 7 !\nToo many columns.");
    QTest::newRow("header without samples") << "nosamples" << QStringLiteral("The file holds no samples!");
}

void TestImportVis::headerErrors()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    VisFile vis;
    // Every other built file holds one good sample, so that the header change is the single reason
    // for a warning.
    if (change != "nosamples")
        vis.addSample(0);
    if (change == "line1")
        vis.line1 = "dryMate\n";
    if (change == "crlf")
        vis.lineEnd = "\r\n";
    if (change == "title")
        vis.title.chop(1);
    if (change == "serial")
        vis.serial += ' ';
    if (change == "line4")
        vis.line4 = QByteArray(82, 'x') + "\n";
    if (change == "line5")
        vis.line5Length = 41;
    // Takes out the "y", so nine fields are left. Field 7 then gets nine 'p' instead of seven and
    // the line stays at 40 bytes, so that the column check is what reports.
    if (change == "fields5")
        vis.parameters.removeAt(8);
    if (change == "line7")
        vis.line7Length = 191;
    if (change == "fields7")
        vis.names << "more";

    ChartData doc;
    // The lambda is called on the spot. bytes() writes the header lines whatever the members hold,
    // so an empty file is made here by opening one for writing, which creates it, and closing it.
    // The other branch is not evaluated in that case.
    const TaskResult r = change == "empty" ? [&] {
        QFile f(m_dir.path() + QStringLiteral("/empty.csv"));
        f.open(QIODevice::WriteOnly);
        f.close();
        f.open(QIODevice::ReadOnly);
        ScriptedHost host;
        return readDryMateCsv(f, doc, host);
    }()
                                           : read(vis, doc);
    QCOMPARE(r.kind, TaskResult::Warning);
    QCOMPARE(r.title, QStringLiteral("Trendolyx Error"));
    QCOMPARE(r.message, message);
}

void TestImportVis::titleAssembly_data()
{
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("trailing spaces of both parts removed")
        << QByteArray(40, 'A') + QByteArray(8, ' ') << QByteArray("SN 0042         ")
        << QByteArray(40, 'A') + " - SN 0042";
    QTest::newRow("full parts") << QByteArray(48, 'B') << QByteArray("0123456789ABCDEF")
                                << QByteArray(48, 'B') + " - 0123456789ABCDEF";
    // A title of spaces alone is cut down to one space, not to nothing: that space followed by " -
    // X" gives the two leading spaces expected here.
    QTest::newRow("blank title keeps its first byte")
        << QByteArray(48, ' ') << QByteArray("X               ") << QByteArray("  - X");
}

void TestImportVis::titleAssembly()
{
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, serial);
    QFETCH(QByteArray, expected);
    VisFile vis;
    vis.title = title;
    vis.serial = serial;
    vis.addSample(0);
    ChartData doc;
    QVERIFY(read(vis, doc).ok());
    QCOMPARE(QByteArray(doc.setup.title), expected);
    // The comparison above stops at the first zero byte, so the rest of the 128 bytes is checked
    // here for left-over text, such as trimmed padding.
    QVERIFY(
        std::all_of(doc.setup.title + expected.size(), doc.setup.title + 128, [](char c) { return c == 0; }));
}

// The text replaces one of the six values in the second sample. The value column is what that line
// must then hold, and missing lists the lines with a gap there, in rising order.
void TestImportVis::values_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QList<int>>("missing"); // lines missing at the sample

    QTest::newRow("spaces around") << 0 << QByteArray(" 21.5 ") << 21.5 << QList<int> {};
    QTest::newRow("space inside") << 0 << QByteArray("2 1.5") << 21.5 << QList<int> {};
    QTest::newRow("upper bound kept") << 1 << QByteArray("100") << 100.0 << QList<int> {};
    // An unreadable value is a gap of its own line; its group keeps its readings.
    QTest::newRow("absolute humidity n/a") << 2 << QByteArray("n/a") << M << QList<int> { 2 };
    QTest::newRow("temperature n/a is a gap, not 0") << 3 << QByteArray("n/a") << M << QList<int> { 3 };
    QTest::newRow("relative humidity empty") << 4 << QByteArray("") << M << QList<int> { 4 };
    // A number that reads but lies out of range makes the whole group of three a gap, unlike text
    // that does not read. The next row shows that -12 is accepted outside, so the two temperatures
    // have different limits.
    QTest::newRow("inside temperature -12") << 0 << QByteArray("-12") << M << QList<int> { 0, 1, 2 };
    QTest::newRow("outside temperature -12") << 3 << QByteArray("-12") << -12.0 << QList<int> {};
    QTest::newRow("outside absolute humidity 60") << 5 << QByteArray("60") << M << QList<int> { 3, 4, 5 };
    QTest::newRow("relative humidity 4") << 4 << QByteArray("4") << M << QList<int> { 3, 4, 5 };
}

void TestImportVis::values()
{
    QFETCH(int, line);
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QFETCH(QList<int>, missing);

    VisFile vis;
    QByteArrayList v { "21.5", "55", "8.7", "15.0", "70", "7.5" };
    vis.addSample(0);
    v[line] = text;
    vis.addSample(1, v);
    ChartData doc;
    QVERIFY(read(vis, doc).ok());
    QCOMPARE(doc.lineData[line]->value[1], value);
    QList<int> got;
    for (int j = 0; j < 6; ++j) {
        QVERIFY(!isMissingValue(doc.lineData[j]->value[0]));
        if (isMissingValue(doc.lineData[j]->value[1]))
            got << j;
    }
    QCOMPARE(got, missing);
}

// The words match as ten exact bytes, padded with spaces: "OPTIMAL" without its three spaces gives
// 0, the same code as an unknown word.
void TestImportVis::stateWords_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<int>("code");

    QTest::newRow("OPTIMAL") << QByteArray("OPTIMAL   ") << 5;
    QTest::newRow("LUEFTEN EIN") << QByteArray("L\xDC"
                                               "FTEN EIN")
                                 << 12;
    QTest::newRow("LUEFTEN AUS") << QByteArray("L\xDC"
                                               "FTEN AUS")
                                 << 6;
    QTest::newRow("FROST") << QByteArray("FROST     ") << 2;
    QTest::newRow("ZU KALT") << QByteArray("ZU KALT   ") << 3;
    QTest::newRow("ZU WARM") << QByteArray("ZU WARM   ") << 4;
    QTest::newRow("ERR INNEN") << QByteArray("ERR INNEN ") << 8;
    QTest::newRow("ERR AUSSEN") << QByteArray("ERR AUSSEN") << 9;
    QTest::newRow("without padding") << QByteArray("OPTIMAL") << 0;
    QTest::newRow("UTF-8 umlaut") << QByteArray("LÜFTEN EIN") << 0;
    QTest::newRow("unknown word") << QByteArray("STANDBY   ") << 0;
}

void TestImportVis::stateWords()
{
    QFETCH(QByteArray, word);
    QFETCH(int, code);
    VisFile vis;
    vis.addSample(0, { "21.5", "55", "8.7", "15.0", "70", "7.5" }, word);
    ChartData doc;
    QVERIFY(read(vis, doc).ok());
    QCOMPARE(doc.stateLog->count, 1);
    QCOMPARE(int(doc.stateLog->code[0]), code);
}

void TestImportVis::intervals_data()
{
    QTest::addColumn<QByteArray>("field9");
    QTest::addColumn<QList<int>>("minutes");
    QTest::addColumn<int>("sdInterval");
    QTest::addColumn<int>("sampleInterval");

    QTest::newRow("5 min reads 0") << QByteArray("5 min") << QList<int> { 0 } << 0 << 0;
    QTest::newRow("two-digit hours") << QByteArray("12:00:00") << QList<int> { 0 } << 43200 << 43200;
    QTest::newRow("24 hours is no time") << QByteArray("24:00:00") << QList<int> { 0 } << 0 << 0;
    QTest::newRow("samples a minute apart win")
        << QByteArray("0:05:00") << QList<int> { 0, 1, 5 } << 300 << 60;
    QTest::newRow("one sample keeps the card interval")
        << QByteArray("0:05:00") << QList<int> { 0 } << 300 << 300;
    QTest::newRow("same minute keeps the card interval")
        << QByteArray("0:05:00") << QList<int> { 0, 0 } << 300 << 300;
}

void TestImportVis::intervals()
{
    QFETCH(QByteArray, field9);
    QFETCH(QList<int>, minutes);
    QFETCH(int, sdInterval);
    QFETCH(int, sampleInterval);
    VisFile vis;
    vis.parameters[9] = field9;
    for (int m : minutes)
        vis.addSample(m);
    ChartData doc;
    QVERIFY(read(vis, doc).ok());
    QCOMPARE(doc.parameters->sdInterval, sdInterval);
    QCOMPARE(doc.setup.sampleInterval, sampleInterval);
    QCOMPARE(doc.lineData[0]->count, minutes.size());
}

// Checks that sample times are read in the local zone of the process, by switching it to Tokyo,
// which has no summer time. 10:00 there is 01:00 UTC.
void TestImportVis::localTimeWithoutDaylightSaving()
{
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    // The C library takes over a changed TZ at tzset(), so the call follows both changes of the
    // variable.
    tzset();
    VisFile vis;
    vis.addSample(0);
    ChartData doc;
    // The result is kept and checked after the variable is put back: a failing QVERIFY returns at
    // once and would leave the later tests on Tokyo time.
    const bool ok = read(vis, doc).ok();
    qputenv("TZ", previous);
    tzset();
    QVERIFY(ok);
    QCOMPARE(doc.lineData[0]->time[0], 1719795600000LL); // 01.07.2024 10:00 at UTC+9
}

// The hour repeated when summer time ends, sampled every 30 minutes: both passes
// in order, each half hour after the sample before.
void TestImportVis::autumnClockChange()
{
    VisFile vis;
    // The clock shows 02:00 and 02:30 twice, and nothing in the lines marks the pass; their order
    // is what tells them apart. The first 02:00 is 00:00 UTC and the second 01:00 UTC.
    for (const char *t : { "01:30", "02:00", "02:30", "02:00", "02:30", "03:00" })
        vis.samples << "27.10.2024;" + QByteArray(t) + ";21.5;55;8.7;15.0;70;7.5;OPTIMAL   ";
    ChartData doc;
    QVERIFY(read(vis, doc).ok());
    QCOMPARE(doc.lineData[0]->count, 6);
    QCOMPARE(doc.lineData[0]->time[0], 1729985400000LL); // 01:30 summer time
    for (int k = 1; k < 6; ++k)
        QCOMPARE(doc.lineData[0]->time[k] - doc.lineData[0]->time[k - 1], 1800000LL);
}

// One line more than the buffers hold gives the warning (a row of
// importerDialogs) and the first 262144 samples; exactly 262144 lines are no
// reason for it.
void TestImportVis::tooManySamples()
{
    VisFile vis = fullFile();
    {
        ChartData doc;
        const TaskResult r = read(vis, doc);
        QVERIFY(r.ok());
        QVERIFY(r.notes.isEmpty());
        QCOMPARE(doc.stateLog->count, kMaxSamples);
    }
    vis.samples << kOneTooMany;
    ChartData doc;
    const TaskResult r = read(vis, doc);
    QVERIFY(r.ok());
    // A cut-off file is still a success: the warning travels in notes while ok() stays true.
    QCOMPARE(
        r.notes, QStringList { QStringLiteral("File is containing too many data. Please contact Vestrik.") });
    QCOMPARE(doc.lineData[5]->count, kMaxSamples);
    QCOMPARE(doc.stateLog->count, kMaxSamples);
    QCOMPARE(int(doc.stateLog->code[kMaxSamples - 1]), 5);
    QCOMPARE(doc.setup.logEnd, kJuly1Berlin10);
}

// Lines whose date or time does not read are left out and counted; the
// importer says so once, after the import (a row of importerDialogs).
void TestImportVis::unreadableDatesSkipped()
{
    const VisFile vis = unreadableDates();
    ChartData doc;
    const TaskResult r = read(vis, doc);
    QVERIFY(r.ok());
    QCOMPARE(r.notes, QStringList { QStringLiteral("2 sample lines could not be read and were skipped.") });
    QCOMPARE(doc.lineData[5]->count, 3);
    QCOMPARE(doc.stateLog->count, 3);
    // The samples close up: the line of minute 3 sits at index 1 with state FROST, yet keeps its
    // own time, as the last check shows.
    QCOMPARE(int(doc.stateLog->code[1]), 2);
    QCOMPARE(doc.lineData[0]->value[1], 22.0);
    QCOMPARE(doc.lineData[0]->time[1], kJuly1Berlin10 + 3 * 60000);
}

// The import command: the file dialog, the messages after it, and what a
// successful import shows.
void TestImportVis::importerDialogs_data()
{
    addImportColumns();
    // The rows expect this path when the import is cancelled or fails, and m_dir.path(), the
    // folder of the chosen file, when it succeeds. importerDialogs must build the same path.
    const QString start = m_dir.path() + QStringLiteral("/start");
    const QString open
        = QStringLiteral("OpenFile | Open dryMate-Vis Sampling File | dryMate-Vis Sampling (*.csv *.CSV)");
    const QStringList progress { QStringLiteral("CSV dryMate-Vis Data"),
        QStringLiteral("Importing Sampling Data...") };
    const QStringList boxes { "Temperatur Innen", "rel. Feuchte Innen", "abs. Feuchte Innen",
        "Temperatur Aussen", "rel. Feuchte Aussen", "abs. Feuchte Aussen" };
    auto warning = [&open](const char *text) {
        return QStringList { open, QStringLiteral("Warning | Trendolyx Error | ") + QString::fromUtf8(text) };
    };

    QTest::newRow("cancelled") << QString() << false << false << QStringList { open } << start
                               << QStringList {} << QStringList {} << false;
    VisFile shortTitle;
    shortTitle.title.chop(1);
    QTest::newRow("title line too short")
        << write(shortTitle) << false << false << warning("Error in CSV title line 2 !") << start
        << QStringList {} << QStringList {} << false;
    VisFile one;
    one.addSample(0);
    QTest::newRow("one sample") << write(one) << false << true << QStringList { open } << m_dir.path()
                                << progress << boxes << true;
    QTest::newRow("unreadable dates") << write(unreadableDates()) << false << true
                                      << warning("2 sample lines could not be read and were skipped.")
                                      << m_dir.path() << progress << boxes << true;
    VisFile tooMany = fullFile();
    tooMany.samples << kOneTooMany;
    QTest::newRow("too many samples") << write(tooMany) << false << true
                                      << warning("File is containing too many data. Please contact Vestrik.")
                                      << m_dir.path() << progress << boxes << true;
}

void TestImportVis::importerDialogs()
{
    const QString start = m_dir.path() + QStringLiteral("/start");
    // doc gets the address of start, so start is declared first and outlives it.
    TXChartClass doc(nullptr, nullptr, &start, nullptr);
    checkImport(doc, &TXChartClass::importDryMateCsv);
}

QTEST_MAIN(TestImportVis)
#include "tst_importvis.moc"
