// Binary Zelmatic sampling logs and their binary dryMate companion set.
#include "chart/txchartclass.h"
#include "import/core/binarylogreader.h"
#include "import/core/drymate.h"
#include "import/core/drymatecompanions.h"
#include "importfixtures.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRandomGenerator>
#include <QtTest>
#include <cfloat>
#include <climits>

namespace
{

// The logs store their start in whole seconds, while chart times are compared in milliseconds. The
// LL factor makes the product 64 bits wide; in 32 bits it would overflow.
constexpr uint32_t kFirst = 1719820800; // 01.07.2024 08:00:00 UTC
constexpr qint64 kFirstMs = kFirst * 1000LL;
// Stands for a missing sample in the expected lists. ringOrder() finds it with ==, so the constant
// has to be a number that equals itself, which a NaN does not.
constexpr double M = kMissingValue;
const QString kHeaderBroken = QStringLiteral("Zelmatic sampling seems to be broken (header)!");
const QString kOverflowQuestion = QStringLiteral("Try to fix Climnova firmware overflow bug?");

// The ring holds 32-bit words, and lines of type 8 take the word's bits as a float, so the bits
// are copied and the number is not converted: 21.5f becomes 0x41AC0000. A cast would give the
// integer 21, which reads back as a tiny fraction.
uint32_t floatWord(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

// Copies just the first count entries, so comparing the result with an expected list checks the
// number of samples as well as their values.
QList<double> values(const LineData &line)
{
    QList<double> v;
    for (int k = 0; k < line.count; ++k)
        v << line.value[k];
    return v;
}

// A recording set: 12 plausible sensor lines over 8 records, a status log whose
// slots give the codes 5, 2, 4, 3, 6, 12, 11, 0, two parameter records and two
// memory card records.
struct BinarySet {
    // The third argument is the last slot index, so 7 gives a ring of eight slots. The four logs
    // share one interval and one start, which puts the status log in line with the sampling until
    // a test moves it.
    LogFixture sampling { "SENSORWERTE", 12, 7, 60, kFirst };
    LogFixture status { "STATUS LOG", 5, 7, 60, kFirst };
    LogFixture parameters { "PARAMETER", 16, 1, 60, kFirst };
    LogFixture memoryCard { "PARAMETER SDKARTE", 1, 1, 60, kFirst };

    BinarySet()
    {
        sampling.setRecordCount(8);
        // The words repeat in groups of three lines: 8 for absolute humidity, 20 for temperature,
        // 50 for relative humidity. They lie inside the ranges of the plausibility filter, so a
        // value that goes missing in a test comes from what that test changed.
        for (int j = 0; j < 12; ++j) {
            sampling.setLine(j, 8, 1);
            for (int s = 0; s < 8; ++s)
                sampling.setWord(s, j, floatWord(j % 3 == 0 ? 8.0f : j % 3 == 1 ? 20.0f : 50.0f));
        }
        status.setRecordCount(8);
        // Words 1 to 4 of a record are the scheduler, mode, sub-state and alarm that
        // DryMate::statusCode() takes. The first six records have mode 100 and differ in the
        // sub-state; mode 200 then gives code 11 and mode 0 gives code 0.
        const QList<QList<uint32_t>> records
            = { { 0, 1, 100, 9, 0 }, { 0, 1, 100, 11, 0 }, { 0, 1, 100, 12, 0 }, { 0, 1, 100, 18, 0 },
                  { 0, 1, 100, 20, 0 }, { 0, 1, 100, 0, 0 }, { 0, 1, 200, 0, 0 }, { 0, 1, 0, 0, 0 } };
        for (int s = 0; s < 8; ++s)
            status.setRecord(s, records[s]);
        parameters.setRecordCount(2);
        // The first parameter record is filled with ones, so companionSetup() would notice if the
        // import took it in place of the last one.
        for (int j = 0; j < 16; ++j)
            parameters.setWord(0, j, 1);
        // Scaled integers, with different divisors by field: 9000 is read as 45 % humidity (by
        // 200), 2500 as 25 degrees (by 100), 1500 as a hysteresis of 1.5 (by 1000). Negative
        // settings are stored as wrapped unsigned words and have to be read as signed, so
        // uint32_t(-550) gives -5.5.
        parameters.setRecord(1,
            { 0, 9000, 13000, uint32_t(-550), 2500, 300, 15, 1500, 500, uint32_t(-120), 80, uint32_t(-400),
                600, 13, 14, 15 });
        memoryCard.setRecordCount(2);
        // Again two records of which the last counts: 5 turns into an interval of 300, where the
        // first record would give 600.
        memoryCard.setWord(0, 0, 10);
        memoryCard.setWord(1, 0, 5);
    }
    // Writes the set; returns the sampling's path.
    QString write(const QString &dir, const QString &name = QStringLiteral("CN_SA_0%1.LOG")) const
    {
        // The number put into the name tells the files apart: 1 is the sampling, 2 the status log,
        // 3 the parameters, 4 the memory card. The import looks for the companions beside the
        // sampling by this pattern, so the four belong in one directory.
        sampling.write(dir + '/' + name.arg(1));
        status.write(dir + '/' + name.arg(2));
        parameters.write(dir + '/' + name.arg(3));
        memoryCard.write(dir + '/' + name.arg(4));
        return dir + '/' + name.arg(1);
    }
};

} // namespace

// Tests the import at three depths: readBinaryLog() filling a plain ChartData,
// TXChartClass::loadBinaryLog() with the companion files, and the menu command with its dialogs.
// Logs are built in memory with LogFixture, written to a temporary directory and read back. A
// ScriptedHost gets the answers to the questions beforehand and records the questions in asked and
// the progress in steps, so the tests can check both along with the data.
class TestImportBinary : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the paths handed out, so freshPath() does not return the same name twice and one data
    // row cannot read the file of another.
    int m_files = 0;

    QString freshPath() { return m_dir.path() + QStringLiteral("/log%1.LOG").arg(++m_files); }

    // Goes through a real file because readBinaryLog() takes an open QFile. The repair flag always
    // has somewhere to go, and is passed on when the caller supplied a pointer for it.
    TaskResult read(const QByteArray &bytes, ChartData &doc, ScriptedHost &host, bool *repaired = nullptr)
    {
        const QString path = freshPath();
        writeFile(path, bytes);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        bool r = false;
        const TaskResult result = readBinaryLog(f, doc, host, &r);
        if (repaired)
            *repaired = r;
        return result;
    }

private slots:
    void ringOrder_data();
    void ringOrder();
    void valueTypes_data();
    void valueTypes();
    void axisRange_data();
    void axisRange();
    void shortDataArea_data();
    void shortDataArea();
    void refusedHeaders_data();
    void refusedHeaders();
    void sixteenColumnsAndFields();
    void recordCountClippedToCapacity();
    void hostileHeaders();

