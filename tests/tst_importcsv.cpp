// Zelmatic CSV samplings, local time, and their text dryMate companion set.
#include "chart/core/samplingkind.h"
#include "chart/txchartclass.h"
#include "import/core/drymatecsvreader.h"
#include "import/core/importtext.h"
#include "import/core/zelmaticcsvreader.h"
#include "import/core/zelmaticcsvwriter.h"
#include "importfixtures.h"
#include "testsupport.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QRandomGenerator>
#include <QtTest>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <ctime>
#include <utility>

namespace
{

// Marks a gap in the tables of test values: the sample exists at its time, but the field gave no
// number. NaN in the expected first values says something else, namely that the line holds no
// sample at all.
constexpr double M = kMissingValue;
// One message covers every wrong number of value columns. refused_data() expects it for an empty
// file, for a heading with no named column and for 17 columns alike.
const QString kColumnsError = QStringLiteral("Error in CSV line 2 !\nToo many columns.");

// Sets the C library's time zone for the lifetime of the object.
struct TimeZone {
    // This initializer runs before the constructor body, so it captures the zone in force before
    // qputenv() replaces it.
    QByteArray previous = qgetenv("TZ");
    explicit TimeZone(const char *zone)
    {
        qputenv("TZ", zone);
        // qputenv() changes only the environment; tzset() makes the C library take the new zone
        // over. Both must happen before a time is converted.
        tzset();
    }
    ~TimeZone()
    {
        qputenv("TZ", previous);
        tzset();
    }
};

// A text recording set: 12 plausible sensor lines with samples every minute from
// 01.07.2024 10:00:00, a status file with the codes 5, 2, 4, 3, 6, 12, 11, 0,
// two parameter records and one memory card record.
struct TextSet {
    QByteArray sampling = "SENSORWERTE\n";
    QByteArray status = "STATUS LOG\nZeit;Nr;S;M;U;A\n";
    QByteArray parameters = "PARAMETER\nnames\n";
    QByteArray memoryCard = "PARAMETER SDKARTE\nnames\n";
    // Kept apart from the sampling text so that a test can replace single fields, such as
    // rows[2][4], before write() joins them with semicolons.
    QList<QByteArrayList> rows; // values of the 12 lines per sample

    TextSet()
    {
        sampling += "Zeit";
        for (int j = 0; j < 12; ++j)
            sampling += ";L" + QByteArray::number(j);
        sampling += '\n';
        for (int k = 0; k < 8; ++k)
            rows << QByteArrayList { "8.0", "20.0", "50", "8.0", "20.0", "50", "8.0", "20.0", "50", "8.0",
                "20.0", "50" };
        // One row for each expected code. With 1 and 100 in front, the third number 9, 11, 12, 18,
        // 20 or 0 must read as code 5, 2, 4, 3, 6 or 12; 1;200;0 gives 11 and 1;0;0 gives 0.
        const char *const statusRows[8] = { "1;100;9;0", "1;100;11;0", "1;100;12;0", "1;100;18;0",
            "1;100;20;0", "1;100;0;0", "1;200;0;0", "1;0;0;0" };
        // Status row k carries the same minute as sample k. The import compares the two files'
        // times, and textSetOutcomes() shifts the first status time to find the tolerance.
        for (int k = 0; k < 8; ++k)
            status += csvTime(k) + ";" + QByteArray::number(k) + ";" + statusRows[k] + "\n";
        // Both records have 17 fields, and the expected parameters come from the second one. The
        // first holds ones throughout, so a reader that stopped there would give visibly wrong
        // values.
        parameters += "x;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1\n"
                      "x;2;45.5;65;-5.5;25;3;15;1.5;0.5;-1.2;0.8;-2;3;13;14;15\n";
        // The 300 in the second field is the number expected back as sdInterval; the letters after
        // it only fill the record.
        memoryCard += "x;300;a;b;c;d;e;f;g\n";
    }
    // Writes the four files and returns the path of the first, the one an import is started with.
    // The companions differ from it only in the digit put in for %1, so the pattern must hold that
    // placeholder.
    QString write(const QString &dir, const QString &name = QStringLiteral("REC_TS0%1.csv")) const
    {
        // The rows go into a copy, so the member keeps only its two heading lines and the set can
        // be written again without doubling its samples.
        QByteArray s = sampling;
        for (int k = 0; k < rows.size(); ++k)
            s += csvTime(k) + ";" + rows[k].join(';') + "\n";
        writeFile(dir + '/' + name.arg(1), s);
        writeFile(dir + '/' + name.arg(2), status);
        writeFile(dir + '/' + name.arg(3), parameters);
        writeFile(dir + '/' + name.arg(4), memoryCard);
        return dir + '/' + name.arg(1);
    }
};

// Reads the first sample of each line in use. A line without samples still gets an entry, NaN, so
// the later entries keep their line index.
QList<double> firstValues(const ChartData &doc)
{
    QList<double> v;
    for (int j = 0; j < doc.setup.lineCount; ++j)
        v << (doc.lineData[j]->count ? doc.lineData[j]->value[0] : qQNaN());
    return v;
}

// A sampling with lines whose date does not read (three of them) before the
// first line with another field count.
QByteArray unreadableDates()
{
    // Of these eight lines the values 1, 3 and 6 survive, at minutes 0, 2 and 5. The unreadable
    // ones have day 32, no seconds and an empty date. The line with 7;8 has three fields instead
    // of two and ends the data, so the well-formed 9 behind it must not appear.
    return "T\nZeit;a\n" + csvTime(0) + ";1\n" + "32.07.2024 10:01:00;2\n" + csvTime(2) + ";3\n"
        + "01.07.2024 10:03;4\n" + ";5\n" + csvTime(5) + ";6\n" + csvTime(6) + ";7;8\n" + csvTime(7) + ";9\n";
}

// The record (but the time it was made) and every line's slots up to `beyond`
// past its samples, byte for byte.
bool sameDocument(const ChartData &a, const ChartData &b, int beyond)
{
    // The other record is const, so its copy takes over the first one's time of saving. After that
    // the raw bytes can be compared whole, and a newly added field is covered without a change
    // here.
    ChartSetup setup = b.setup;
    setup.saveTime = a.setup.saveTime;
    if (std::memcmp(&a.setup, &setup, sizeof setup) != 0)
        return false;
    for (int j = 0; j < kLineCount; ++j) {
        const LineData &x = *a.lineData[j];
        const LineData &y = *b.lineData[j];
        // With 3 samples and beyond 4096, the first 4099 slots are compared; near the end of the
        // buffers the number is clipped to kMaxSamples. Slots behind the samples count too,
        // because a read in parts could leave stray rows there.
        const size_t used = size_t(qBound(0, qMax(x.count, y.count) + beyond, kMaxSamples));
        // Comparing bytes rather than numbers tells 0.0 from -0.0 and lets equal NaN patterns
        // match, which the == operator would not do.
        if (x.count != y.count || std::memcmp(x.time, y.time, used * sizeof(int64_t)) != 0
            || std::memcmp(x.value, y.value, used * sizeof(double)) != 0)
            return false;
    }
    return true;
}

} // namespace

// Plain samplings mostly go through read(), which parses each file twice and leaves its verdict
// for cleanup(). Recording sets and dialogs go through TXChartClass, and the export tests write
// into a buffer and compare the text or read it back.
class TestImportCsv : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Gives each file of read() its own name. hostileText() rebuilds the path of the latest file
    // from this number, so it must go up only when read() writes a file.
    int m_files = 0;

    // Returns the result of the read in one part, with doc filled by it. A difference found by the
    // second read is only noted in m_partsDiffer: the QVERIFY macros leave with a plain return,
    // which a function with a result cannot use.
    TaskResult read(const QByteArray &bytes, ChartData &doc, ScriptedHost &host, char *separator = nullptr)
    {
        const QString path = m_dir.path() + QStringLiteral("/s%1.csv").arg(++m_files);
        writeFile(path, bytes);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        // Both reads start from the same 'x', so a refused file for which the reader sets no
        // separator still compares equal, while a read that sets it in one case only is noticed.
        char sep = 'x';
        const TaskResult r = readZelmaticCsv(f, doc, host, &sep, 1);
        if (separator)
            *separator = sep;
        // Every case read again in seven parts side by side gives the same document.
        QFile again(path);
        again.open(QIODevice::ReadOnly);
        ChartData parted;
        // The second read reports to a host of its own. Otherwise its progress would be added to
        // the caller's steps, which wholeFile() and tooManyLines() check exactly.
        ScriptedHost quiet;
        char partedSep = 'x';
        const TaskResult rp = readZelmaticCsv(again, parted, quiet, &partedSep, 7);
        if (rp.kind != r.kind || rp.message != r.message || rp.notes != r.notes || partedSep != sep
            || !sameDocument(doc, parted, 4096))
            m_partsDiffer = true;
        return r;
    }
    // Set by read() and cleared by cleanup(), so one differing file is enough to fail the test
    // function or data row that read it, however many others agreed.
    bool m_partsDiffer = false;