    void statusRule_data();
    void statusRule();
    void statusAlignment_data();
    void statusAlignment();
    void companionSetup();
    void companionSetDeclinedOrIncomplete_data();
    void companionSetDeclinedOrIncomplete();
    void brokenCompanion_data();
    void brokenCompanion();
    void overflowRepairReachesCompanions_data();
    void overflowRepairReachesCompanions();
    void zeroIntervalAlignment_data();
    void zeroIntervalAlignment();
    void plausibilityFilter();
    void plausibilityBounds_data();
    void plausibilityBounds();
    void filterLeavesShortSamplingAlone();

    void importerDialogs_data();
    void importerDialogs();
};

// Two columns, four slots; slot s holds 100 + s and 200 + s.
void TestImportBinary::ringOrder_data()
{
    // oldest is the slot where reading begins and records the stored record counter. A gapSlot of
    // -1 means that no gap is written.
    QTest::addColumn<int>("oldest");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("gapSlot");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<int>("startShift"); // intervals before the stored start

    QTest::newRow("oldest slot 0") << 0 << 3 << -1 << false << false << QList<double> { 100, 101, 102 } << 0;
    // With as many records as slots, the oldest one may sit anywhere: reading starts at slot 2,
    // goes on to slot 3 and wraps to slots 0 and 1.
    QTest::newRow("full ring wraps, no question")
        << 2 << 4 << -1 << false << false << QList<double> { 102, 103, 100, 101 } << 0;
    // A counter of 1 with the oldest slot at 2 does not fit a ring of four that has not filled up
    // yet. The repair adds the two slots before it, so three records are read from slot 0, and the
    // first lies two intervals before the stored start.
    QTest::newRow("overflow repaired")
        << 2 << 1 << -1 << true << true << QList<double> { 100, 101, 102 } << 2;
    // With the repair refused the header is taken at its word: one record, read from slot 2, at
    // the stored start time.
    QTest::newRow("overflow declined") << 2 << 1 << -1 << false << true << QList<double> { 102 } << 0;
    QTest::newRow("gap record") << 0 << 4 << 1 << false << false << QList<double> { 100, M, 102, 103 } << 0;
}

void TestImportBinary::ringOrder()
{
    QFETCH(int, oldest);
    QFETCH(int, records);
    QFETCH(int, gapSlot);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(QList<double>, expected);
    QFETCH(int, startShift);

    LogFixture log("SENSORWERTE", 2, 3, 60, kFirst);
    log.setLine(0, 7);
    log.setLine(1, 7);
    for (int s = 0; s < 4; ++s)
        log.setRecord(s, { uint32_t(100 + s), uint32_t(200 + s) });
    // The gap word goes into the first column alone, yet the check of the second line below
    // expects a missing value there too: a gap in column 0 makes the whole record a gap.
    if (gapSlot >= 0)
        log.setWord(gapSlot, 0, BinaryLog::kGapWord);
    log.setOldestSlot(oldest);
    log.setRecordCount(records);

    ChartData doc;
    ScriptedHost host({ answer });
    bool repaired = false;
    QVERIFY(read(log.bytes(), doc, host, &repaired).ok());
    QCOMPARE(host.asked, asked ? QStringList { kOverflowQuestion } : QStringList {});
    // The flag has to be true just when the question came up and was accepted, because the
    // companion import uses it to decide whether to repair the status log as well.
    QCOMPARE(repaired, asked && answer);
    QCOMPARE(values(*doc.lineData[0]), expected);
    for (int k = 0; k < expected.size(); ++k) {
        QCOMPARE(doc.lineData[1]->value[k], expected[k] == M ? M : expected[k] + 100);
        // Sample times count from the stored start minus the repaired slots. In the repaired row
        // the samples lie at -2, -1 and 0 minutes, so the record that was at the stored start
        // keeps its time.
        QCOMPARE(doc.lineData[0]->time[k], kFirstMs + (k - startShift) * 60000LL);
        QCOMPARE(doc.lineData[1]->time[k], doc.lineData[0]->time[k]);
    }
    // The log has two columns, so the third line of the chart must stay empty.
    QCOMPARE(doc.lineData[2]->count, 0);
    QCOMPARE(doc.setup.logStart, kFirstMs - startShift * 60000LL);
    // The view ends at the last sample and not one interval after it: for the repaired row (3 - 1
    // - 2) gives 0, the stored start itself.
    QCOMPARE(doc.setup.viewEnd, kFirstMs + (expected.size() - 1 - startShift) * 60000LL);
    QCOMPARE(doc.setup.rangeSamples, expected.size());
    QCOMPARE(host.steps.first(), qMakePair(1, 255));
    QCOMPARE(host.steps.last(), qMakePair(255, 255));
}

void TestImportBinary::valueTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<int>("offset");
    QTest::addColumn<uint>("raw");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("decimals"); // header decimals are 2

    // Scaling adds the offset first, then applies the factor and the divisor, and a factor or
    // divisor of 0 is left out. A negative divisor multiplies by its amount: (7 + 5) * 10 = 120.
    QTest::newRow("2: negative divisor multiplies") << 2 << 0 << -10 << 5 << 7u << 120.0 << 2;
    // The order matters for the result: (7 + 1) * 3 / 4 = 6.
    QTest::newRow("2: factor then divisor") << 2 << 3 << 4 << 1 << 7u << 6.0 << 2;
    // An offset of -1 counts as 4294967295 for type 2. The sum with 1 must be formed in more than
    // 32 bits, or it would wrap to 0.
    QTest::newRow("2: offset read unsigned") << 2 << 0 << 0 << -1 << 1u << 4294967296.0 << 2;
    QTest::newRow("4: word read unsigned") << 4 << 0 << 0 << 0 << 0xFFFFFFFFu << 4294967295.0 << 2;
    // For type 3 both the word and the offset keep their sign: (-7 - 1) * 2 = -16.
    QTest::newRow("3: signed word, offset, factor") << 3 << 2 << 0 << -1 << uint(-7) << -16.0 << 2;
    QTest::newRow("5: signed with divisor") << 5 << 0 << 4 << 0 << uint(-10) << -2.5 << 2;
    // The factor, divisor and offset of 5 are there to be ignored; types 7, 8 and 9 show the word
    // without scaling.
    QTest::newRow("7: signed raw, no scaling") << 7 << 5 << 5 << 5 << uint(-5) << -5.0 << 2;
    QTest::newRow("8: single precision") << 8 << 5 << 5 << 5 << floatWord(21.5f) << 21.5 << 2;
    // Type 9 also overrides the header's decimals: the log says 2, the chart must get 0.
    QTest::newRow("9: raw word, 0 decimals") << 9 << 10 << 10 << 10 << 0xFFFFFFF0u << 4294967280.0 << 0;
}