private slots:
    // Qt Test calls this after each test function and after each row of a data table, so a
    // difference is reported for the row that caused it.
    void cleanup()
    {
        // The flag is reset before the check because a failing QVERIFY2 leaves the function at
        // once. Reset afterwards, one difference would fail the following tests as well.
        const bool differ = std::exchange(m_partsDiffer, false);
        QVERIFY2(!differ, "a file read in seven parts gave another document");
    }
    void wholeFile();
    void lineRules_data();
    void lineRules();
    void refused_data();
    void refused();
    void sampleInterval_data();
    void sampleInterval();
    void localTime_data();
    void localTime();
    void tooManyLines();
    void unreadableDatesSkipped();
    void hostileText();
    void partsAlike();
    void lineReaderBufferSizes_data();
    void lineReaderBufferSizes();

    void textSet();
    void textSetOutcomes_data();
    void textSetOutcomes();
    void statusCodesCapped();

    void importerDialogs_data();
    void importerDialogs();

    void exportGolden();
    void exportRoundTrip_data();
    void exportRoundTrip();
    void exportTexts_data();
    void exportTexts();
    void exportWriteFailure();
    void exportThreadsAlike();
    void exportFieldsExact();
};

// Checks one small file through all that a read fills: texts, types, decimals, samples, axes, time
// ranges and progress. The rules for single lines have their own table in lineRules_data().
void TestImportCsv::wholeFile()
{
    ChartData doc;
    ScriptedHost host;
    QVERIFY(read("Anlage 1\n"
                 "Zeit;Temp;Feuchte\n"
                 "01.07.2024 10:00:00;21.50;55\n"
                 "01.07.2024 10:01:00;22.5;56\n"
                 "01.07.2024 10:02:00;23.0;57\n",
        doc, host)
                .ok());
    const ChartSetup &s = doc.setup;
    QCOMPARE(fieldText(s.title, 128), QStringLiteral("Anlage 1"));
    QCOMPARE(s.lineCount, 2);
    QCOMPARE(fieldText(s.lineName[1], 32), QStringLiteral("Feuchte"));
    QCOMPARE(QList<int>({ s.valueType[0], s.valueType[1], s.valueType[2] }), (QList<int> { 8, 8, 0 }));
    // The first data line decides: 21.50 gives 2 decimals although 22.5 and 23.0 follow, and 55
    // gives 0.
    QCOMPARE(QList<int>({ s.lineDecimals[0], s.lineDecimals[1] }), (QList<int> { 2, 0 }));
    QCOMPARE(doc.lineData[0]->count, 3);
    QCOMPARE(doc.lineData[1]->value[2], 57.0);
    // Sample times are milliseconds, so the third line, two minutes after the first, lies 120000
    // later. The sample interval below is in seconds.
    QCOMPARE(doc.lineData[1]->time[2], kJuly1Berlin10 + 120000);
    QCOMPARE(doc.lineData[2]->count, 0);
    QCOMPARE(s.sampleInterval, 60);
    // The values run from 21.5 to 23.0 and the axis from 21 to 24, so it reaches past the highest
    // value even when that is a whole number. The axis of an unused line stays at 0.
    QCOMPARE(QList<double>({ s.axisMin[0], s.axisMax[0] }), (QList<double> { 21, 24 }));
    QCOMPARE(QList<double>({ s.axisMin[2], s.axisMax[2] }), (QList<double> { 0, 0 }));
    // The log, the range and the view all start at the first sample and end at the last, so a
    // fresh import shows the whole file.
    QCOMPARE(QList<qint64>({ s.logStart, s.rangeBegin, s.viewBegin }),
        QVector<qint64>(3, kJuly1Berlin10).toList());
    QCOMPARE(QList<qint64>({ s.logEnd, s.rangeEnd, s.viewEnd }),
        QVector<qint64>(3, kJuly1Berlin10 + 120000).toList());
    QCOMPARE(s.rangeSamples, 3);
    // The whole sequence is compared, so a step added, dropped or reordered in the reader fails
    // here. The last step must reach the maximum, 255 of 255.
    QCOMPARE(host.steps,
        (QList<QPair<int, int>> {
            { 1, 255 }, { 16, 255 }, { 128, 255 }, { 191, 255 }, { 223, 255 }, { 255, 255 } }));
}

void TestImportCsv::lineRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("decimals");
    QTest::addColumn<QList<double>>("first"); // first value of each line; NaN: no sample
    // One number serves for all lines, since every accepted row gives each line a sample, be it a
    // gap. A 0 also tells lineRules() to expect a refusal.
    QTest::addColumn<int>("samples");

    const QByteArray t0 = csvTime(0);
    const QByteArray t1 = csvTime(1);
    const double none = qQNaN();
    // The empty names at the end are dropped, which leaves two lines and so three fields per row.
    // The separator behind the 2 makes a fourth field, and a row with another field count ends the
    // data before the first sample.
    QTest::newRow("trailing separators: dropped on names, end the data")
        << "T\nZeit;a;b;;\n" + t0 + ";1;2;\n"
        << QStringList { "a", "b" } << QList<int> { 0, 0 } << QList<double> { none, none } << 0;
    QTest::newRow("comma separates the whole file")
        << "T\nZeit,a,b\n" + t0 + ",1.5,2\n"
        << QStringList { "a", "b" } << QList<int> { 1, 0 } << QList<double> { 1.5, 2 } << 1;
    // The field 12,5 is no number here and becomes a gap, while the blank inside 1 234.5 is
    // skipped. The 2 decimals expected of the spaced 12.5 match the two characters behind its
    // point, the 5 and the blank.
    QTest::newRow("decimal comma is a gap; spaces around and inside")
        << "T\nZeit;a;b;c\n" + t0 + ";12,5; 12.5 ;1 234.5\n"
        << QStringList { "a", "b", "c" } << QList<int> { 0, 2, 1 } << QList<double> { M, 12.5, 1234.5 } << 1;
    // Only the first data line sets the decimals: the 1.123 in the second line leaves them at 2
    // and 0.
    QTest::newRow("decimals from the first data line")
        << "T\nZeit;a;b\n" + t0 + ";21.50;21\n" + t1 + ";1.123;1.123\n"
        << QStringList { "a", "b" } << QList<int> { 2, 0 } << QList<double> { 21.5, 21 } << 2;
    // Decimals come from the fields that are there, so a gets 1 from 1.5 and b, which has no
    // field, gets 0. The row has two fields instead of three and therefore gives no sample.
    QTest::newRow("short first data line: decimals 0, no data")
        << "T\nZeit;a;b\n" + t0 + ";1.5\n"
        << QStringList { "a", "b" } << QList<int> { 1, 0 } << QList<double> { none, none } << 0;
    // Under this exact title, seven names stand for six lines, so a row has seven fields with its
    // time. The second row would fit the heading, but with eight fields it ends the data after one
    // sample.
    QTest::newRow("SENSORWERTE with 7 names reads 6 lines of 7 fields")
        << "SENSORWERTE\nZeit;1;2;3;4;5;6;7\n" + t0 + ";1;2;3;4;5;6\n" + t1 + ";1;2;3;4;5;6;7\n"
        << QStringList { "1", "2", "3", "4", "5", "6" } << QVector<int>(6, 0).toList()
        << QList<double> { 1, 2, 3, 4, 5, 6 } << 1;
    // The title has one letter more, so the special case does not apply. Seven lines need eight
    // fields, and the row with seven is refused.
    QTest::newRow("7 names under another title are 7 lines")
        << "SENSORWERTEN\nZeit;1;2;3;4;5;6;7\n" + t0 + ";1;2;3;4;5;6\n"
        << QStringList { "1", "2", "3", "4", "5", "6", "7" } << QVector<int>(7, 0).toList()
        << QVector<double>(7, none).toList() << 0;
    // A carriage return left on a line would spoil the comparison with the title and count as a
    // third decimal of 6.25; six lines and 2 decimals show that it is gone.
    QTest::newRow("CR LF line ends are cut whole")
        << "SENSORWERTE\r\nZeit;1;2;3;4;5;6;7\r\n" + t0 + ";1;2;3;4;5;6.25\r\n"
        << QStringList { "1", "2", "3", "4", "5", "6" } << QList<int> { 0, 0, 0, 0, 0, 2 }
        << QList<double> { 1, 2, 3, 4, 5, 6.25 } << 1;
    // The title ends in 0x07 LF but the rows in a plain LF, so the length of the line end must be
    // found for each line. Cutting two bytes everywhere would turn 1.25 into 1.2.
    QTest::newRow("a 0x07 byte in the title cuts no data byte")
        << "T\x07\nZeit;a\n" + t0 + ";1.25\n"
        << QStringList { "a" } << QList<int> { 2 } << QList<double> { 1.25 } << 1;
    QTest::newRow("0x07 LF line ends are cut whole")
        << "SENSORWERTE\x07\nZeit;1;2;3;4;5;6;7\x07\n" + t0 + ";1;2;3;4;5;6.25\x07\n"
        << QStringList { "1", "2", "3", "4", "5", "6" } << QList<int> { 0, 0, 0, 0, 0, 2 }
        << QList<double> { 1, 2, 3, 4, 5, 6.25 } << 1;
    // A name field has 32 bytes and the last one stays zero, so 31 of the 40 letters remain. There
    // is no data line, yet the names must be filled in although the file is refused.
    QTest::newRow("long name cut to 31 bytes")
        << "T\nZeit;" + QByteArray(40, 'n') + ";b\n"
        << QStringList { QString(31, 'n'), "b" } << QList<int> { 0, 0 } << QList<double> { none, none } << 0;
    // More than the line settings can show is noise of binary floating point.
    QTest::newRow("decimals capped at what a line shows")
        << "T\nZeit;a;b\n" + t0 + ";4.9000000000000004;0.1234567\n"
        << QStringList { "a", "b" } << QList<int> { 6, 6 } << QList<double> { 4.9000000000000004, 0.1234567 }
        << 1;
    // An export's names carry the number format and the unit; a unit alone is taken too.
    QTest::newRow("format and unit in brackets after the name")
        << "T\nZeit;Temp Innen [0.0 \xb0"
           "C];Druck [mbar];Rest [0.000];Zahl [0 %];Not [a unit at all];x[y]\n"
            + t0 + ";1.2345;2.5;3;4.75;5;6\n"
        << QStringList { "Temp Innen", "Druck", "Rest", "Zahl", "Not [a unit at all]", "x[y]" }
        << QList<int> { 1, 1, 3, 0, 0, 0 } << QList<double> { 1.2345, 2.5, 3, 4.75, 5, 6 } << 1;
    // The unreadable row is left out and reading goes on, unlike a row with another field count,
    // which ends the data. Two samples therefore remain of three rows.
    QTest::newRow("a date that does not read skips its line")
        << "T\nZeit;a\n" + t0 + ";1\n32.07.2024 10:01:00;2\n" + t1 + ";3\n"
        << QStringList { "a" } << QList<int> { 0 } << QList<double> { 1 } << 2;
    QTest::newRow("last line without line feed") << "T\nZeit;a\n" + t0 + ";1.25" << QStringList { "a" }
                                                 << QList<int> { 2 } << QList<double> { 1.25 } << 1;
}