void TestImportBinary::valueTypes()
{
    QFETCH(int, type);
    QFETCH(int, factor);
    QFETCH(int, divisor);
    QFETCH(int, offset);
    QFETCH(uint, raw);
    QFETCH(double, expected);
    QFETCH(int, decimals);

    LogFixture log("SENSORWERTE", 1, 0, 60, kFirst);
    // The first number after the type is the count of decimals. It is fixed at 2, so a row
    // expecting 0 proves that the reader changed it.
    log.setLine(0, type, 2, factor, divisor, offset);
    log.setWord(0, 0, raw);
    log.setRecordCount(1);
    ChartData doc;
    ScriptedHost host;
    QVERIFY(read(log.bytes(), doc, host).ok());
    QCOMPARE(doc.lineData[0]->value[0], expected);
    QCOMPARE(int(doc.setup.lineDecimals[0]), decimals);
    QCOMPARE(int(doc.setup.valueType[0]), type);
}

void TestImportBinary::axisRange_data()
{
    // The same words go into both columns. The float line is checked for its axis, the type 9 line
    // for its decimals.
    QTest::addColumn<QList<uint>>("words"); // one column of type 9 and one of type 8 floats
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("decimals");

    const uint gap = BinaryLog::kGapWord;
    QTest::newRow("10 to 30 gives 9 to 31")
        << QList<uint> { floatWord(10), floatWord(30), floatWord(20) } << 9.0 << 31.0 << 0;
    // A lone value has no spread to take a margin from, yet the axis must not collapse to zero
    // height: it reaches from -1 to 1.
    QTest::newRow("one value 0: halves round away from zero")
        << QList<uint> { floatWord(0) } << -1.0 << 1.0 << 0;
    QTest::newRow("gaps left out") << QList<uint> { gap, floatWord(10), gap, floatWord(30) } << 9.0 << 31.0
                                   << 0;
    // With no reading to measure, both ends stay at DBL_MAX. The type 9 line also keeps the 3
    // decimals of its header, because they drop to 0 only once a word that is not a gap has been
    // read.
    QTest::newRow("all gaps, decimals kept") << QList<uint> { gap, gap } << DBL_MAX << DBL_MAX << 3;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("non-finite floats left out")
        << QList<uint> { floatWord(10), floatWord(inf), floatWord(nan), floatWord(-inf), floatWord(30) }
        << 9.0 << 31.0 << 0;
    // The float line has nothing to scale by, as if it were empty. The same words are ordinary
    // integers for the type 9 line, so its decimals still go to 0, unlike in the row of gaps.
    QTest::newRow("only NaN and infinities: the empty line's axis")
        << QList<uint> { floatWord(nan), floatWord(inf), floatWord(-inf) } << DBL_MAX << DBL_MAX << 0;
}

void TestImportBinary::axisRange()
{
    QFETCH(QList<uint>, words);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, decimals);

    // The constructor wants the last slot index, one less than the number of words, so the ring is
    // exactly full.
    LogFixture log("SENSORWERTE", 2, qMax(0, words.size() - 1), 60, kFirst);
    log.setLine(0, 8, 1);
    log.setLine(1, 9, 3);
    for (int s = 0; s < words.size(); ++s)
        log.setRecord(s, { words[s], words[s] });
    log.setRecordCount(words.size());
    ChartData doc;
    ScriptedHost host;
    QVERIFY(read(log.bytes(), doc, host).ok());
    QCOMPARE(doc.setup.axisMin[0], min);
    QCOMPARE(doc.setup.axisMax[0], max);
    QCOMPARE(int(doc.setup.lineDecimals[1]), decimals);
    // Gaps and non-finite floats are left out of the axis but still take their place in the line,
    // otherwise later samples would move to wrong times.
    QCOMPARE(doc.lineData[0]->count, words.size());
}

void TestImportBinary::shortDataArea_data()
{
    QTest::addColumn<int>("missingBytes");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<double>>("expected");

    // A record is two words, eight bytes. One lost byte damages just the second word of slot 3,
    // but the first line is missing there too, because an incomplete record is dropped as a whole.
    QTest::newRow("one byte short, repaired") << 1 << true << QString() << QList<double> { 100, 101, 102, M };
    // Sixteen bytes are two full records, so slots 2 and 3 turn into gaps.
    QTest::newRow("two records short, repaired")
        << 16 << true << QString() << QList<double> { 100, 101, M, M };
    QTest::newRow("one byte short, declined")
        << 1 << false << QStringLiteral("Zelmatic sampling seems to be broken (filesize)!")
        << QList<double> {};
}

// Records whose words did not arrive are gaps, not readings of 0.
void TestImportBinary::shortDataArea()
{
    QFETCH(int, missingBytes);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    QFETCH(QList<double>, expected);

    LogFixture log("SENSORWERTE", 2, 3, 60, kFirst);
    log.setLine(0, 7);
    log.setLine(1, 7);
    for (int s = 0; s < 4; ++s)
        log.setRecord(s, { uint32_t(100 + s), uint32_t(200 + s) });
    log.setRecordCount(4);
    ChartData doc;
    ScriptedHost host({ answer });
    // The ring is at the end of the file, so chopping the tail takes away the last slots and
    // leaves the header as it was.
    const TaskResult r = read(log.bytes().chopped(missingBytes), doc, host);
    QCOMPARE(host.asked, QStringList { QStringLiteral("Try to fix missing data?") });
    QCOMPARE(r.message, message);
    // When the repair is refused the import ends with a warning, and there is no chart content
    // left to check.
    if (!message.isEmpty()) {
        QCOMPARE(r.kind, TaskResult::Warning);
        QCOMPARE(r.title, QStringLiteral("Trendolyx Error"));
        return;
    }
    QVERIFY(r.ok());
    QCOMPARE(values(*doc.lineData[0]), expected);
    // Had the lost words been read as 0, the axis would have to start below 0. A minimum of 99
    // shows that they did not enter the range.
    QCOMPARE(doc.setup.axisMin[0], 99.0);
}

void TestImportBinary::refusedHeaders_data()
{
    QTest::addColumn<int>("field"); // header offset, or -1 for none
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("cutTo"); // file length, or -1
    QTest::addColumn<bool>("signatureOk");
    QTest::addColumn<QString>("message");

    // The write position is a byte offset into the ring. Four slots of two 4-byte words take 32
    // bytes, so 32 is the first offset outside.
    const int ringEnd = 4 * 2 * 4; // two columns, four slots
    QTest::newRow("signature differs")
        << -1 << 0 << -1 << false << QStringLiteral("File is no Zelmatic sampling!");
    QTest::newRow("signature short") << -1 << 0 << 40 << true
                                     << QStringLiteral("File is no Zelmatic sampling!");
    // The header needs 3008 bytes after the 64 of the signature, so the file ends one byte early.
    // The message changes from a wrong file type to a broken header once the signature has been
    // accepted.
    QTest::newRow("header short") << -1 << 0 << 64 + 3007 << true << kHeaderBroken;
    QTest::newRow("columnCount 17") << 36 << 17 << -1 << true << kHeaderBroken;
    QTest::newRow("columnCount 0") << 36 << 0 << -1 << true << kHeaderBroken;
    QTest::newRow("columnCount negative") << 36 << -3 << -1 << true << kHeaderBroken;
    // The limit of 16 MiB is 0x1000000 bytes, and the row exceeds it by a single byte.
    QTest::newRow("dataSize above 16 MiB") << 52 << 0x1000001 << -1 << true << kHeaderBroken;
    QTest::newRow("dataSize negative") << 52 << -1 << -1 << true << kHeaderBroken;
    QTest::newRow("lastIndex negative") << 44 << -1 << -1 << true << kHeaderBroken;
    // The last index is 0x200000, so the ring has 0x200001 slots of 8 bytes: 8 bytes more than 16
    // MiB.
    QTest::newRow("ring beyond 16 MiB") << 44 << 0x200000 << -1 << true << kHeaderBroken;
    QTest::newRow("writePos negative") << 2764 << -8 << -1 << true << kHeaderBroken;
    QTest::newRow("oldest slot outside ring") << 2764 << ringEnd << -1 << true << kHeaderBroken;
    QTest::newRow("recordCount negative") << 2780 << -1 << -1 << true << kHeaderBroken;
    // A chart of nothing would start (and print) 01.01.1970.
    QTest::newRow("no records") << 2780 << 0 << -1 << true << QStringLiteral("The file holds no samples!");
}

void TestImportBinary::refusedHeaders()
{
    QFETCH(int, field);
    QFETCH(int, value);
    QFETCH(int, cutTo);
    QFETCH(bool, signatureOk);
    QFETCH(QString, message);

    LogFixture log("SENSORWERTE", 2, 3, 60, kFirst);
    log.setRecordCount(4);
    log.signatureOk = signatureOk;
    if (field >= 0)
        log.set(field, value);
    QByteArray bytes = log.bytes();
    if (cutTo >= 0)
        bytes.truncate(cutTo);
    ChartData doc;
    // Two answers are ready although none may be used: a refused header has to end the import
    // before it offers a repair.
    ScriptedHost host({ true, true });
    const TaskResult r = read(bytes, doc, host);
    QCOMPARE(r.kind, TaskResult::Warning);
    QCOMPARE(r.message, message);
    QCOMPARE(r.title, QStringLiteral("Trendolyx Error"));
    QVERIFY(host.asked.isEmpty());
}

void TestImportBinary::sixteenColumnsAndFields()
{
    LogFixture log("SENSORWERTE", 16, 1, 300, kFirst);
    for (int j = 0; j < 16; ++j) {
        log.setLine(j, 7, j % 4);
        log.setName(j, QByteArray("Line ") + QByteArray::number(j));
        for (int s = 0; s < 2; ++s)
            log.setWord(s, j, uint32_t(j * 10 + s));
    }
    // Fills the whole field of 32 bytes. The reader has to give up the last character for a
    // terminator, which leaves 31 letters and a zero at index 31.
    log.setName(15, QByteArray(32, 'N')); // no terminator in the file
    log.setRecordCount(2);
    ChartData doc;
    ScriptedHost host;
    QVERIFY(read(log.bytes(), doc, host).ok());
    const ChartSetup &s = doc.setup;
    QCOMPARE(s.lineCount, 16);
    QCOMPARE(s.sampleInterval, 300);
    QCOMPARE(fieldText(s.title, 128), QStringLiteral("SENSORWERTE"));
    QCOMPARE(fieldText(s.lineName[3], 32), QStringLiteral("Line 3"));
    QCOMPARE(fieldText(s.lineName[15], 32), QString(31, 'N'));
    QCOMPARE(s.lineName[15][31], '\0');
    QCOMPARE(int(s.lineDecimals[6]), 2);
    QCOMPARE(doc.lineData[15]->value[1], 151.0);
    QCOMPARE(doc.lineData[15]->time[1], kFirstMs + 300000);
    QCOMPARE(s.logEnd, kFirstMs + 300000);
    // Progress: one pair per line, the last one at 255.
    QCOMPARE(host.steps.size(), 4 + 16);
    QCOMPARE(host.steps[4], qMakePair(195, 255));
}

// A record counter beyond the buffers' capacity keeps the first 262144 records.
void TestImportBinary::recordCountClippedToCapacity()
{
    LogFixture log("SENSORWERTE", 1, 3, 60, kFirst);
    log.setLine(0, 7);
    for (int s = 0; s < 4; ++s)
        log.setWord(s, 0, uint32_t(s));
    // The counter is far above the four slots of the ring and also above the buffers. The ring is
    // read round and round until the buffers are full.
    log.setRecordCount(300000);
    ChartData doc;
    ScriptedHost host;
    QVERIFY(read(log.bytes(), doc, host).ok());
    const LineData &line = *doc.lineData[0];
    QCOMPARE(line.count, kMaxSamples);
    // The last index is 262143, and 262143 % 4 = 3, so the final sample comes from slot 3.
    QCOMPARE(line.value[kMaxSamples - 1], 3.0);
    // The offset is 15728580000 ms, too large for 32 bits, hence the LL.
    QCOMPARE(line.time[kMaxSamples - 1], kFirstMs + (kMaxSamples - 1) * 60000LL);
    QCOMPARE(doc.setup.rangeSamples, kMaxSamples);
}