void TestImportCsv::lineRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, decimals);
    QFETCH(QList<double>, first);
    QFETCH(int, samples);

    ChartData doc;
    ScriptedHost host;
    // Without a sample the file is refused, after its names and decimals were read.
    const TaskResult r = read(file, doc, host);
    QCOMPARE(r.ok(), samples > 0);
    if (samples == 0)
        QCOMPARE(r.message, QStringLiteral("The file holds no samples!"));
    QStringList gotNames;
    QList<int> gotDecimals;
    // lineCount is checked even for a refused file: the names are in place by then, and each line
    // must report 0 samples.
    for (int j = 0; j < doc.setup.lineCount; ++j) {
        gotNames << fieldText(doc.setup.lineName[j], 32);
        gotDecimals << doc.setup.lineDecimals[j];
        QCOMPARE(doc.lineData[j]->count, samples);
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotDecimals, decimals);
    const QList<double> got = firstValues(doc);
    QCOMPARE(got.size(), first.size());
    // NaN is unequal to itself, so an expected NaN needs a test of its own; every other value must
    // match exactly.
    for (int j = 0; j < got.size(); ++j)
        QVERIFY2(qIsNaN(first[j]) ? qIsNaN(got[j]) : got[j] == first[j], qPrintable(QString::number(j)));
}

void TestImportCsv::refused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message"); // empty: accepted

    // The heading and its data row grow together, so the case with 16 columns has a fitting sample
    // and is accepted, while one more name is refused at the heading.
    QByteArray sixteen = "Zeit", sample = "01.07.2024 10:00:00";
    for (int j = 0; j < 16; ++j) {
        sixteen += ";n";
        sample += ";1";
    }
    // 31 bytes are the longest title accepted and 32 the first length refused; the two rows pin
    // the limit from both sides.
    QTest::newRow("title of 32 bytes") << QByteArray(32, 't') + "\nZeit;a\n"
                                       << QStringLiteral("Error in CSV title line 1 !");
    QTest::newRow("title of 31 bytes") << QByteArray(31, 't') + "\nZeit;a\n01.07.2024 10:00:00;1\n"
                                       << QString();
    // The empty names are dropped from the end, which leaves no value column. That is reported
    // with the same text as too many columns.
    QTest::newRow("no value column") << QByteArray("T\nZeit;;\n") << kColumnsError;
    QTest::newRow("empty file") << QByteArray() << kColumnsError;
    QTest::newRow("16 value columns") << "T\n" + sixteen + "\n" + sample + "\n" << QString();
    QTest::newRow("17 value columns") << "T\n" + sixteen + ";n\n" << kColumnsError;
    const QString noSamples = QStringLiteral("The file holds no samples!");
    QTest::newRow("column names, no sample") << QByteArray("T\nZeit;a;b\n") << noSamples;
    // The heading asks for two fields and the only row has three, so the data ends before it
    // begins. Such a file counts as empty, not as malformed.
    QTest::newRow("no sample line of the column count")
        << QByteArray("T\nZeit;a\n01.07.2024 10:00:00;1;2\n") << noSamples;
}

void TestImportCsv::refused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    ChartData doc;
    ScriptedHost host;
    const TaskResult r = read(file, doc, host);
    QCOMPARE(r.message, message);
    // The empty message in the table stands for success. A refusal is a warning with a title, not
    // a critical error.
    QCOMPARE(r.kind, message.isEmpty() ? TaskResult::Ok : TaskResult::Warning);
    if (!message.isEmpty())
        QCOMPARE(r.title, QStringLiteral("Trendolyx Error"));
}

void TestImportCsv::sampleInterval_data()
{
    QTest::addColumn<QList<int>>("minutes");
    QTest::addColumn<int>("interval");
    // A single sample has no step to measure, so the interval stays 0.
    QTest::newRow("one sample") << QList<int> { 0 } << 0;
    QTest::newRow("two samples") << QList<int> { 0, 2 } << 120;
    // The interval is the one step after the middle sample, here from minute 1 to minute 3, hence
    // 120 s. The mean would be 90 and the first step 60, so the row tells the three apart.
    QTest::newRow("step after the middle sample") << QList<int> { 0, 1, 3 } << 120;
    QTest::newRow("every 60 s") << QList<int> { 0, 1, 2, 3, 4 } << 60;
}

void TestImportCsv::sampleInterval()
{
    QFETCH(QList<int>, minutes);
    QFETCH(int, interval);
    QByteArray file = "T\nZeit;a\n";
    for (int m : minutes)
        file += csvTime(m) + ";1\n";
    ChartData doc;
    ScriptedHost host;
    QVERIFY(read(file, doc, host).ok());
    QCOMPARE(doc.setup.sampleInterval, interval);
}