// Header fields from a list of awkward values, for the sampling and its status
// log: every import either refuses or stays inside its buffers (the sanitizer
// build checks the latter).
void TestImportBinary::hostileHeaders()
{
    // The list holds the values on both sides of the reader's limits, such as 16 and 17 columns,
    // 0x1000000 and 0x1000001 bytes, and kMaxSamples with its successor, plus negative numbers and
    // both ends of the int range.
    const QList<int32_t> awkward { INT_MIN, -5, -1, 0, 1, 2, 3, 4, 5, 7, 15, 16, 17, 64, 1000, 0xFFFFF,
        0x100000, 0x3FFFFF, 0x400000, 0xFFFFFF, 0x1000000, 0x1000001, kMaxSamples, kMaxSamples + 1, INT_MAX };
    // Header offsets: number of columns, last index, interval, data size, write position and
    // record counter.
    const QList<int> fields { 36, 44, 48, 52, 2764, 2780 };
    // A fixed seed gives the same 120 rounds in each run, so a failure can be repeated.
    QRandomGenerator random(20240701);
    QTemporaryDir dir;
    for (int round = 0; round < 120; ++round) {
        BinarySet set;
        for (LogFixture *log : { &set.sampling, &set.status }) {
            // One to three fields change per log; the upper bound of bounded() is exclusive. The
            // same field may be drawn twice, and then the later value stands.
            for (int change = random.bounded(1, 4); change > 0; --change)
                log->set(fields[random.bounded(fields.size())], awkward[random.bounded(awkward.size())]);
            // The + 1 lets the draw reach the full size, so some logs keep their whole data area
            // while others lose part or all of it.
            log->data.truncate(random.bounded(log->data.size() + 1));
        }
        const QString path = set.write(dir.path());
        ChartData doc;
        // Agreeing to the repairs leads further into the code than refusing, since a repaired log
        // goes on to be read.
        ScriptedHost host({ true, true, true });
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        bool repaired = false;
        const TaskResult r = readBinaryLog(f, doc, host, &repaired);
        // A refusal is a valid outcome here; only an accepted log has limits to check.
        if (!r.ok())
            continue;
        QVERIFY(doc.setup.lineCount >= 1 && doc.setup.lineCount <= kLineCount);
        QVERIFY(doc.lineData[0]->count >= 0 && doc.lineData[0]->count <= kMaxSamples);
        // Passes on the repair flag, so that the status log goes through the same repair as the
        // sampling.
        const auto outcome = DryMate::loadBinaryCompanions(path, doc, host, repaired);
        if (outcome.kind == DryMate::CompanionOutcome::Loaded)
            QVERIFY(doc.stateLog->count >= 0 && doc.stateLog->count <= kMaxSamples);
    }
}

void TestImportBinary::statusRule_data()
{
    QTest::addColumn<uint>("scheduler");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("subState");
    QTest::addColumn<uint>("alarm");
    QTest::addColumn<int>("code");

    // The rows follow the order of the rule: the alarm comes first, then the scheduler, then the
    // mode, and the sub-state counts only in mode 100. Here mode 200 would give 11 and a scheduler
    // of 0 would give 1, but the alarm gives 7.
    QTest::newRow("alarm wins over any mode") << 0u << 200u << 9 << 1u << 7;
    QTest::newRow("scheduler off") << 0u << 100u << 9 << 0u << 1;
    QTest::newRow("automatic, frost") << 1u << 100u << 11 << 0u << 2;
    // Sub-state -1 gives the same code as the alarm word. It is the reason why the column is
    // signed.
    QTest::newRow("automatic, sensor alarm") << 1u << 100u << -1 << 0u << 7;
    QTest::newRow("automatic, too cold") << 1u << 100u << 18 << 0u << 3;
    QTest::newRow("automatic, other sub-state") << 1u << 100u << 0 << 0u << 12;
    // Sub-state 11 would mean frost, code 2, in automatic mode. In mode 200 it is ignored.
    QTest::newRow("manual on") << 1u << 200u << 11 << 0u << 11;
    QTest::newRow("manual off") << 1u << 0u << 9 << 0u << 0;
}

void TestImportBinary::statusRule()
{
    QFETCH(uint, scheduler);
    QFETCH(uint, mode);
    QFETCH(int, subState);
    QFETCH(uint, alarm);
    QFETCH(int, code);
    QCOMPARE(int(DryMate::statusCode(scheduler, mode, subState, alarm)), code);
}

void TestImportBinary::statusAlignment_data()
{
    QTest::addColumn<int>("lag"); // intervals by which the status log starts after the sampling
    QTest::addColumn<int>("oldest");
    QTest::addColumn<QList<int>>("codes"); // empty: the import fails

    QTest::newRow("in line") << 0 << 0 << QList<int> { 5, 2, 4, 3, 6, 12, 11, 0 };
    // Code 10 fills the samples before the status log begins. The result is six long, the eight
    // records less the lag of two: two fillers and the first four codes.
    QTest::newRow("starts two later") << 2 << 0 << QList<int> { 10, 10, 5, 2, 4, 3 };
    QTest::newRow("starts two earlier") << -2 << 0 << QList<int> { 4, 3, 6, 12, 11, 0 };
    // Reading starts at slot 6. Skipping the two early records passes slots 6 and 7, so the first
    // code kept is that of slot 0.
    QTest::newRow("skip wraps round the ring") << -2 << 6 << QList<int> { 5, 2, 4, 3, 6, 12 };
    // A wrapped ring reads from its oldest slot: slots 6, 7, 0, 1, ...
    QTest::newRow("wrapped, starts two later") << 2 << 6 << QList<int> { 10, 10, 11, 0, 5, 2 };
    QTest::newRow("wrapped, starts two earlier") << -2 << 3 << QList<int> { 12, 11, 0, 5, 2, 4 };
    // A quarter of eight records is two, so a lag of two is still accepted and three is not.
    QTest::newRow("more than a quarter out") << 3 << 0 << QList<int> {};
    QTest::newRow("more than the whole log out") << -20 << 0 << QList<int> {};
}

void TestImportBinary::statusAlignment()
{
    QFETCH(int, lag);
    QFETCH(int, oldest);
    QFETCH(QList<int>, codes);

    QTemporaryDir dir;
    BinarySet set;
    // A negative lag works although kFirst is unsigned: the product wraps, and adding it wraps
    // back to the earlier time.
    set.status = LogFixture("STATUS LOG", 5, 7, 60, kFirst + lag * 60);
    set.status.setRecordCount(8);
    // Writes the same records as BinarySet into the new fixture. Slots 6 and 7 differ in their
    // mode and are replaced just below.
    for (int s = 0; s < 8; ++s)
        set.status.setRecord(s, { 0, 1, 100, uint32_t(QList<int> { 9, 11, 12, 18, 20, 0, 0, 0 }[s]), 0 });
    set.status.setRecord(6, { 0, 1, 200, 0, 0 });
    set.status.setRecord(7, { 0, 1, 0, 0, 0 });
    set.status.setOldestSlot(oldest);
    const QString path = set.write(dir.path());

    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ScriptedHost host({ true });
    const TaskResult r = doc.loadBinaryLog(path, host);
    QCOMPARE(host.asked, QStringList { kCompanionQuestion });
    // A companion that cannot be aligned turns the result of the whole import into a warning, even
    // though the sampling itself was readable.
    if (codes.isEmpty()) {
        QCOMPARE(r.kind, TaskResult::Warning);
        QCOMPARE(r.message, kCompanionError);
        return;
    }
    QVERIFY(r.ok());
    QList<int> got;
    for (int k = 0; k < doc.stateLog->count; ++k)
        got << doc.stateLog->code[k];
    QCOMPARE(got, codes);
}