void TestImportCsv::localTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArrayList>("times");
    // Seconds since 1970 in UTC; localTime() multiplies them by 1000 because samples are stored in
    // milliseconds. An expected list need not rise: in the spring hour 02:00 and 03:00 both give
    // 1711846800.
    QTest::addColumn<QList<qint64>>("seconds");

    // The same wall time has two offsets: 10:00 is 08:00 UTC in July and 09:00 UTC in January, so
    // the offset must be found for each date.
    QTest::newRow("Berlin summer and winter")
        << QByteArray("Europe/Berlin") << QByteArrayList { "01.07.2024 10:00:00", "15.01.2024 10:00:00" }
        << QList<qint64> { 1719820800, 1705309200 };
    QTest::newRow("Tokyo, no daylight saving")
        << QByteArray("Asia/Tokyo") << QByteArrayList { "01.07.2024 10:00:00", "31.03.2024 02:30:00" }
        << QList<qint64> { 1719795600, 1711819800 };
    // The hour skipped in spring reads with the offset before the change.
    QTest::newRow("Berlin across the spring change")
        << QByteArray("Europe/Berlin")
        << QByteArrayList { "31.03.2024 01:30:00", "31.03.2024 02:00:00", "31.03.2024 02:30:00",
               "31.03.2024 03:00:00", "31.03.2024 03:30:00" }
        << QList<qint64> { 1711845000, 1711846800, 1711848600, 1711846800, 1711848600 };
    // Half an hour skipped inside one hour: the hour cannot be taken as a block.
    QTest::newRow("Lord Howe half-hour change")
        << QByteArray("Australia/Lord_Howe")
        << QByteArrayList { "06.10.2024 01:45:00", "06.10.2024 02:15:00", "06.10.2024 02:45:00",
               "06.10.2024 03:15:00" }
        << QList<qint64> { 1728141300, 1728143100, 1728143100, 1728144900 };
    // The hour the clocks repeat in autumn: a second pass follows the first.
    QTest::newRow("Berlin across the autumn change")
        << QByteArray("Europe/Berlin")
        << QByteArrayList { "27.10.2024 01:30:00", "27.10.2024 02:00:00", "27.10.2024 02:30:00",
               "27.10.2024 02:00:00", "27.10.2024 02:30:00", "27.10.2024 03:00:00" }
        << QList<qint64> { 1729985400, 1729987200, 1729989000, 1729990800, 1729992600, 1729994400 };
    // Hourly, the second pass repeats the very wall time of the row before.
    QTest::newRow("Berlin hourly across the autumn change")
        << QByteArray("Europe/Berlin")
        << QByteArrayList { "27.10.2024 01:00:00", "27.10.2024 02:00:00", "27.10.2024 02:00:00",
               "27.10.2024 03:00:00", "27.10.2024 04:00:00" }
        << QList<qint64> { 1729983600, 1729987200, 1729990800, 1729994400, 1729998000 };
    // A single row out of order is read as it stands and changes no other row.
    const QByteArrayList passes = { "27.10.2024 02:00:00", "27.10.2024 02:15:00", "27.10.2024 02:30:00",
        "27.10.2024 02:45:00", "27.10.2024 02:00:00", "27.10.2024 02:15:00", "27.10.2024 02:30:00",
        "27.10.2024 02:45:00", "27.10.2024 03:00:00" };
    // The wall clock jumps from 02:45 back to 02:00 in the middle of the passes, but real time
    // goes on in steps of 900 s. Nine rows therefore run evenly from 1729987200 to 1729994400,
    // which is 03:00 after the change.
    QList<qint64> passSeconds;
    for (int k = 0; k < 9; ++k)
        passSeconds << 1729987200 + k * 900;
    // Two stray rows for the cases below: one lies after the change and reads as 1730102400, the
    // other before the repeated hour and reads as 1729980000.
    const QByteArray aDayAhead = "28.10.2024 09:00:00", aNightBack = "27.10.2024 00:00:00";
    // The 02:00 after the stray row looks like a step back, but it belongs to the first pass and
    // must not be moved on by an hour.
    QTest::newRow("Berlin autumn, a row a day ahead before the repeated hour")
        << QByteArray("Europe/Berlin")
        << QByteArrayList { "27.10.2024 01:30:00", "27.10.2024 01:45:00", aDayAhead } + passes
        << QList<qint64> { 1729985400, 1729986300, 1730102400 } + passSeconds;
    // The stray row stands exactly where the second pass begins, between 02:45 and 02:00. The step
    // back must still be recognised from the rows around it, or the second pass would read an hour
    // early.
    QTest::newRow("Berlin autumn, a row a day ahead where the clocks go back")
        << QByteArray("Europe/Berlin") << passes.mid(0, 4) + QByteArrayList { aDayAhead } + passes.mid(4)
        << passSeconds.mid(0, 4) + QList<qint64> { 1730102400 } + passSeconds.mid(4);
    // After the row from midnight, 02:30 seems to come round for the first time. It must keep the
    // offset of the second pass, which the rows before the stray one had reached.
    QTest::newRow("Berlin autumn, a row a night back in the second pass")
        << QByteArray("Europe/Berlin") << passes.mid(0, 6) + QByteArrayList { aNightBack } + passes.mid(6)
        << passSeconds.mid(0, 6) + QList<qint64> { 1729980000 } + passSeconds.mid(6);
    // Here the stray row splits the first pass. The 02:30 after it still belongs to that pass, and
    // only the later return to 02:00 starts the second.
    QTest::newRow("Berlin autumn, a row a day ahead in the first pass")
        << QByteArray("Europe/Berlin") << passes.mid(0, 2) + QByteArrayList { aDayAhead } + passes.mid(2)
        << passSeconds.mid(0, 2) + QList<qint64> { 1730102400 } + passSeconds.mid(2);
    // With no step back in the file nothing marks a second pass, so 02:30 is read with summer
    // time, as 1729989000.
    QTest::newRow("Berlin, one pass through the repeated hour")
        << QByteArray("Europe/Berlin")
        << QByteArrayList { "27.10.2024 01:30:00", "27.10.2024 02:30:00", "27.10.2024 03:30:00" }
        << QList<qint64> { 1729985400, 1729989000, 1729996200 };
    // Outside a clock change a step back of one hour is kept as it stands, so the second sample
    // lies 3600 s before the first.
    QTest::newRow("Berlin, a step back that is no clock change")
        << QByteArray("Europe/Berlin") << QByteArrayList { "01.07.2024 12:00:00", "01.07.2024 11:00:00" }
        << QList<qint64> { 1719828000, 1719824400 };
}

void TestImportCsv::localTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArrayList, times);
    QFETCH(QList<qint64>, seconds);

    // The zone must be set before read(), which converts the wall times. As a local object it is
    // put back even when a check below leaves the function early.
    const TimeZone tz(zone.constData());
    QByteArray file = "T\nZeit;a\n";
    for (const QByteArray &t : times)
        file += t + ";1\n";
    ChartData doc;
    ScriptedHost host;
    QVERIFY(read(file, doc, host).ok());
    QCOMPARE(doc.lineData[0]->count, times.size());
    for (int k = 0; k < times.size(); ++k)
        QCOMPARE(doc.lineData[0]->time[k], seconds[k] * 1000);
}

// The buffers hold 262144 samples; the rest of a longer file is left out.
void TestImportCsv::tooManyLines()
{
    QByteArray file = "T\nZeit;a\n";
    const QByteArray line = csvTime(0) + ";1\n";
    file.reserve(file.size() + line.size() * (kMaxSamples + 1));
    // The loop runs to kMaxSamples inclusive and so writes one line more than the buffers hold.
    // The last line alone must be left out, and the file is still accepted.
    for (int k = 0; k <= kMaxSamples; ++k)
        file += line;
    ChartData doc;
    ScriptedHost host;
    QVERIFY(read(file, doc, host).ok());
    QCOMPARE(doc.lineData[0]->count, kMaxSamples);
    QCOMPARE(doc.setup.rangeSamples, kMaxSamples);
    QCOMPARE(host.steps.size(), 5); // not a step per line
    QCOMPARE(host.steps.last(), qMakePair(255, 255));
}

// Byte soup made of the characters the formats care about, through both CSV
// readers: they refuse or read, and stay inside their buffers.
void TestImportCsv::hostileText()
{
    // Separators, points and line feeds appear several times so that the random text breaks into
    // many short fields and lines instead of a few long ones.
    static const char alphabet[] = "0123456789..;;;,, :\n\n\r\x07\xDC-+eSENSORWERTE";
    // The fixed seed gives the same texts on every run, so a failing round can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 120; ++round) {
        QByteArray bytes;
        const int size = random.bounded(400);
        for (int i = 0; i < size; ++i)
            bytes += alphabet[random.bounded(int(sizeof alphabet))]; // the terminating NUL too
        // Random text seldom has a usable heading, so every third round gets one with a complete
        // date. This carries the random bytes into the code that reads data lines.
        if (round % 3 == 0)
            bytes.prepend("SENSORWERTE\nZeit;1;2;3;4;5;6;7\n01.07.2024 10:00:00;");
        ChartData doc;
        ScriptedHost host;
        const TaskResult r = read(bytes, doc, host);
        if (r.ok()) {
            QVERIFY(doc.setup.lineCount >= 1 && doc.setup.lineCount <= kLineCount);
            // The last byte of the title and of each name must be zero after a successful read;
            // otherwise code that treats these fields as C strings would run past them.
            QCOMPARE(doc.setup.title[127], '\0');
            for (int j = 0; j < kLineCount; ++j)
                QCOMPARE(doc.setup.lineName[j][31], '\0');
        }
        // m_files still holds the number that read() just used, so this opens the same bytes for
        // the other reader.
        QFile f(m_dir.path() + QStringLiteral("/s%1.csv").arg(m_files));
        QVERIFY(f.open(QIODevice::ReadOnly));
        ChartData vis;
        readDryMateCsv(f, vis, host);
        QVERIFY(vis.stateLog->count >= 0 && vis.stateLog->count <= kMaxSamples);
    }
}

// Lines whose date does not read are left out and counted; the data still ends
// at the first line with another field count. The importer says so once (a
// row of importerDialogs).
// Random samplings read in 2 to 16 parts give the document of one part, every
// slot compared: damaged dates and spaced numbers near part boundaries, CR LF
// and 0x07 LF ends, the data ending early, the repeated autumn hour (hourly and
// every 15 minutes) and files without a last line end.
void TestImportCsv::partsAlike()
{
    QRandomGenerator rng(29);
    // The times count in UTC and become local only when written out. That way the hour repeated in
    // autumn appears twice in the text while t itself moves on evenly.
    const QDateTime autumn(QDate(2024, 10, 26), QTime(23, 0), Qt::UTC);
    for (int round = 0; round < 40; ++round) {
        const int n = 1 + int(rng.bounded(16));
        QByteArray text = "Anlage\nZeit";
        for (int j = 0; j < n; ++j)
            text += ";L" + QByteArray::number(j);
        text += rng.bounded(4) == 0 ? "\r\n" : "\n";
        // Steps of one minute, a quarter of an hour and an hour. The hourly one matters most in
        // autumn, where two neighbouring rows then carry the same wall time.
        const int step = QList<int> { 60, 900, 3600 }[int(rng.bounded(3))];
        QDateTime t = round % 2 ? autumn : QDateTime(QDate(2024, 7, 1), QTime(8, 0), Qt::UTC);
        const int rows = 1 + int(rng.bounded(400));
        for (int k = 0; k < rows; ++k, t = t.addSecs(step)) {
            // Draws what happens to this row out of 100: 0 to 3 spoil the date, 5 puts blanks into
            // the numbers, 6 may add a field, 7 and 8 change the line end. The other numbers leave
            // the row plain.
            const int kind = int(rng.bounded(100));
            QByteArray line = t.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")).toLatin1();
            // A day in the nineties exists in no month, so the date fails while the length of the
            // line and its field count stay as they were.
            if (kind < 4)
                line[0] = '9'; // a date that does not read
            for (int j = 0; j < n; ++j) {
                const int v = int(rng.bounded(20000)) - 10000;
                // The number with blanks reads as 12.5, since blanks within a field are skipped.
                // The other values lie between -100.00 and 99.99.
                line += ';' + (kind == 5 ? QByteArray(" 1 2.5") : QByteArray::number(v / 100.0, 'f', 2));
            }
            if (kind == 6 && round % 5 == 0)
                line += ";extra"; // another field count ends the data
            text += line + (kind == 7 ? "\r\n" : kind == 8 ? "\x07\n" : "\n");
        }
        // Removes only the line feed. If the last row ended in CR LF or 0x07 LF, its first end
        // byte is left standing at the end of the file.
        if (rng.bounded(3) == 0)
            text.chop(1);
        const QString path = m_dir.path() + QStringLiteral("/parts%1.csv").arg(round);
        writeFile(path, text);
        ChartData whole;
        ScriptedHost host;
        char sep;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const TaskResult r = readZelmaticCsv(f, whole, host, &sep, 1);
        // A file can have as little as one row, so 16 parts also covers files with fewer rows than
        // parts.
        for (const int parts : { 2, 3, 16 }) {
            ChartData parted;
            QFile g(path);
            g.open(QIODevice::ReadOnly);
            const TaskResult rp = readZelmaticCsv(g, parted, host, &sep, parts);
            QCOMPARE(rp.kind, r.kind);
            QCOMPARE(rp.notes, r.notes);
            QVERIFY2(sameDocument(whole, parted, kMaxSamples),
                qPrintable(QStringLiteral("round %1, %2 parts").arg(round).arg(parts)));
        }
    }
}

void TestImportCsv::unreadableDatesSkipped()
{
    const QByteArray file = unreadableDates();
    ChartData doc;
    ScriptedHost host;
    const TaskResult r = read(file, doc, host);
    QVERIFY(r.ok());
    // The skipped lines are counted into a single note, while the result itself stays a success.
    QCOMPARE(r.notes, QStringList { QStringLiteral("3 sample lines could not be read and were skipped.") });
    QCOMPARE(doc.lineData[0]->count, 3);
    QCOMPARE(QList<double>(doc.lineData[0]->value, doc.lineData[0]->value + 3), (QList<double> { 1, 3, 6 }));
    QCOMPARE(doc.lineData[0]->time[2], kJuly1Berlin10 + 5 * 60000);
    // The end of the log is the last accepted sample at minute 5, not one of the later rows behind
    // the end of the data.
    QCOMPARE(doc.setup.logEnd, kJuly1Berlin10 + 5 * 60000);
}

// The reader's first buffer is sized from the file: every line comes back
// whole whether the file ends just below, at or above a buffer size, with or
// without a last line end, and from a device whose size is unknown.
void TestImportCsv::lineReaderBufferSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("sequential");
    // The sizes lie just below, at and above 4096 and 8192 bytes, with one beyond a mebibyte. Size
    // 0 must give no line at all rather than one empty line.
    for (const int size : { 0, 1, 4095, 4096, 4097, 8191, 8192, 70000, (1 << 20) + 5 })
        for (const bool sequential : { false, true })
            QTest::addRow("%d bytes%s", size, sequential ? ", sequential" : "") << size << sequential;
}

void TestImportCsv::lineReaderBufferSizes()
{
    QFETCH(int, size);
    QFETCH(bool, sequential);
    // Lines of growing length (some far longer than 4 KiB), cut at size, so that
    // the last line may lack its line end.
    QByteArray text;
    // The lengths run 0, 3, 12, 39, 120, 363, 1092, 3279, 9840 and so on. The first line is a bare
    // line feed, and the later ones outgrow one buffer size after the other.
    for (int n = 0; text.size() < size; n = (n + 1) * 3)
        text += QByteArray(n, char('a' + n % 26)) + '\n';
    text.truncate(size);
    QList<QByteArray> expected;
    // Builds the expected lines with their line feeds included. What remains after the last line
    // feed counts as a line of its own, and nothing is added when the text ends in one.
    for (int from = 0; from < text.size();) {
        const int end = text.indexOf('\n', from);
        const int to = end < 0 ? text.size() : end + 1;
        expected << text.mid(from, to - from);
        from = to;
    }

    // A device that only hands its bytes out in order, like a pipe.
    class Pipe : public QIODevice
    {
    public:
        explicit Pipe(const QByteArray &bytes)
            : m_bytes(bytes)
        {
        }
        // A sequential device has no known total size, so the reader cannot fit its first buffer
        // to the file and has to grow it as it goes.
        bool isSequential() const override { return true; }

    protected:
        // Hands out at most what is left and returns 0 once all bytes are gone, so the reader must
        // find the end from the reads alone.
        qint64 readData(char *data, qint64 max) override
        {
            const qint64 n = qMin<qint64>(max, m_bytes.size() - m_at);
            std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
            m_at += n;
            return n;
        }
        qint64 writeData(const char *, qint64) override { return -1; }

    private:
        QByteArray m_bytes;
        qint64 m_at = 0;
    };
    // The buffer works on text itself and not on a copy, so text must stay alive and unchanged
    // while the device is in use. Pipe keeps its own array.
    std::unique_ptr<QIODevice> device(
        sequential ? static_cast<QIODevice *>(new Pipe(text)) : new QBuffer(&text));
    QVERIFY(device->open(QIODevice::ReadOnly));
    ImportText::LineReader reader(*device);
    QList<QByteArray> lines;
    char *line = nullptr;
    // next() returns the length of the line and a value of 0 or less at the end. Each line is
    // copied into a QByteArray before the next call, because line is only a pointer set by the
    // reader.
    for (int n; (n = reader.next(line)) > 0;)
        lines << QByteArray(line, n);
    QCOMPARE(lines.size(), expected.size());
    QVERIFY(lines == expected);
}

void TestImportCsv::textSet()
{
    QTemporaryDir dir;
    TextSet set;
    set.rows[1][7] = "-20"; // zone I temperature: kept after a text set
    set.rows[2][0] = "60"; // outside absolute humidity: outside group missing ...
    set.rows[2][4] = "-12"; // ... and the inside group, tested at the same sample
    set.rows[3][0] = "n/a"; // line 0 missing: the sample is not tested
    set.rows[3][4] = "-12";
    set.rows[4][10] = "n/a"; // a gap fails no test: zone II keeps its other readings
    const QString path = set.write(dir.path());
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    // The one scripted answer is for the question whether to load the companion files; true
    // accepts them.
    ScriptedHost host({ true });
    QVERIFY(doc.loadZelmaticCsv(path, host).ok());
    QCOMPARE(host.asked, QStringList { kCompanionQuestion });

    QCOMPARE(doc.stateLog->count, 8);
    QCOMPARE(
        QList<int>(doc.stateLog->code, doc.stateLog->code + 8), (QList<int> { 5, 2, 4, 3, 6, 12, 11, 0 }));
    const ParameterBlock &p = *doc.parameters;
    // The expected numbers are those of the second parameter record in TextSet. The 15 of that
    // record is missing here because it is the control time, checked below among the whole
    // numbers.
    QCOMPARE(QList<double>({ p.minHumidityIn, p.maxHumidityIn, p.minTempIn, p.maxTempIn, p.frostProtection,
                 p.hysteresisOn, p.hysteresisOff, p.offsetTempIn, p.offsetTempOut, p.offsetHumidityIn,
                 p.offsetHumidityOut }),
        QList<double>({ 45.5, 65, -5.5, 25, 3, 1.5, 0.5, -1.2, 0.8, -2, 3 }));
    QCOMPARE(QList<int>({ p.controlTime, p.paramWord13, p.paramWord14, p.paramWord15, p.sdInterval }),
        QList<int>({ 15, 13, 14, 15, 300 }));
    QCOMPARE(doc.setup.dryMateData, uint8_t(1));
    QVERIFY(doc.dryMateCheck->isChecked());
    // The sampling calls this line L7, so loading the set replaces the heading's names with fixed
    // ones. The line also starts out hidden, as the next check shows.
    QCOMPARE(fieldText(doc.setup.lineName[7], 32), QStringLiteral("Temp Innen Zone I"));
    QVERIFY(!doc.lineCheck[7]->isChecked());

    // Lists the lines that hold a gap at sample k, so each check below sees both the lines that
    // had to be cleared and those that had to be kept.
    auto missingAt = [&](int k) {
        QList<int> lines;
        for (int j = 0; j < 12; ++j)
            if (isMissingValue(doc.lineData[j]->value[k]))
                lines << j;
        return lines;
    };
    QCOMPARE(missingAt(1), QList<int> {});
    QCOMPARE(doc.lineData[7]->value[1], -20.0);
    QCOMPARE(missingAt(2), (QList<int> { 0, 1, 2, 3, 4, 5 }));
    QCOMPARE(missingAt(3), QList<int> { 0 });
    QCOMPARE(missingAt(4), QList<int> { 10 });
    QCOMPARE(doc.importDir(), dir.path());
}