void TestImportBinary::companionSetup()
{
    QTemporaryDir dir;
    BinarySet set;
    const QString path = set.write(dir.path());
    QString start = dir.path();
    TXChartClass doc(nullptr, nullptr, &start, nullptr);
    ScriptedHost host({ true });
    QVERIFY(doc.loadBinaryLog(path, host).ok());

    const ChartSetup &s = doc.setup;
    QCOMPARE(s.dryMateData, uint8_t(1));
    QVERIFY(s.flags & kFlagDryMate);
    QVERIFY(doc.dryMateCheck->isChecked());
    QVERIFY(!doc.dryMateCheck->isHidden());
    // The lowest bit goes with a line's check box: it is set for the six outside and inside lines
    // and clear for the six zone lines, which start hidden.
    QCOMPARE(QList<int>(s.lineFlags, s.lineFlags + 12), (QList<int> { 3, 7, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0 }));
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(doc.lineCheck[i]->isChecked(), i < 6);
        QCOMPARE(doc.lineCheck[i]->text(), fieldText(s.lineName[i], 32));
        QCOMPARE(int(s.valueType[i]), 8);
    }
    // The fixture sets no line names, so these come from the companion import and not from the
    // file.
    QCOMPARE(fieldText(s.lineName[1], 32), QStringLiteral("Temp Aussen"));
    QCOMPARE(fieldText(s.lineName[11], 32), QStringLiteral("rel. Feuchte Innen Zone II"));
    // The literal is split because C is a hexadecimal digit: written in one piece, the escape
    // would swallow it.
    QCOMPARE(QByteArray(s.lineUnit[10]),
        QByteArray("\xB0"
                   "C"));
    // The axes are fixed for each kind of line. They do not follow from the constant readings of 8
    // and 20, which would give a much narrower range.
    QCOMPARE(QList<double>({ s.axisMin[9], s.axisMax[9], s.axisMin[10], s.axisMax[10] }),
        QList<double>({ 0, 20, -15, 35 }));
    QCOMPARE(int(s.lineDecimals[11]), 0);

    const ParameterBlock &p = *doc.parameters; // the last record of each file
    QCOMPARE(QList<double>({ p.minHumidityIn, p.maxHumidityIn, p.minTempIn, p.maxTempIn, p.frostProtection,
                 p.hysteresisOn, p.hysteresisOff, p.offsetTempIn, p.offsetTempOut, p.offsetHumidityIn,
                 p.offsetHumidityOut }),
        QList<double>({ 45, 65, -5.5, 25, 3, 1.5, 0.5, -1.2, 0.8, -2, 3 }));
    QCOMPARE(QList<int>({ p.controlTime, p.paramWord13, p.paramWord14, p.paramWord15, p.sdInterval }),
        QList<int>({ 15, 13, 14, 15, 300 }));
    QCOMPARE(doc.importDir(), dir.path());
    // The companions run their own progress from 1 to 255 after that of the sampling, so the last
    // five steps belong to them.
    QCOMPARE(host.steps.mid(host.steps.size() - 5),
        (QList<QPair<int, int>> { { 1, 255 }, { 10, 255 }, { 180, 255 }, { 250, 255 }, { 255, 255 } }));
}

void TestImportBinary::companionSetDeclinedOrIncomplete_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("companions"); // names of files 2 to 4 when they differ
    QTest::addColumn<int>("removed"); // companion file number removed, or 0
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("declined") << "CN_SA_0%1.LOG"
                              << "" << 0 << false << true << false;
    // One absent file is enough to skip the question. The sampling is still imported, as an
    // ordinary chart.
    QTest::newRow("memory card file missing") << "CN_SA_0%1.LOG"
                                              << "" << 4 << true << false << false;
    QTest::newRow("status file missing") << "CN_SA_0%1.LOG"
                                         << "" << 2 << true << false << false;
    QTest::newRow("all in lower case") << "cn_sa_0%1.log"
                                       << "" << 0 << true << true << true;
    // The sampling's name and those of the companions differ in case, so the search has to compare
    // names without regard to it.
    QTest::newRow("companions in another case") << "Cn_Sa_0%1.Log"
                                                << "CN_sa_0%1.lOG" << 0 << true << true << true;
    QTest::newRow("other file name") << "DATA_0%1.LOG"
                                     << "" << 0 << true << false << false;
}

void TestImportBinary::companionSetDeclinedOrIncomplete()
{
    QFETCH(QString, pattern);
    QFETCH(QString, companions);
    QFETCH(int, removed);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, loaded);

    QTemporaryDir dir;
    BinarySet set;
    const QString path = set.write(dir.path(), pattern);
    // The set is written under the sampling's pattern first, and files 2 to 4 are then renamed;
    // the sampling keeps its path.
    if (!companions.isEmpty())
        for (int i = 2; i <= 4; ++i)
            QVERIFY(QFile::rename(dir.path() + '/' + pattern.arg(i), dir.path() + '/' + companions.arg(i)));
    if (removed)
        QFile::remove(dir.path() + '/' + pattern.arg(removed));
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ScriptedHost host({ answer });
    QVERIFY(doc.loadBinaryLog(path, host).ok());
    QCOMPARE(host.asked, asked ? QStringList { kCompanionQuestion } : QStringList {});
    QCOMPARE(doc.setup.dryMateData, uint8_t(loaded));
    QCOMPARE(bool(doc.setup.flags & kFlagDryMate), loaded);
    QCOMPARE(doc.lineCheck[6]->isChecked(), !loaded);
    QCOMPARE(doc.setup.lineFlags[6], loaded ? 0 : 1);
}

void TestImportBinary::brokenCompanion_data()
{
    QTest::addColumn<int>("file"); // 2 status, 3 parameters, 4 memory card
    // Negative values choose a kind of damage that is not a header field; from 0 upwards the
    // number is the offset to overwrite.
    QTest::addColumn<int>("field"); // header offset, or -1: signature, -2: data one byte short, -3: kind
    QTest::addColumn<int>("value");

    QTest::newRow("status signature") << 2 << -1 << 0;
    QTest::newRow("status data short") << 2 << -2 << 0;
    // A status record needs five words, and with four the alarm word would be missing.
    QTest::newRow("status of 4 words") << 2 << 36 << 4;
    QTest::newRow("status ring outside buffer") << 2 << 44 << 0x1000000;
    QTest::newRow("status record count negative") << 2 << 2780 << -5;
    QTest::newRow("parameters of 15 words") << 3 << 36 << 15;
    QTest::newRow("parameters columnCount 17") << 3 << 36 << 17;
    QTest::newRow("memory card signature") << 4 << -1 << 0;
    QTest::newRow("memory card of another kind") << 4 << -3 << 0;
}

void TestImportBinary::brokenCompanion()
{
    QFETCH(int, file);
    QFETCH(int, field);
    QFETCH(int, value);

    QTemporaryDir dir;
    BinarySet set;
    // A reference, so that the changes land in the set before it is written.
    LogFixture &log = file == 2 ? set.status : file == 3 ? set.parameters : set.memoryCard;
    if (field == -1)
        log.signatureOk = false;
    else if (field >= 0)
        log.set(field, value);
    // Eighteen bytes cover "PARAMETER SDKARTE" and its terminator, so nothing of the old name
    // remains behind the shorter one. The file is then a well-formed log of the wrong kind.
    if (field == -3)
        std::memcpy(log.header.data(), "PARAMETER\0\0\0\0\0\0\0\0", 18);
    const QString path = set.write(dir.path());
    // Has to come after the set is written, which would otherwise put the complete status file
    // back.
    if (field == -2) {
        const QString status = dir.path() + QStringLiteral("/CN_SA_02.LOG");
        writeFile(status, log.bytes().chopped(1));
    }
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ScriptedHost host({ true });
    const TaskResult r = doc.loadBinaryLog(path, host);
    QCOMPARE(r.kind, TaskResult::Warning);
    QCOMPARE(r.message, kCompanionError);
    QCOMPARE(r.title, QStringLiteral("Trendolyx Error"));
}

void TestImportBinary::overflowRepairReachesCompanions_data()
{
    QTest::addColumn<int>("statusRecords");
    QTest::addColumn<int>("codes");
    // The same sum as for the sampling: 5 stored records plus the 2 slots before the oldest give
    // 7.
    QTest::newRow("status count repaired like the sampling's") << 5 << 7;
    // The repair is not tested against the status log's own count: it must not
    // wrap to a negative count, it reads the ring up to the state log's capacity.
    QTest::newRow("status count at the top of the range") << INT_MAX << kMaxSamples;
}

// The repair accepted for the sampling is applied to the status log without asking.
void TestImportBinary::overflowRepairReachesCompanions()
{
    QFETCH(int, statusRecords);
    QFETCH(int, codes);
    QTemporaryDir dir;
    BinarySet set;
    // Both logs show the pattern of the overflow, a counter below the eight slots with the oldest
    // slot not at 0.
    for (LogFixture *log : { &set.sampling, &set.status })
        log->setOldestSlot(2);
    set.sampling.setRecordCount(5);
    set.status.setRecordCount(statusRecords);
    const QString path = set.write(dir.path());
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ScriptedHost host({ true, true });
    QVERIFY(doc.loadBinaryLog(path, host).ok());
    // The overflow question appears once, for the sampling, and the next one is already about the
    // companions.
    QCOMPARE(host.asked, (QStringList { kOverflowQuestion, kCompanionQuestion }));
    QCOMPARE(doc.lineData[0]->count, 7);
    QCOMPARE(doc.setup.logStart, kFirstMs - 2 * 60000);
    QCOMPARE(doc.stateLog->count, codes);
    // The codes start with that of slot 0 and not slot 2, which shows that the repair reached the
    // status log.
    QCOMPARE(QList<int>(doc.stateLog->code, doc.stateLog->code + 7), (QList<int> { 5, 2, 4, 3, 6, 12, 11 }));
    if (codes > 8)
        QCOMPARE(int(doc.stateLog->code[8]), 5); // the ring read again from slot 0
}

void TestImportBinary::zeroIntervalAlignment_data()
{
    QTest::addColumn<int>("statusStart"); // seconds after the sampling's start
    QTest::addColumn<bool>("loads");
    QTest::newRow("same start: taken as in line") << 0 << true;
    QTest::newRow("other start: cannot be aligned") << 60 << false;
}

// A sampling interval of 0 gives nothing to divide by.
void TestImportBinary::zeroIntervalAlignment()
{
    QFETCH(int, statusStart);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    BinarySet set;
    // Just the sampling loses its interval. Its samples then share one time, and a difference
    // between the two starts cannot be turned into a number of records.
    set.sampling.set(48, 0);
    set.status.set(2772, 1000 + statusStart);
    const QString path = set.write(dir.path());
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ScriptedHost host({ true });
    const TaskResult r = doc.loadBinaryLog(path, host);
    QCOMPARE(r.ok(), loads);
    // With equal starts the eight codes are taken over one to one; otherwise the state log must be
    // left empty.
    QCOMPARE(doc.stateLog->count, loads ? 8 : 0);
}

void TestImportBinary::plausibilityFilter()
{
    QTemporaryDir dir;
    BinarySet set;
    set.sampling.setWord(1, 7, floatWord(-20)); // zone I temperature: below -10
    set.sampling.setWord(2, 0, floatWord(60)); // outside absolute humidity above 50 ...
    set.sampling.setWord(2, 4, floatWord(-12)); // ... and the inside temperature below -10 at the same sample
    set.sampling.setWord(3, 5, floatWord(100)); // a bound is inside the range
    // A NaN is neither below nor above a bound, as comparisons with it are false, so the filter
    // leaves it and its group alone.
    set.sampling.setWord(4, 1, floatWord(std::numeric_limits<float>::quiet_NaN())); // passes
    const QString path = set.write(dir.path());
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ScriptedHost host({ true });
    QVERIFY(doc.loadBinaryLog(path, host).ok());

    // Lists the lines that are missing at sample k, so one comparison shows both the marked groups
    // and the untouched ones.
    auto missingAt = [&](int k) {
        QList<int> lines;
        for (int j = 0; j < 12; ++j)
            if (isMissingValue(doc.lineData[j]->value[k]))
                lines << j;
        return lines;
    };
    QCOMPARE(missingAt(0), QList<int> {});
    QCOMPARE(missingAt(1), (QList<int> { 6, 7, 8 }));
    QCOMPARE(missingAt(2), (QList<int> { 0, 1, 2, 3, 4, 5 }));
    QCOMPARE(missingAt(3), QList<int> {});
    QCOMPARE(missingAt(4), QList<int> {});
}