void TestImportCsv::textSetOutcomes_data()
{
    // A keyword that textSetOutcomes() turns into one change of an otherwise good set. A new row
    // needs its branch there as well, or it would test the unchanged set.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("message"); // empty: the import succeeds
    // Tells whether the companions' data arrives. It can be false although the import succeeds,
    // since a sampling can also be loaded on its own.
    QTest::addColumn<bool>("loaded");

    // With the question declined the sampling is still imported, but codes, parameters and the
    // memory card interval stay at 0.
    QTest::newRow("declined") << "no" << true << QString() << false;
    QTest::newRow("status of another kind") << "kind" << true << kCompanionError << false;
    // Samples come every 60 s, so the first status time may be off by 30 s; the next row shows
    // that 31 s is too much.
    QTest::newRow("status half an interval off") << "30s" << true << QString() << true;
    QTest::newRow("status more than half an interval off") << "31s" << true << kCompanionError << false;
    QTest::newRow("status time does not read") << "baddate" << true << kCompanionError << false;
    // An odd parameter record is no error: the set still loads, and only the parameters keep their
    // zeros.
    QTest::newRow("parameter line 3 of another length") << "params" << true << QString() << true;
    // The question must not appear here, so the presence of the companions has to be settled
    // before the user is asked.
    QTest::newRow("memory card file missing") << "nocard" << false << QString() << false;
    QTest::newRow("file name without TS01") << "name" << false << QString() << false;
    // The folder's name also contains the text that is exchanged to find the companions. The
    // change must touch only the file name, or they would be sought in a folder that does not
    // exist.
    QTest::newRow("folder named TS01") << "folder" << true << QString() << true;
    QTest::newRow("CR LF files") << "crlf" << true << QString() << true;
    QTest::newRow("0x07 LF line ends") << "bell" << true << QString() << true;
    QTest::newRow("all in lower case") << "lower" << true << QString() << true;
    QTest::newRow("companions in another case") << "othercase" << true << QString() << true;
}

void TestImportCsv::textSetOutcomes()
{
    QFETCH(QString, change);
    QFETCH(bool, asked);
    QFETCH(QString, message);
    QFETCH(bool, loaded);

    QTemporaryDir temp;
    QString dir = temp.path();
    TextSet set;
    QString pattern = QStringLiteral("REC_TS0%1.csv");
    if (change == "kind")
        set.status.replace("STATUS LOG", "STATUS");
    // The first time occurs once in the status text, so only its first row changes. The last
    // variant drops the seconds, which makes the time unreadable.
    if (change == "30s" || change == "31s" || change == "baddate")
        set.status.replace(csvTime(0),
            change == "30s"       ? "01.07.2024 10:00:30"
                : change == "31s" ? "01.07.2024 10:00:31"
                                  : "01.07.2024 10:00");
    if (change == "params")
        set.parameters = "PARAMETER\nnames\nx;1;2\nx;2;45.5;65;-5.5;25;3;15;1.5;0.5;-1.2;0.8;-2;3;13;14;15\n";
    if (change == "name")
        pattern = QStringLiteral("REC_%1.csv");
    if (change == "folder") {
        QDir(dir).mkdir(QStringLiteral("TS01data"));
        dir += QStringLiteral("/TS01data");
    }
    // This changes the three companions and the heading of the sampling. write() adds the sample
    // rows afterwards with a plain line feed, so the sampling itself has mixed line ends.
    if (change == "crlf") {
        for (QByteArray *b : { &set.sampling, &set.status, &set.parameters, &set.memoryCard })
            b->replace("\n", "\r\n");
    }
    if (change == "bell") {
        for (QByteArray *b : { &set.sampling, &set.status, &set.parameters, &set.memoryCard })
            b->replace("\n", "\x07\n");
    }
    if (change == "lower" || change == "othercase")
        pattern = QStringLiteral("log_ts0%1.csv");
    const QString path = set.write(dir, pattern);
    // Only the companions are renamed, for example log_ts02.csv to LOG_Ts02.CSV, while the path
    // handed to the import keeps its lower case. They must be found although neither stem nor
    // ending matches in case.
    if (change == "othercase")
        for (int i = 2; i <= 4; ++i)
            QVERIFY(QFile::rename(dir + '/' + pattern.arg(i), dir + QStringLiteral("/LOG_Ts0%1.CSV").arg(i)));
    if (change == "nocard")
        QFile::remove(dir + QStringLiteral("/REC_TS04.csv"));

    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ScriptedHost host({ change != "no" });
    const TaskResult r = doc.loadZelmaticCsv(path, host);
    QCOMPARE(host.asked, asked ? QStringList { kCompanionQuestion } : QStringList {});
    QCOMPARE(r.message, message);
    // A refused import ends the test here; what the document holds after a failure is not checked.
    if (!message.isEmpty())
        return;
    QCOMPARE(doc.setup.dryMateData, uint8_t(loaded));
    QCOMPARE(doc.stateLog->count, loaded ? 8 : 0);
    QCOMPARE(doc.parameters->sdInterval, loaded ? 300 : 0);
    QCOMPARE(doc.parameters->maxTempIn, change == "params" || !loaded ? 0.0 : 25.0);
    QCOMPARE(doc.importDir(), dir);
}

// A status file longer than the state log keeps its first 262144 codes.
void TestImportCsv::statusCodesCapped()
{
    QTemporaryDir dir;
    TextSet set;
    // This combination, 1;200;0, stands for code 11, the same as in the seventh row of TextSet. A
    // code other than 0 shows below that the last slot was really filled.
    const QByteArray row = csvTime(0) + ";0;1;200;0;0\n";
    set.status = "STATUS LOG\nZeit;Nr;S;M;U;A\n";
    set.status.reserve(set.status.size() + row.size() * (kMaxSamples + 2));
    // Two rows more than the log can hold are written, and the import must still succeed.
    for (int k = 0; k < kMaxSamples + 2; ++k)
        set.status += row;
    const QString path = set.write(dir.path());
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ScriptedHost host({ true });
    QVERIFY(doc.loadZelmaticCsv(path, host).ok());
    QCOMPARE(doc.stateLog->count, kMaxSamples);
    QCOMPARE(int(doc.stateLog->code[kMaxSamples - 1]), 11);
}

// The import command: the file dialog, the messages after it, and what a
// successful import shows.
void TestImportCsv::importerDialogs_data()
{
    addImportColumns();
    // importerDialogs() builds the same path and hands it to the document as the starting folder.
    // The two must stay alike, since a cancelled or failed import is expected to leave it
    // unchanged.
    const QString start = m_dir.path() + QStringLiteral("/start");
    const QString open
        = QStringLiteral("OpenFile | Open Zelmatic Sampling File | Zelmatic Sampling (*.csv *.CSV)");
    // The progress texts are expected only where an import succeeds; the cancelled and the failed
    // row expect none.
    const QStringList progress { QStringLiteral("CSV Zelmatic Data"),
        QStringLiteral("Importing Sampling Data...") };

    // The empty path stands for a closed dialog. Nothing may follow it: no message, no progress,
    // no lines and no new folder.
    QTest::newRow("cancelled") << QString() << false << false << QStringList { open } << start
                               << QStringList {} << QStringList {} << false;

    // A companion error ends the whole import.
    const QString broken = m_dir.path() + QStringLiteral("/broken");
    // The folder must exist before set.write() puts its files there.
    QDir().mkpath(broken);
    TextSet set;
    set.status.replace("STATUS LOG", "STATUS");
    // The order of the entries matters: the file dialog, then the question, then the warning. The
    // folder stays at its start although a file was chosen.
    QTest::newRow("companion error") << set.write(broken) << true << false
                                     << QStringList { open,
                                            QStringLiteral("Question | Trendolyx | ") + kCompanionQuestion,
                                            QStringLiteral("Warning | Trendolyx Error | ") + kCompanionError }
                                     << start << QStringList {} << QStringList {} << false;

    const QString plain = m_dir.path() + QStringLiteral("/plain.csv");
    writeFile(plain, "Keller\nZeit;Temp\n" + csvTime(0) + ";4.5\n");
    // The file name has no TS01, so no question about companions comes up. After the success the
    // import folder moves to the one of the chosen file.
    QTest::newRow("plain sampling") << plain << false << true << QStringList { open } << m_dir.path()
                                    << progress << QStringList { "Temp" } << false;

    const QString unreadable = m_dir.path() + QStringLiteral("/unreadable.csv");
    writeFile(unreadable, unreadableDates());
    QTest::newRow("unreadable dates")
        << unreadable << false << true
        << QStringList { open,
               QStringLiteral(
                   "Warning | Trendolyx Error | 3 sample lines could not be read and were skipped.") }
        << m_dir.path() << progress << QStringList { "a" } << false;
}

void TestImportCsv::importerDialogs()
{
    const QString start = m_dir.path() + QStringLiteral("/start");
    // The document receives the address of start, so start is declared first and outlives it.
    TXChartClass doc(nullptr, nullptr, &start, nullptr);
    checkImport(doc, &TXChartClass::importZelmaticCsv);
}

// A document with the given line names; line j holds values[j] at one sample per
// minute from 01.07.2024 10:00:00 (kJuly1Berlin10).
static void fillDoc(ChartData &doc, const QByteArray &title, const QByteArrayList &names,
    const QList<QList<double>> &values, const QList<int> &decimals)
{
    ChartSetup &s = doc.setup;
    std::memset(s.title, 0, sizeof s.title);
    // At most 127 bytes are copied into the cleared field, which leaves a zero at the end however
    // long the title is.
    std::memcpy(s.title, title.constData(), size_t(qMin(title.size(), 127)));
    s.lineCount = names.size();
    for (int j = 0; j < names.size(); ++j) {
        std::memset(s.lineName[j], 0, 32);
        std::memcpy(s.lineName[j], names[j].constData(), size_t(qMin(names[j].size(), 31)));
        // value() gives 0 for an index past the end, so a test may pass a short or empty list of
        // decimals.
        s.lineDecimals[j] = uint8_t(decimals.value(j));
        LineData &l = *doc.lineData[j];
        l.count = values[j].size();
        for (int k = 0; k < l.count; ++k) {
            l.time[k] = kJuly1Berlin10 + k * 60000LL;
            l.value[k] = values[j][k];
        }
    }
}