// Each lower bound of the three filters: a reading at the bound stays, one just
// below it marks its group of three lines missing at that sample.
void TestImportBinary::plausibilityBounds_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("line");
    QTest::addColumn<double>("bound");
    const int bin = int(DryMate::Source::BinarySet), text = int(DryMate::Source::TextSet),
              vis = int(DryMate::Source::Vis);
    const struct {
        const char *name;
        int line;
        double bound;
    } companion[] = { { "outside abs. humidity", 0, 0.5 }, { "outside temperature", 1, -40 },
        { "outside rel. humidity", 2, 5 }, { "inside abs. humidity", 3, 0.5 },
        { "inside temperature", 4, -10 }, { "inside rel. humidity", 5, 5 },
        { "zone I abs. humidity", 6, 0.5 }, { "zone I rel. humidity", 8, 5 },
        { "zone II abs. humidity", 9, 0.5 }, { "zone II temperature", 10, -10 },
        { "zone II rel. humidity", 11, 5 } };
    // The bounds that both sets share give two rows each, one per source.
    for (const auto &c : companion) {
        QTest::addRow("binary set: %s", c.name) << bin << c.line << c.bound;
        QTest::addRow("text set: %s", c.name) << text << c.line << c.bound;
    }
    // The zone I temperature is the one bound the two sets do not share.
    QTest::newRow("binary set: zone I temperature") << bin << 7 << -10.0;
    QTest::newRow("text set: zone I temperature") << text << 7 << -40.0;
    // The VIS source has six lines in an order of its own, temperature, relative and absolute
    // humidity, first inside and then outside. Line numbers from the other two sources do not
    // apply.
    QTest::newRow("VIS: inside temperature") << vis << 0 << -10.0;
    QTest::newRow("VIS: inside rel. humidity") << vis << 1 << 5.0;
    QTest::newRow("VIS: inside abs. humidity") << vis << 2 << 0.5;
    QTest::newRow("VIS: outside temperature") << vis << 3 << -40.0;
    QTest::newRow("VIS: outside rel. humidity") << vis << 4 << 5.0;
    QTest::newRow("VIS: outside abs. humidity") << vis << 5 << 0.5;
}

void TestImportBinary::plausibilityBounds()
{
    QFETCH(int, source);
    QFETCH(int, line);
    QFETCH(double, bound);
    const auto from = DryMate::Source(source);
    const int lines = from == DryMate::Source::Vis ? 6 : 12;
    ChartData doc;
    doc.setup.lineCount = lines;
    for (int j = 0; j < lines; ++j) {
        doc.lineData[j]->count = 2;
        // Two samples per line: the first will sit on the bound and the second just below it, so
        // one run of the filter covers both cases.
        doc.lineData[j]->value[0] = doc.lineData[j]->value[1] = 20; // plausible for every line
    }
    doc.lineData[line]->value[0] = bound;
    doc.lineData[line]->value[1] = bound - 0.01;
    DryMate::filterImplausible(doc, from);
    QList<int> kept, marked;
    for (int j = 0; j < lines; ++j) {
        if (!isMissingValue(doc.lineData[j]->value[0]))
            kept << j;
        if (isMissingValue(doc.lineData[j]->value[1]))
            marked << j;
    }
    QCOMPARE(kept.size(), lines);
    const int group = line / 3 * 3;
    QCOMPARE(marked, (QList<int> { group, group + 1, group + 2 }));
}

// A set with fewer than 12 lines: the zone lines that are not there are not
// tested, so they cannot mark the lines that are.
void TestImportBinary::filterLeavesShortSamplingAlone()
{
    QTemporaryDir dir;
    BinarySet set;
    set.sampling = LogFixture("SENSORWERTE", 7, 7, 60, kFirst);
    set.sampling.setRecordCount(8);
    for (int j = 0; j < 7; ++j) {
        set.sampling.setLine(j, 8, 1);
        for (int s = 0; s < 8; ++s)
            set.sampling.setWord(s, j, floatWord(j % 3 == 0 ? 8.0f : j % 3 == 1 ? 20.0f : 50.0f));
    }
    const QString path = set.write(dir.path());
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    ScriptedHost host({ true });
    QVERIFY(doc.loadBinaryLog(path, host).ok());
    QCOMPARE(doc.setup.lineCount, 7);
    QCOMPARE(doc.lineData[6]->value[3], 8.0);
    QCOMPARE(doc.setup.lineFlags[6], 0);
    QCOMPARE(doc.setup.lineFlags[7], 1); // not a line of this sampling
}

// The import command: the file dialog, the messages after it, and what a
// successful import shows.
void TestImportBinary::importerDialogs_data()
{
    // Defines the columns, so it has to run before the first row, and the values of each row must
    // follow its order.
    addImportColumns();
    const QString start = m_dir.path() + QStringLiteral("/start");
    const QString open
        = QStringLiteral("OpenFile | Open Zelmatic Sampling File | Zelmatic Sampling (*.log *.LOG)");

    // The directory column is where the next file dialog would begin. After a cancelled or failed
    // import it is still the start directory; the successful row expects the directory of the
    // imported file.
    QTest::newRow("cancelled") << QString() << false << false << QStringList { open } << start
                               << QStringList {} << QStringList {} << false;
    QTest::newRow("missing file") << m_dir.path() + QStringLiteral("/missing.LOG") << false << false
                                  << QStringList { open,
                                         QStringLiteral("Critical | Trendolyx Error | Error reading file!") }
                                  << start << QStringList {} << QStringList {} << false;

    LogFixture bad("SENSORWERTE", 1, 0, 60, kFirst);
    bad.signatureOk = false;
    const QString badPath = freshPath();
    // The file is written while the rows are being built and read later by the test, so it lives
    // in the member directory and not in a local one that would be gone by then.
    bad.write(badPath);
    QTest::newRow("no sampling log") << badPath << false << false
                                     << QStringList { open,
                                            QStringLiteral(
                                                "Warning | Trendolyx Error | File is no Zelmatic sampling!") }
                                     << start << QStringList {} << QStringList {} << false;

    const QString sub = m_dir.path() + QStringLiteral("/sub");
    QDir().mkpath(sub);
    // The twelve lines of a dryMate sampling under their own names; the zones' lines start hidden.
    const QStringList boxes { "abs. Feuchte Aussen", "Temp Aussen", "rel. Feuchte Aussen",
        "abs. Feuchte Innen", "Temp Innen", "rel. Feuchte Innen", "abs. Feuchte Innen Zone I (off)",
        "Temp Innen Zone I (off)", "rel. Feuchte Innen Zone I (off)", "abs. Feuchte Innen Zone II (off)",
        "Temp Innen Zone II (off)", "rel. Feuchte Innen Zone II (off)" };
    QTest::newRow("with companions") << BinarySet().write(sub) << true << true
                                     << QStringList { open,
                                            QStringLiteral("Question | Trendolyx | ") + kCompanionQuestion }
                                     << sub
                                     << QStringList { QStringLiteral("Binary Zelmatic Data"),
                                            QStringLiteral("Importing Sampling Data...") }
                                     << boxes << true;
}

void TestImportBinary::importerDialogs()
{
    const QString start = m_dir.path() + QStringLiteral("/start");
    // A new document for each row, so the directory left by one import does not carry over to the
    // next.
    TXChartClass doc(nullptr, nullptr, &start, nullptr);
    checkImport(doc, &TXChartClass::importBinaryLog);
}

// The chart creates check boxes, which need a running QApplication; the macro sets one up in
// main(). The moc output is included at the end because a class with Q_OBJECT is defined in this
// source file.
QTEST_MAIN(TestImportBinary)
#include "tst_importbinary.moc"