// Exports into memory and returns the bytes. A failure, or progress that does not end at 255 of
// 255, comes back as text beginning with "failed:", so the caller's comparison shows the reason.
static QByteArray exported(const ChartData &doc, qint64 begin, qint64 end)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ScriptedHost host;
    const TaskResult r = writeZelmaticCsv(buffer, doc, exportLines(doc.setup), begin, end, host);
    if (!r.ok() || host.steps.isEmpty() || host.steps.last() != qMakePair(255, 255))
        return "failed: " + r.message.toUtf8();
    return buffer.data();
}

void TestImportCsv::exportGolden()
{
    // Displayed lines only, the window's bounds included, each value exact with
    // at least its line's decimals, an empty field for a gap.
    ChartData doc;
    // The literals are split after a hexadecimal escape because a following e or C would be read
    // as one more digit of it.
    fillDoc(doc, "Anlage 1",
        { "Temp", "Versteckt", "Feuchte",
            "Au\xdf"
            "en" },
        { { 21.5, 22.5, -3.254, 7 }, { 1, 2, 3, 4 }, { 55, M, 57.6, 58 }, { 1, 2, 1013.25, 9 } },
        { 2, 1, 0, 1 });
    // Hides the second line, so its name and its values must be missing from every row of the
    // export.
    doc.setup.lineFlags[1] &= ~kLineShown;
    setFieldText(doc.setup.lineUnit[0], 8, QStringLiteral("\u00b0C"));
    setFieldText(doc.setup.lineUnit[2], 8, QStringLiteral("%"));
    QCOMPARE(exportLines(doc.setup), (QVector<int> { 0, 2, 3 }));
    // The window runs from minute 1 to minute 2 and keeps both bounds, so the first and the last
    // of the four samples fall away. 22.5 is padded to 22.50 and the gap is an empty field, while
    // -3.254 and 57.6 keep more digits than their lines show.
    QCOMPARE(exported(doc, kJuly1Berlin10 + 60000, kJuly1Berlin10 + 120000),
        QByteArray("Anlage 1\n"
                   "Datum/Zeit;Temp [0.00 \xb0"
                   "C];Feuchte [0 %];Au\xdf"
                   "en [0.0]\n"
                   "01.07.2024 10:01:00;22.50;;2.0\n"
                   "01.07.2024 10:02:00;-3.254;57.6;1013.25\n"));

    // Nothing displayed (a record from elsewhere): every line in use goes out.
    for (int j = 0; j < 4; ++j)
        doc.setup.lineFlags[j] &= ~kLineShown;
    QCOMPARE(exportLines(doc.setup), (QVector<int> { 0, 1, 2, 3 }));
}

// Rows formatted side by side are the same file as rows formatted in one go:
// many chunks, rows outside the window, gaps, lines shorter than line 0, odd
// values, the clocks changing.
void TestImportCsv::exportThreadsAlike()
{
    ChartData doc;
    const int rows = 70000;
    QRandomGenerator rng(11);
    QList<QList<double>> values;
    for (int j = 0; j < 5; ++j) {
        QList<double> v;
        // The fourth line gets only half the samples, so from row 35000 on its fields have no
        // value to write although the other lines go on.
        for (int k = 0; k < (j == 3 ? rows / 2 : rows); ++k) {
            const int kind = int(rng.bounded(20));
            v << (kind == 0     ? M
                    : kind == 1 ? rng.generateDouble() * 1e300
                    : kind == 2 ? -rng.generateDouble()
                                : std::round(rng.generateDouble() * 4000) / 10);
        }
        values << v;
    }
    fillDoc(doc, "Threads", { "A", "B", "C", "D", "E" }, values, { 2, 0, 1, 3, 0 });
    // Half-hour steps from an autumn night on, through the clock changes of
    // four years, and a few rows far outside the window.
    const qint64 first = QDateTime(QDate(2024, 10, 26), QTime(20, 0)).toMSecsSinceEpoch();
    int inside = 0;
    for (int k = 0; k < rows; ++k) {
        // Rows 5000, 14001 and so on get time 0 and fall out in the middle of the window. The rows
        // to write are therefore no unbroken run, and each chunk has to test its own times.
        const qint64 t = k % 9001 == 5000 ? 0 : first + k * 1800000LL;
        for (int j = 0; j < 5; ++j)
            doc.lineData[j]->time[k] = t;
        // Counts the rows the export must hold. Apart from the stray ones the times rise with k,
        // so the window can be expressed by the row numbers 150 to rows - 1000, both included.
        inside += k >= 150 && k <= rows - 1000 && t != 0;
    }
    // Neither bound row is a stray one: 150 and 69000 leave 150 and 5993 when divided by 9001, not
    // 5000.
    const qint64 begin = doc.lineData[0]->time[150];
    const qint64 end = doc.lineData[0]->time[rows - 1000];
    QByteArray one;
    // The run with one thread has to come first, because the others are compared with its bytes.
    for (int threads : { 1, 2, 7 }) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ScriptedHost host;
        QVERIFY(writeZelmaticCsv(buffer, doc, exportLines(doc.setup), begin, end, host, threads).ok());
        if (threads == 1) {
            one = buffer.data();
            // Title and column names make two lines, and each row adds one line feed. This ensures
            // that the reference itself is complete before the other runs are measured against it.
            QCOMPARE(one.count('\n'), 2 + inside);
        } else {
            QVERIFY2(buffer.data() == one, qPrintable(QStringLiteral("%1 threads").arg(threads)));
        }
    }
}

// Every field is the shortest text that reads back as the value, padded to
// the line's decimals, and every time the local time, whatever the value's
// size and however many decimals the line has: checked against the plain
// formatting for values of every kind over a century of clock changes.
void TestImportCsv::exportFieldsExact()
{
    ChartData doc;
    const int rows = 12000;
    QRandomGenerator rng(23);
    // Awkward cases picked by hand: both zeros, the values around 2 to the power of 50, decimals
    // such as 2.675 that binary cannot hold exactly, the smallest and largest doubles, and the
    // gap.
    const double special[] = { 0.0, -0.0, 0.1 + 0.2, 1e15, 1125899906842623.0, 1125899906842624.0,
        -1125899906842625.0, 4.35, 2.675, 1e-7, -1e-7, 5e-324, DBL_MAX, -DBL_MAX, DBL_MIN, 0.5, -0.5, 9.995,
        99.995, 123456.789, 1.0 / 3, 2.0 / 3, 1e22, 1e23, 7.0, -7.0, M };
    QList<QList<double>> values;
    QByteArrayList names;
    QList<int> decimals;
    for (int j = 0; j < kLineCount; ++j) {
        QList<double> v;
        for (int k = 0; k < rows; ++k) {
            const int kind = int(rng.bounded(6));
            const double scale = std::pow(10.0, int(rng.bounded(31)) - 15);
            // The kinds mix hand-picked values, magnitudes from 1e-15 to 1e15, numbers that fit
            // their line's decimals or some other count, and values one step above a two-decimal
            // number, which need many digits.
            v << (kind == 0     ? special[rng.bounded(int(sizeof special / sizeof special[0]))]
                    : kind == 1 ? (rng.generateDouble() - 0.5) * scale
                    : kind == 2 ? double(qint64(rng.bounded(2000000)) - 1000000) / std::pow(10.0, j)
                    : kind == 3
                    ? double(qint64(rng.bounded(2000000)) - 1000000) / std::pow(10.0, rng.bounded(16))
                    : kind == 4 ? std::round(rng.generateDouble() * 4000) / 10
                                : std::nextafter(std::round(rng.generateDouble() * 400) / 100, 1e9));
        }
        values << v;
        names << "L" + QByteArray::number(j);
        // Line j shows j decimals, so every width from 0 up to kLineCount - 1 is padded at least
        // once.
        decimals << j;
    }
    fillDoc(doc, "Exact", names, values, decimals);
    // Times from 1970 to 2100 in random steps, through every change of the clocks.
    qint64 t = 0;
    for (int k = 0; k < rows; ++k) {
        // Each step is a random time below 8 days plus up to 999 ms. The milliseconds do not
        // appear in the file, so the export must cut them off just as the expected text does.
        t += qint64(rng.bounded(8 * 86400)) * 1000 + qint64(rng.bounded(1000));
        for (int j = 0; j < kLineCount; ++j)
            doc.lineData[j]->time[k] = t;
    }
    const QList<QByteArray> lines = exported(doc, INT64_MIN, INT64_MAX).split('\n');
    // Two heading lines and the rows, plus the empty piece that split() returns behind the last
    // line feed.
    QCOMPARE(lines.size(), rows + 3);
    for (int k = 0; k < rows; ++k) {
        const QList<QByteArray> fields = lines[k + 2].split(';');
        QCOMPARE(fields.size(), kLineCount + 1);
        QCOMPARE(QString::fromLatin1(fields[0]),
            QDateTime::fromMSecsSinceEpoch(doc.lineData[0]->time[k])
                .toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        for (int j = 0; j < kLineCount; ++j) {
            const double v = values[j][k];
            QByteArray expected;
            if (!isMissingValue(v)) {
                char text[512];
                // Without a precision, to_chars() gives the shortest fixed text that reads back as
                // the same double. 512 bytes suffice even for DBL_MAX with its 309 digits and for
                // 5e-324 with 324 decimals. No zero is written at the end, so the length comes
                // from r.ptr.
                const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
                expected = QByteArray(text, int(r.ptr - text));
                const int dot = expected.indexOf('.');
                if (dot < 0 && j > 0)
                    expected += '.';
                const int have = dot < 0 ? 0 : expected.size() - dot - 1;
                expected += QByteArray(qMax(0, j - have), '0');
            }
            QVERIFY2(fields[j + 1] == expected,
                qPrintable(QStringLiteral("row %1 line %2: %3 for %4")
                               .arg(k)
                               .arg(j)
                               .arg(QString::fromLatin1(fields[j + 1]), QString::fromLatin1(expected))));
        }
    }
}

void TestImportCsv::exportRoundTrip_data()
{
    QTest::addColumn<QDateTime>("start");
    // Both nights start at local midnight, and 20 samples every 20 minutes reach 6 hours and 20
    // minutes further, well past a change of the clocks in the small hours.
    QTest::newRow("night summer time begins") << QDateTime(QDate(2024, 3, 31), QTime(0, 0));
    QTest::newRow("night summer time ends") << QDateTime(QDate(2024, 10, 27), QTime(0, 0));
}

void TestImportCsv::exportRoundTrip()
{
    QFETCH(QDateTime, start);
    // Every 20 minutes over a night the clocks change, with gaps and decimals;
    // values with more digits than their line shows, and the awkward ones of binary
    // floating point, read back exactly.
    ChartData doc;
    const int n = 20;
    const double odd[]
        = { 6.96, 0.1 + 0.2, 1e-7, 1.5e20, -0.0, 123456789.123, 5e-324, 1.7976931348623157e308 };
    QList<double> a, b, c;
    for (int k = 0; k < n; ++k) {
        a << (k % 7 == 3 ? M : -20.0 + k * 1.37);
        b << (k == n - 1 ? M : 1000.0 / (k + 1));
        // The second round through the list flips the signs, so both -0.0 and 0.0 occur and must
        // come back with their own sign.
        c << odd[k % 8] * (k < 8 ? 1 : -1);
    }
    fillDoc(doc, "Wintergarten", { "Temp Innen", "Feuchte", "Rest" }, { a, b, c }, { 2, 3, 1 });
    setFieldText(doc.setup.lineUnit[0], 8, QStringLiteral("\u00b0C"));
    setFieldText(doc.setup.lineUnit[1], 8, QStringLiteral("g/kg[x]")); // brackets would end the name early
    const qint64 t0 = start.toMSecsSinceEpoch();
    // Replaces the times from fillDoc(). The steps are even in real time, so on the autumn night
    // the file shows the repeated hour twice, and reading it must separate the two passes again.
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < n; ++k)
            doc.lineData[j]->time[k] = t0 + k * 1200000LL;

    const QString path = m_dir.path() + QStringLiteral("/export.csv");
    writeFile(path, exported(doc, t0, t0 + n * 1200000LL));
    ChartData back;
    ScriptedHost host;
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    char sep = 0;
    QVERIFY(readZelmaticCsv(f, back, host, &sep).ok());
    QCOMPARE(sep, ';');
    QCOMPARE(back.setup.lineCount, 3);
    QCOMPARE(fieldText(back.setup.lineName[0], 32), QStringLiteral("Temp Innen"));
    QCOMPARE(fieldText(back.setup.lineName[1], 32), QStringLiteral("Feuchte"));
    QCOMPARE(int(back.setup.lineDecimals[0]), 2);
    // The count comes from the format written in brackets after the name, so line and export agree
    // on 3 decimals.
    QCOMPARE(int(back.setup.lineDecimals[1]), 3);
    // Every line its own decimals, though its first value needs more digits.
    QCOMPARE(int(back.setup.lineDecimals[2]), 1);
    QCOMPARE(fieldText(back.setup.lineUnit[0], 8), QStringLiteral("\u00b0C"));
    // The export drops the brackets inside the unit, since a closing one would end the bracketed
    // part too soon. What is left reads back as g/kgx.
    QCOMPARE(fieldText(back.setup.lineUnit[1], 8), QStringLiteral("g/kgx"));
    QCOMPARE(fieldText(back.setup.lineUnit[2], 8), QString());
    QCOMPARE(fieldText(back.setup.lineName[2], 32), QStringLiteral("Rest"));
    for (int j = 0; j < 3; ++j) {
        QCOMPARE(back.lineData[j]->count, n);
        for (int k = 0; k < n; ++k) {
            QCOMPARE(back.lineData[j]->time[k], doc.lineData[j]->time[k]);
            const double v = doc.lineData[j]->value[k], w = back.lineData[j]->value[k];
            // Values are compared by their bytes, because == would accept 0.0 for -0.0. A gap only
            // has to come back as a gap.
            QVERIFY2(isMissingValue(v) ? isMissingValue(w) : std::memcmp(&v, &w, sizeof v) == 0,
                qPrintable(QStringLiteral("line %1 sample %2: %3 read back as %4")
                               .arg(j)
                               .arg(k)
                               .arg(v, 0, 'g', 17)
                               .arg(w, 0, 'g', 17)));
        }
    }
}

void TestImportCsv::exportTexts_data()
{
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QString>("titleBack");
    QTest::addColumn<QStringList>("namesBack");
    // The reader refuses a title of 32 bytes, so the export must shorten it to 31 for the file to
    // be read again.
    QTest::newRow("long title cut to what the reader takes")
        << QByteArray(60, 'T') << QByteArrayList { "A" } << QString(31, 'T') << QStringList { "A" };
    // A bell byte in the title line would make the reader cut two bytes from every line.
    QTest::newRow("control bytes left out") << QByteArray("Kel\x07ler\r") << QByteArrayList { "A\tB", "C" }
                                            << "Keller" << QStringList { "AB", "C" };
    // A semicolon inside a name would add a column, so it goes out as a comma. The file still
    // counts as separated by semicolons when it is read.
    QTest::newRow("separators inside names")
        << QByteArray("x") << QByteArrayList { "a;b", "c" } << "x" << QStringList { "a,b", "c" };
    // Trailing empty names would be dropped by the reader, shifting every column.
    QTest::newRow("empty names numbered") << QByteArray("x") << QByteArrayList { "A", "", " " } << "x"
                                          << QStringList { "A", "Line 2", "Line 3" };
    // The sensor title would tie the file to a recording set and drop its seventh column.
    QTest::newRow("sensor title of a recording set")
        << QByteArray("SENSORWERTE") << QByteArrayList { "1", "2", "3", "4", "5", "6", "7" }
        << "SENSORWERTE Export" << QStringList { "1", "2", "3", "4", "5", "6", "7" };
    // An empty first line would make the file a dryMate-VIS one.
    QTest::newRow("empty title") << QByteArray() << QByteArrayList { "A" } << " " << QStringList { "A" };
    // Once the control bytes are removed nothing is left, so this title must be handled like an
    // empty one and not written as a blank line end.
    QTest::newRow("title of control bytes only")
        << QByteArray("\r\t") << QByteArrayList { "A" } << " " << QStringList { "A" };
}

void TestImportCsv::exportTexts()
{
    QFETCH(QByteArray, title);
    QFETCH(QByteArrayList, names);
    QFETCH(QString, titleBack);
    QFETCH(QStringList, namesBack);
    ChartData doc;
    QList<QList<double>> values;
    for (int j = 0; j < names.size(); ++j)
        values << QList<double> { 1.0, 2.0 };
    fillDoc(doc, title, names, values, {});
    ChartData back;
    ScriptedHost host;
    const QByteArray csv = exported(doc, 0, kJuly1Berlin10 + 60000);
    // Dropped or converted without a format, the file is taken for what it is.
    const DropAction drop = dropAction(QStringLiteral("/x/export.csv"), false, csv.left(kKindHeadSize));
    QCOMPARE(int(drop.kind), int(DropAction::Import));
    QCOMPARE(int(drop.format), int(FileKind::ZelmaticCsv));
    // This goes through read(), so each exported file is also read in seven parts.
    QVERIFY(read(csv, back, host).ok());
    QCOMPARE(fieldText(back.setup.title, 128), titleBack);
    QStringList got;
    for (int j = 0; j < back.setup.lineCount; ++j)
        got << fieldText(back.setup.lineName[j], 32);
    QCOMPARE(got, namesBack);
    // Two samples show that the rows kept the column count of the heading; a shifted or extra
    // column would have ended the data at the first row.
    QCOMPARE(back.lineData[0]->count, 2);
}

void TestImportCsv::exportWriteFailure()
{
    ChartData doc;
    fillDoc(doc, "x", { "A" }, { { 1.0, 2.0 } }, {});
    QBuffer readOnly;
    // A buffer opened only for reading refuses every write, which stands in for a failing disk
    // without needing one.
    readOnly.open(QIODevice::ReadOnly);
    ScriptedHost host;
    const TaskResult r = writeZelmaticCsv(readOnly, doc, { 0 }, 0, kJuly1Berlin10 + 60000, host);
    // A failed write is reported as critical, unlike the refusals of the reader, which are
    // warnings.
    QCOMPARE(int(r.kind), int(TaskResult::Critical));
    QCOMPARE(r.message, QStringLiteral("Error while writing file!"));
}

// Supplies main() with an application object, which must exist before the check boxes of
// TXChartClass can be created. The moc file is included below because the class with Q_OBJECT is
// defined in this source and not in a header.
QTEST_MAIN(TestImportCsv)
#include "tst_importcsv.moc"
