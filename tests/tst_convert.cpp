// The command-line converter, run as a program on the demo samplings and on
// small fixtures: each format to a project and a summary, refused inputs, the
// answers to the import's questions, legend texts, the PDF page and the PNG,
// a project save killed at many moments and two saves of one project at once.
#include "analysis/core/psychro.h"
#include "chart/core/projectfile.h"
#include "chart/core/safefile.h"
#include "importfixtures.h"
#include "linepixels.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The code stays -1 and both texts stay empty when the program could not be started, crashed or
// ran out of time. As -1 is no expected exit code in these tests, such a run shows up as a failed
// comparison of the code.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// The converter is looked up relative to the test program's own folder, not the current one, so
// the test may be started from anywhere as long as the build keeps both folders side by side.
QString converter()
{
    return QDir::cleanPath(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/trendolyx-convert"));
}

// Runs the converter to its end and hands back what it printed and its exit code. The environment
// defaults to that of the test itself; pageAndImage passes a reduced one.
Run convert(
    const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(converter(), args);
    Run r;
    // waitForFinished is also false when the program could not be started. After a timeout of 120
    // s the early return destroys the QProcess, which kills the converter, so a hanging run ends
    // here too.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A file that cannot be opened, is no JSON or holds an array at its top gives an empty object.
// Values taken from it read as 0 or as an empty text, so it is the callers' comparisons with real
// figures that report the failure.
QJsonObject readJson(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// With TX_SOURCE_DIR unset this becomes "/examples/". initTestCase looks for one of the samplings
// there, so a wrong setting stops the run before any conversion.
QString examples()
{
    return qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/");
}

// Returns just the standard output and drops the exit code. A PDF tool that is not installed
// therefore gives an empty text, and the test that searches it fails; daily() uses a variant of
// its own that can tell the two apart.
QString tool(const QString &name, const QStringList &args)
{
    QProcess p;
    p.start(name, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Qt Test calls the private slots in the order of their declaration: initTestCase once, init
// before each test and again before each of its data rows, and a slot ending in _data to fill the
// table for the test of the same name. A new test must be declared as a slot here to be run at
// all.
class TestConvert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void usage_data();
    void usage();
    void samplings_data();
    void samplings();
    void refused_data();
    void refused();
    void repairAnswer_data();
    void repairAnswer();
    void legendTexts();
    void importNotes();
    void pageAndImage();
    void pageLayout_data();
    void pageLayout();
    void csvOutput();
    void peaks();
    void window();
    void daily();
    void windowRefused_data();
    void windowRefused();
    void saveSurvivesKill();
    void concurrentSaves();
    void savedOver_data();
    void savedOver();
    void plantedLink_data();
    void plantedLink();
    void calcLines();
    void calcRefused_data();
    void calcRefused();
    void limits();

private:
    // Holds the folder of the running test or data row. Resetting the pointer deletes the previous
    // QTemporaryDir and with it the folder's files, so no row can find the output of an earlier
    // one.
    QScopedPointer<QTemporaryDir> m_dir;
    // Just joins the name to the folder; nothing is created. Tests rely on this to name outputs
    // that must not exist afterwards, and paths in subfolders such as "none/out.csv".
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

// When a check in initTestCase fails, Qt Test runs none of the tests. A converter that is not
// built or a wrong source path is thus reported once, and not as a failure of every row.
void TestConvert::initTestCase()
{
    QVERIFY2(QFileInfo(converter()).isExecutable(), qPrintable(converter() + " is not built"));
    QVERIFY2(QFileInfo::exists(examples() + "CN_SA_01.LOG"), "TX_SOURCE_DIR must point at the source tree");
}

void TestConvert::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

// None of the files named in these rows exists. A file that cannot be read gives exit code 1, as
// refused() shows, so a 2 here also proves that the command line is judged before any input is
// opened. The row at the skipped hour needs a local time zone that changes its clocks in that
// night.
void TestConvert::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::newRow("help") << QStringList { "--help" } << 0;
    QTest::newRow("no arguments") << QStringList {} << 2;
    QTest::newRow("one file") << QStringList { "a.csv" } << 2;
    QTest::newRow("three files, unknown output") << QStringList { "a.csv", "b.csv", "c.txt" } << 2;
    QTest::newRow("unknown option") << QStringList { "--quiet", "a.csv", "b.json" } << 2;
    QTest::newRow("unknown format") << QStringList { "--format", "xls", "a.csv", "b.json" } << 2;
    QTest::newRow("format without value") << QStringList { "a.csv", "b.json", "--format" } << 2;
    QTest::newRow("bad size") << QStringList { "--size", "800", "a.csv", "b.png" } << 2;
    QTest::newRow("unknown orientation") << QStringList { "--orientation", "upright", "a.csv", "b.pdf" } << 2;
    QTest::newRow("unknown output") << QStringList { "a.csv", "b.txt" } << 2;
    // The remaining arguments are valid in form, so the window's value is the one thing left that
    // can cause the refusal.
    const auto window = [](const char *w) { return QStringList { "--window", w, "a.csv", "b.json" }; };
    QTest::newRow("window without TO") << window("2024-07-01T10:00:00") << 2;
    QTest::newRow("window of three times")
        << window("2024-07-01T10:00:00,2024-07-01T11:00:00,2024-07-01T12:00:00") << 2;
    QTest::newRow("window of dates alone") << window("2024-07-01,2024-07-02") << 2;
    QTest::newRow("window with a blank for the T") << window("2024-07-01 10:00:00,2024-07-01 11:00:00") << 2;
    QTest::newRow("window ending before it begins") << window("2024-07-01T11:00:00,2024-07-01T10:00:00") << 2;
    // An end equal to the beginning is refused like an earlier one: TO must lie after FROM.
    QTest::newRow("window of no length") << window("2024-07-01T10:00:00,2024-07-01T10:00:00") << 2;
    QTest::newRow("window in month 13") << window("2024-13-01T10:00:00,2024-13-01T11:00:00") << 2;
    // The clocks skip from 02:00 to 03:00 that night: no such local time.
    QTest::newRow("window at a skipped hour") << window("2024-03-31T02:30:00,2024-03-31T04:00:00") << 2;
    // The option stands last so that no argument follows it. Placed earlier, it would take the
    // next file name as its value and the row would test something else.
    QTest::newRow("window without value") << QStringList { "a.csv", "b.json", "--window" } << 2;
    // Same scheme as for the window, with the form NAME=LOWER:UPPER and an optional delay as a
    // third part. The name "Wert" cannot be looked up here because a.csv does not exist, so these
    // rows cover the form of the value alone.
    const auto limit = [](const char *l) { return QStringList { "--limit", l, "a.csv", "b.json" }; };
    QTest::newRow("limit without value") << QStringList { "a.csv", "b.json", "--limit" } << 2;
    QTest::newRow("limit without a name") << limit("=1:2") << 2;
    QTest::newRow("limit without bounds") << limit("Wert") << 2;
    QTest::newRow("limit not a number") << limit("Wert=a:2") << 2;
    QTest::newRow("limit upper below lower") << limit("Wert=5:3") << 2;
    // A number with a fraction is refused as a delay; limits() passes the delay as a whole number
    // of minutes.
    QTest::newRow("limit with a broken delay") << limit("Wert=1:2:5.5") << 2;
    QTest::newRow("limit of four parts") << limit("Wert=1:2:3:4") << 2;
}

void TestConvert::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    const Run r = convert(args);
    QCOMPARE(r.code, code);
    // Asked for with --help, the usage text is the result and goes to standard output; after a
    // wrong command line it is part of the error and goes to standard error.
    const QString shown = code == 0 ? r.out : r.err;
    QVERIFY2(shown.contains("Usage: trendolyx-convert [--yes] [--peaks] [--format log|csv|vis|gpx]"),
        qPrintable(shown));
}

// Each format straight to a summary, and through a project file to a summary:
// both must agree, the project keeping every field but the time of saving.
void TestConvert::samplings_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("states");
    QTest::addColumn<QString>("question");

    // Four files form one sampling, but samplings() passes just the first of them to the
    // converter. The others can reach it only by lying in the same folder.
    const QStringList set { "CN_SA_01.LOG", "CN_SA_02.LOG", "CN_SA_03.LOG", "CN_SA_04.LOG" };
    // The question is kept without its answer, and each row appends "yes" or "no". A row thus
    // checks both that the converter asked and how it answered itself: "yes" with --yes, otherwise
    // "no".
    const QString drymate
        = "question: File seems to be part of a dryMate sampling. Try to load the state and "
          "settings information too? -> ";
    QTest::newRow("binary set, yes") << set << QStringList { "--yes" } << "SENSORWERTE" << 9 << 5760 << 5760
                                     << drymate + "yes";
    // Same files and the same nine lines as in the row above, but with the question declined the
    // states drop from 5760 to 0.
    QTest::newRow("binary set, no") << set << QStringList {} << "SENSORWERTE" << 9 << 5760 << 0
                                    << drymate + "no";
    QTest::newRow("zelmatic csv") << QStringList { "zelmatic_wintergarten.csv" } << QStringList {}
                                  << "Climnova Wintergarten" << 5 << 2016 << 0 << QString();
    QTest::newRow("drymate-vis") << QStringList { "drymate_vis_keller.csv" } << QStringList {}
                                 << QString::fromUtf8(
                                        "dryMate-VIS Kellerl\u00fcftung  SN 40-1172 - Keller Nord")
                                 << 6 << 1440 << 1440 << QString();
    QTest::newRow("demo project") << QStringList { "demo.gpx" } << QStringList { "--format", "gpx" }
                                  << "SENSORWERTE" << 9 << 5760 << 5760 << QString();
}

void TestConvert::samplings()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, options);
    QFETCH(QString, title);
    QFETCH(int, lineCount);
    QFETCH(int, samples);
    QFETCH(int, states);
    QFETCH(QString, question);

    // All files of a row are copied into the temporary folder, so members of a set find each other
    // there and the source tree is not written to.
    for (const QString &f : files)
        QVERIFY(QFile::copy(examples() + f, path(f)));
    const QString input = path(files.first());

    const Run direct = convert(options + QStringList { input, path("direct.json") });
    QCOMPARE(direct.code, 0);
    // For a row without a question this check holds trivially, since every text contains the empty
    // one. The next line covers that case: no "question:" may appear at all.
    QCOMPARE(direct.err.contains(question), true);
    QCOMPARE(direct.err.contains("question:"), !question.isEmpty());

    QCOMPARE(convert(options + QStringList { input, path("out.gpx") }).code, 0);
    QFile gpx(path("out.gpx"));
    QVERIFY(gpx.open(QIODevice::ReadOnly));
    // The length is given because the text begins with zero bytes, at which a plain C string would
    // end. Four bytes and the 17 characters of "Trendolyx Project" make the 21 that are read.
    QVERIFY(gpx.read(21) == QByteArray("\0\0\0\x33Trendolyx Project", 21));
    // The project is converted without the row's options. What the import was told, such as the
    // answer about the states, must therefore have been stored in the project itself.
    QCOMPARE(convert({ path("out.gpx"), path("project.json") }).code, 0);

    QJsonObject a = readJson(path("direct.json"));
    QJsonObject b = readJson(path("project.json"));
    QCOMPARE(a.value("title").toString(), title);
    QCOMPARE(a.value("lineCount").toInt(), lineCount);
    QCOMPARE(a.value("rangeSamples").toInt(), samples);
    QCOMPARE(a.value("stateCount").toInt(), states);
    // The mark for dryMate data goes with the states: set in the rows where 5760 states are
    // loaded, 0 where there are none, also when the question was declined.
    QCOMPARE(a.value("dryMateData").toInt(), states ? 1 : 0);
    QCOMPARE(a.value("lines").toArray().size(), lineCount);
    QCOMPARE(a.value("lines").toArray().at(0).toObject().value("count").toInt(), samples);
    QVERIFY(a.value("lines").toArray().at(0).toObject().value("legend").toString().contains(" (min "));
    for (const char *key : { "flags", "legendPos", "chartType", "logStart", "logEnd", "rangeBegin",
             "rangeEnd", "viewBegin", "viewEnd", "sampleInterval", "saveTime", "parameters" })
        QVERIFY2(a.contains(key), key);
    // The summary from the import and the one from the project come from separate runs, so their
    // times of saving may differ. The key's presence was checked above, before it is taken out.
    a.remove("saveTime");
    b.remove("saveTime");
    // Compares the complete objects, lines and parameters included. A field added to the summary
    // later is covered without a change here, provided a project keeps it.
    QCOMPARE(b, a);
}

void TestConvert::refused_data()
{
    // Two columns have special values: an empty content means that no file is written, and an
    // empty input means the name "input.dat", whose ending says nothing about the format. The
    // prefix "fifo:" makes refused() create a named pipe instead of a file.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("input");

    QTest::newRow("no log") << QByteArray("Climnova SampleFile, but not really\n")
                            << QStringList { "--format", "log" } << "out.gpx"
                            << "File is no Zelmatic sampling!" << QString();
    // Not read as a CSV just because it lacks the log signature.
    QTest::newRow("a .LOG without the signature")
        << QByteArray("Title\nZeit;a\n01.07.2024 10:00:00;1\n") << QStringList {} << "out.json"
        << "File is no Zelmatic sampling!"
        << "CN_SA_01.LOG";
    QTest::newRow("a .log in lower case") << QByteArray("Title\nZeit\n") << QStringList {} << "out.json"
                                          << "File is no Zelmatic sampling!"
                                          << "random.log";
    // The words of the signature alone are not enough: a real project has four more bytes in front
    // of them, as samplings() checks.
    QTest::newRow("no project") << QByteArray("Trendolyx Project") << QStringList { "--format", "gpx" }
                                << "out.json"
                                << "File is no Trendolyx project!" << QString();
    // The beginning equals that of a real project, so this row reaches the comparison of the text
    // after it. The length 59 is needed for the zero bytes: 4 in front, 51 characters and 4 at the
    // end.
    QTest::newRow("project of another version")
        << QByteArray("\0\0\0\x33Trendolyx Project - (C)2031 Vestrik GmbH V9.0.000RS\0\0\0\0", 59)
        << QStringList {} << "out.json"
        << "File is no Trendolyx project!" << QString();
    QTest::newRow("vis by its empty line") << QByteArray("\nshort title\n") << QStringList {} << "out.pdf"
                                           << "Error in CSV title line 2 !" << QString();
    QTest::newRow("csv by default") << QByteArray("Title\nZeit\n") << QStringList {} << "out.png"
                                    << "Error in CSV line 2 !\nToo many columns." << QString();
    // The header is well formed and names two lines, yet no sample follows. Such a file is
    // refused, not turned into an empty page.
    QTest::newRow("csv of column names alone")
        << QByteArray("Title\nZeit;a;b\n") << QStringList {} << "out.pdf"
        << "The file holds no samples!" << QString();
    QTest::newRow("missing file") << QByteArray() << QStringList {} << "out.gpx"
                                  << "Error reading file!" << QString();
    // Read, each would block the converter for good.
    for (const char *name : { "x.csv", "x.gpx", "x.LOG" })
        QTest::newRow(qPrintable(QStringLiteral("a FIFO named %1").arg(name)))
            << QByteArray() << QStringList {} << "out.json"
            << QStringLiteral("\"%1\" is not a regular file and cannot be opened.").arg(name)
            << QStringLiteral("fifo:") + name;
}

// A refused input says why as the program would, and leaves no output.
void TestConvert::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(QString, message);
    QFETCH(QString, input);

    const bool fifo = input.startsWith(QLatin1String("fifo:"));
    // Strips the five characters of "fifo:" when they are there and falls back to input.dat for an
    // empty name, so "fifo:x.csv" becomes x.csv in the test's folder.
    input = path(input.isEmpty() ? QStringLiteral("input.dat") : input.mid(fifo ? 5 : 0));
    if (fifo)
        QCOMPARE(mkfifo(QFile::encodeName(input).constData(), 0600), 0);
    // Skipped for the missing file, which must stay missing, and for the pipes: opening a pipe for
    // writing blocks until someone reads it, so the test itself would hang.
    if (!content.isEmpty())
        writeFile(input, content);
    const Run r = convert(options + QStringList { input, path(output) });
    // Code 1 stands for an input that was refused, as opposed to 2 for a wrong command line. A
    // converter blocked on a pipe would give -1 after the timeout in convert().
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(path(output)));
}

void TestConvert::repairAnswer_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("answer");
    QTest::newRow("default no") << QStringList {} << 1 << "no";
    QTest::newRow("yes") << QStringList { "--yes" } << 0 << "yes";
}

// A log whose data area lacks its last byte: the import asks whether to repair it.
void TestConvert::repairAnswer()
{
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, answer);

    LogFixture log("SENSORWERTE", 1, 19, 60, 1719820800);
    log.setLine(0, 7);
    log.setName(0, "Temp");
    log.setRecordCount(20);
    for (int k = 0; k < 20; ++k)
        log.setWord(k, 0, uint32_t(k));
    // One byte less than the 20 records need, so the size of the file no longer fits its header
    // while nearly all the data is there.
    writeFile(path("short.log"), log.bytes().chopped(1));

    const Run r = convert(options + QStringList { path("short.log"), path("out.json") });
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains("question: Try to fix missing data? -> " + answer), qPrintable(r.err));
    if (code == 0) {
        const QJsonObject o = readJson(path("out.json"));
        // After the repair all 20 records count, including the last one, which lost a byte.
        QCOMPARE(o.value("lines").toArray().at(0).toObject().value("count").toInt(), 20);
    } else {
        QVERIFY(r.err.contains("Zelmatic sampling seems to be broken (filesize)!"));
        QVERIFY(!QFileInfo::exists(path("out.json")));
    }
}

// The legend of the first line with values names min, ⌀ and max; the next one
// shows the three figures alone. The window covers every sample, the last one too.
void TestConvert::legendTexts()
{
    QByteArray csv = "Two lines\nZeit;Temp;Feuchte\n";
    // The large values stand at the end on purpose. The ten add up to 336, a mean of 33.60;
    // without the last sample the maximum would be 100 and the mean 136 / 9, about 15.11, so a
    // window that ends one sample early is noticed.
    const double temps[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 100, 200 };
    for (int k = 0; k < 10; ++k)
        csv += csvTime(k) + ';' + QByteArray::number(temps[k]) + ';' + QByteArray::number(temps[k] * 10)
            + '\n';
    writeFile(path("two.csv"), csv);

    QCOMPARE(convert({ path("two.csv"), path("two.json") }).code, 0);
    const QJsonArray lines = readJson(path("two.json")).value("lines").toArray();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).toObject().value("legend").toString(),
        QString::fromUtf8("Temp (min 1.00 / \u2300 33.60 / max 200.00 )"));
    // The second line holds ten times the values of the first, which gives 10, 336 and 2000.
    // Figures taken from the wrong line would therefore not match.
    QCOMPARE(lines.at(1).toObject().value("legend").toString(),
        QStringLiteral("Feuchte (10.00 / 336.00 / 2000.00 )"));

    // Lines the chart does not draw have no legend: the dryMate set hides zone I.
    for (const char *f : { "CN_SA_01.LOG", "CN_SA_02.LOG", "CN_SA_03.LOG", "CN_SA_04.LOG" })
        QVERIFY(QFile::copy(examples() + f, path(QString::fromLatin1(f))));
    QCOMPARE(convert({ "--yes", path("CN_SA_01.LOG"), path("set.json") }).code, 0);
    const QJsonArray set = readJson(path("set.json")).value("lines").toArray();
    for (int i = 0; i < 9; ++i)
        QCOMPARE(set.at(i).toObject().value("legend").isNull(), i >= 6);
}

// What the program tells after an import is printed; the output is written.
void TestConvert::importNotes()
{
    // There is no 31 February, so the second of three samples has no valid time. The other two
    // must survive and the exit code stays 0: a skipped sample is a message and not an error.
    writeFile(path("bad.csv"),
        "Keller\nZeit;Temp\n" + csvTime(0) + ";1\n31.02.2024 10:01:00;2\n" + csvTime(2) + ";3\n");
    const Run r = convert({ path("bad.csv"), path("bad.json") });
    QCOMPARE(r.code, 0);
    QVERIFY2(
        r.err.contains("message: 1 sample lines could not be read and were skipped.\n"), qPrintable(r.err));
    QCOMPARE(readJson(path("bad.json")).value("lines").toArray().at(0).toObject().value("count").toInt(), 2);
}

// The demo project as a page and as an image, without any display: the
// converter picks the off-screen platform itself.
void TestConvert::pageAndImage()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable may be set for the test run itself. Without removing it, the converter would
    // inherit the choice of platform and the test would not show that it makes this choice on its
    // own.
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");

    const QString pdf = path("demo.pdf");
    QCOMPARE(convert({ examples() + "demo.gpx", pdf }, env).code, 0);
    const QString info = tool("pdfinfo", { pdf });
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    // Landscape unless told otherwise: the whole parameter table is on the page.
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+(841\\.89|842) x 595(\\.\\d+)? pts \\(A4\\)")),
        qPrintable(info));
    // The -layout switch keeps the columns of the page as they stand. The normalisation turns
    // ligature characters into plain letters, without which a label containing "fi" would not be
    // found.
    const QString text = tool("pdftotext", { "-layout", pdf, "-" }).normalized(QString::NormalizationForm_KC);
    for (const char *s : { "min. Humidity In:", "55 %", "Frost Protection:", "2.0 \u00b0C", "60 sec",
             "15 min", "Offset Humidity Out:", "Hysteresis Off:" })
        QVERIFY2(text.contains(QString::fromUtf8(s)),
            qPrintable(QStringLiteral("%1 missing in:\n%2").arg(s, text)));
    const QString portrait = path("portrait.pdf");
    QCOMPARE(convert({ "--orientation", "portrait", examples() + "demo.gpx", portrait }, env).code, 0);
    QVERIFY(tool("pdfinfo", { portrait })
                .contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x (841\\.89|842) pts \\(A4\\)")));

    QCOMPARE(convert({ examples() + "demo.gpx", path("screen.png") }, env).code, 0);
    // The size of an image when --size is not given.
    QCOMPARE(QImage(path("screen.png")).size(), QSize(1414, 1000));
    QCOMPARE(convert({ "--size", "800x600", examples() + "demo.gpx", path("small.png") }, env).code, 0);
    const QImage small(path("small.png"));
    QCOMPARE(small.size(), QSize(800, 600));
    // Every shown line of the project is drawn across the plot in its own
    // colour (the rectangle lies inside the plot area, above the legend; lines
    // drawn later cover a few columns of the earlier ones).
    std::unique_ptr<ChartData> demo(new ChartData);
    ScriptedHost host;
    QVERIFY(ProjectFile::load(examples() + "demo.gpx", *demo, host).ok());
    // For the 800 x 600 image this is the area from x = 80, y = 60 with 640 x 450 pixels. It
    // leaves out the title, the axis labels at the sides and the legend at the bottom, where a
    // line's colour would also appear.
    const QRect plot(small.width() / 10, small.height() / 10, small.width() * 8 / 10, small.height() * 3 / 4);
    int shown = 0;
    for (int i = 0; i < demo->setup.lineCount; ++i) {
        if (!(demo->setup.lineFlags[i] & kLineShown))
            continue;
        ++shown;
        // The share of the columns in the rectangle that hold the line's colour. It is not
        // expected to reach 1, because lines cross and the later one hides the earlier.
        const double share = columnsWithLine(small, demo->setup.lineColor[i], plot);
        QVERIFY2(share > 0.75,
            qPrintable(QStringLiteral("line %1 (%2) in %3 % of the plot's columns")
                           .arg(i)
                           .arg(demo->setup.lineColor[i] & 0xffffff, 6, 16, QLatin1Char('0'))
                           .arg(share * 100, 0, 'f', 1)));
    }
    // Nine lines less the three hidden ones. Without this count the loop would also pass for a
    // project in which no line is shown.
    QCOMPARE(shown, 6);
}

namespace
{

// A dryMate project of `lines` lines with long names, 600 samples a minute apart.
bool writeLayoutFixture(const QString &path, int lines, int legendPos)
{
    std::unique_ptr<ChartData> d(new ChartData);
    ChartSetup &s = d->setup;
    s.lineCount = lines;
    s.flags = kFlagTitle | kFlagDryMate;
    s.legendPos = legendPos;
    s.chartType = 1;
    setFieldText(s.title, sizeof s.title, QStringLiteral("Layout fixture"));
    // The moment is fixed in UTC, while the page prints local time. The texts that pageLayout()
    // expects, 00:00 to 09:59, appear only where local time is two hours ahead of UTC on that day.
    const qint64 start = 1728252000000; // 07.10.2024 00:00 local time
    for (int i = 0; i < lines; ++i) {
        LineData &l = *d->lineData[i];
        l.count = 600;
        for (int k = 0; k < 600; ++k) {
            l.time[k] = start + 60000LL * k;
            // The highest value is 10 + 15 + 59 * 0.25 = 39.75, for the last of 16 lines. All
            // curves thus stay inside the axis range of 0 to 40 set below.
            l.value[k] = 10 + i + (k % 60) * 0.25;
        }
        setFieldText(s.lineName[i], 32, QStringLiteral("Line%1 humidity outside").arg(i + 1));
        setFieldText(s.lineUnit[i], 8, QStringLiteral("g/kg"));
        // Just the first two lines show an axis. With 16 lines the page would otherwise have to
        // find room for 16 axes beside the plot.
        s.lineFlags[i] = kLineShown | (i < 2 ? kLineAxisVisible : 0);
        // Each line gets its own opaque colour. The step is small enough for 16 lines: the last
        // one is 0xC699C0, so the sum does not run over into the alpha byte.
        s.lineColor[i] = 0xFF000000u | (0x2040C0u + 0x0B1700u * i);
        s.lineWidth[i] = 1;
        s.lineDecimals[i] = 1;
        s.valueType[i] = 8;
        s.axisMin[i] = 0;
        s.axisMax[i] = 40;
    }
    s.logStart = s.rangeBegin = s.viewBegin = start;
    s.logEnd = s.rangeEnd = s.viewEnd = start + 60000LL * 599;
    s.rangeSamples = 600;
    s.sampleInterval = 60;
    s.dryMateData = 1;
    d->stateLog->count = 600;
    // The state changes every 60 samples, that is every hour, so the ten hours contain both codes
    // and several changes between them.
    for (int k = 0; k < 600; ++k)
        d->stateLog->code[k] = int8_t(k % 120 < 60 ? 12 : 6);
    d->parameters->minHumidityIn = 35.6;
    d->parameters->frostProtection = 2;
    d->parameters->controlTime = 15;
    d->parameters->sdInterval = 60;
    FixedAnswerHost host;
    return ProjectFile::save(path, *d, host).ok();
}

struct Word {
    QRectF box; // in points, from the page's top left corner
    QString text;
};

// The words of the first page and its size, as pdftotext -bbox reads them.
QVector<Word> pageWords(const QString &pdf, QSizeF &size)
{
    const QString xml = tool("pdftotext", { "-bbox", pdf, "-" });
    // The raw strings need the delimiter "re" because the pattern itself contains a closing
    // bracket followed by a quote, which would end a plain raw string.
    const QRegularExpression pageRe(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
    const auto p = pageRe.match(xml);
    // When the tool printed no page the size is empty, and pageLayout() stops at its check of the
    // width before it works with an empty list of words.
    size = p.hasMatch() ? QSizeF(p.captured(1).toDouble(), p.captured(2).toDouble()) : QSizeF();
    QVector<Word> words;
    const QRegularExpression wordRe(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    // The loop has no step of its own; it.next() moves the iterator on.
    for (auto it = wordRe.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        words.append({ QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
            // The font's ligatures come out as single characters ("fi" in "fixture").
            m.captured(5).normalized(QString::NormalizationForm_KC) });
    }
    return words;
}

} // namespace

void TestConvert::pageLayout_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<int>("legendPos");
    // One, nine and sixteen lines in both orientations give six rows with the legend at position
    // 3. The two rows after them cover positions 1 and 2 in a layout where space is tight.
    for (int lines : { 1, 9, 16 })
        for (const char *o : { "landscape", "portrait" })
            QTest::newRow(qPrintable(QStringLiteral("%1 lines, %2").arg(lines).arg(o))) << lines << o << 3;
    QTest::newRow("16 lines, portrait, legend at the top") << 16 << "portrait" << 1;
    QTest::newRow("9 lines, landscape, legend at the right") << 9 << "landscape" << 2;
}

// The page the converter writes, read back from the PDF: no text overlaps
// another or the chart, the header line comes first, every part is there.
void TestConvert::pageLayout()
{
    QFETCH(int, lines);
    QFETCH(QString, orientation);
    QFETCH(int, legendPos);
    const QString project = path("layout.gpx");
    QVERIFY(writeLayoutFixture(project, lines, legendPos));
    const QString pdf = path("layout.pdf");
    const Run r = convert({ "--orientation", orientation, project, pdf });
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(tool("pdfinfo", { pdf })
                .contains(QString::fromUtf8(
                    "Title:           Layout fixture, 07.10.2024 00:00 \u2013 07.10.2024 09:59\n")));

    QSizeF size;
    const QVector<Word> words = pageWords(pdf, size);
    // Also catches a PDF that could not be read, whose size would be empty. The short side of an
    // A4 page, 595 points, is still above 500.
    QVERIFY(size.width() > 500);
    QCOMPARE(size.width() > size.height(), orientation == "landscape");
    QStringList texts;
    for (const Word &w : words)
        texts << w.text;
    const QString all = texts.join(' ');
    // contains() on a list compares whole entries, so "Line1" is not satisfied by "Line10" and
    // each name must stand on the page by itself.
    for (int i = 1; i <= lines; ++i)
        QVERIFY2(texts.contains(QStringLiteral("Line%1").arg(i)), qPrintable(all));
    for (const char *s : { "Layout", "fixture", "layout.gpx", "07.10.2024", "09:59", "Ventilation", "running",
             "stopped", "Hysteresis", "Frost", "Intervall:", "control", "min." })
        QVERIFY2(texts.contains(QString::fromUtf8(s)),
            qPrintable(QStringLiteral("%1 missing in: %2").arg(s, all)));

    const QRectF page(QPointF(0, 0), size);
    // The lower edge of the header is taken from the page itself, as the lowest edge of the
    // title's first word and the file name. The loops below then use it to tell header words from
    // the rest.
    qreal headerBottom = 0;
    for (const Word &w : words)
        if (w.text == "layout.gpx" || w.text == "Layout")
            headerBottom = qMax(headerBottom, w.box.bottom());
    for (int i = 0; i < words.size(); ++i) {
        const Word &a = words[i];
        QVERIFY2(page.contains(a.box), qPrintable(a.text));
        const bool header = a.box.bottom() <= headerBottom;
        // A word has to lie completely above or completely below that edge. One that crosses it
        // means that the header and the part below it have run into each other.
        QVERIFY2(header || a.box.top() >= headerBottom, qPrintable(a.text + " touches the header"));
        // Starting at i + 1 compares each pair once and no word with itself. The box is made 0.1
        // points smaller on all sides, so words that just touch do not count as overlapping.
        for (int j = i + 1; j < words.size(); ++j)
            QVERIFY2(!a.box.adjusted(0.1, 0.1, -0.1, -0.1).intersects(words[j].box),
                qPrintable(a.text + " overlaps " + words[j].text));
    }

    // Beside the texts (and the swatches left of them) the rows of the texts
    // stay white: the chart with its axis labels lies elsewhere.
    const QString base = pdf + "-page";
    // At 72 dots per inch one pixel is one point, so the boxes of the words can be used as pixel
    // positions without conversion. With -singlefile and -gray the output is exactly the base name
    // with ".pgm", without a page number.
    QProcess::execute("pdftoppm", { "-r", "72", "-gray", "-singlefile", pdf, base });
    const QImage img(base + ".pgm");
    QVERIFY(!img.isNull());
    // Ink is allowed in these areas. Each box is extended to the left by 1.3 times its height, 13
    // points for a word 10 points high, which takes in the colour swatch in front of a legend
    // text.
    QVector<QRectF> covered;
    for (const Word &w : words)
        covered << w.box.adjusted(-1.3 * w.box.height(), -1, 1, 1);
    for (const Word &w : words) {
        if (w.box.bottom() <= headerBottom)
            continue;
        // The outermost rows of a word are left out, because smoothed edges of neighbouring parts
        // may reach into them. For a box from 100.3 to 110.8 the rows 102 to 108 are examined.
        for (int y = qCeil(w.box.top()) + 1; y < int(w.box.bottom()) - 1; ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (qGray(img.pixel(x, y)) >= 200)
                    continue;
                bool text = false;
                // The centre of the pixel is tested, hence the added half.
                for (const QRectF &c : covered)
                    text = text || c.contains(x + 0.5, y + 0.5);
                QVERIFY2(text,
                    qPrintable(QStringLiteral("ink at %1,%2 in the row of %3").arg(x).arg(y).arg(w.text)));
            }
        }
    }
}

// A Zelmatic CSV in the form the export writes comes out byte for byte; other
// samplings come out with their lines and values.
void TestConvert::csvOutput()
{
    // The sample has a gap in each line, once in the middle of a row and once at its end. Both
    // must come out as empty fields again and not as a number or a shorter row.
    const QByteArray csv = "Anlage 7\n"
                           "Datum/Zeit;Temp;Feuchte\n"
                           "01.07.2024 10:00:00;21.50;55\n"
                           "01.07.2024 10:01:00;;56\n"
                           "01.07.2024 10:02:00;-3.00;\n"
                           "01.07.2024 10:03:00;22.75;57\n";
    writeFile(path("in.csv"), csv);
    // The ending in capitals is deliberate: the output format is recognised whatever the case of
    // the name.
    QCOMPARE(convert({ path("in.csv"), path("out.CSV") }).code, 0);
    QFile out(path("out.CSV"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    // The names carry each line's format (and unit) back.
    QCOMPARE(out.readAll(), QByteArray(csv).replace("Temp;Feuchte", "Temp [0.00];Feuchte [0]"));

    // The dryMate-VIS demo: every displayed line, one row per sample.
    QCOMPARE(convert({ examples() + "drymate_vis_keller.csv", path("vis.json") }).code, 0);
    QCOMPARE(convert({ examples() + "drymate_vis_keller.csv", path("vis.csv") }).code, 0);
    // The exported CSV is imported again, so the comparison below shows what survives the way out
    // and back: number and names of the lines, counts, decimals, units, and the begin and end of
    // the log.
    QCOMPARE(convert({ path("vis.csv"), path("back.json") }).code, 0);
    const QJsonObject vis = readJson(path("vis.json")), back = readJson(path("back.json"));
    const QJsonArray a = vis.value("lines").toArray(), b = back.value("lines").toArray();
    QCOMPARE(b.size(), a.size());
    for (int i = 0; i < a.size(); ++i) {
        QCOMPARE(b.at(i).toObject().value("name"), a.at(i).toObject().value("name"));
        for (const char *key : { "count", "decimals", "unit" })
            QCOMPARE(b.at(i).toObject().value(key), a.at(i).toObject().value(key));
    }
    QCOMPARE(back.value("logStart"), vis.value("logStart"));
    QCOMPARE(back.value("logEnd"), vis.value("logEnd"));

    // A folder that is not there: refused, nothing left behind.
    const Run r = convert({ path("in.csv"), path("none/out.csv") });
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("error: Error while writing file!"));
}

// A sawtooth of period 5 over 30000 samples: groups of 15 average it flat;
// with --peaks the image shows the teeth from top to bottom.
void TestConvert::peaks()
{
    QByteArray csv = "Saege\nDatum/Zeit;Wert\n";
    const QDateTime t0(QDate(2024, 7, 1), QTime(0, 0));
    // The values run 0, 1, 2, 3, 4 and start again. Fifteen of them hold three full periods with
    // the sum 30, so each group has the mean 2 and the averaged curve is a flat line.
    for (int k = 0; k < 30000; ++k)
        csv += t0.addSecs(60 * k).toString("dd.MM.yyyy hh:mm:ss").toLatin1() + ';' + QByteArray::number(k % 5)
            + '\n';
    writeFile(path("saw.csv"), csv);
    // Inside the plot, away from the axis drawn in the line's colour; the teeth
    // overlap, so their colour is the line's within a step or two.
    auto rowsWithLine = [](const QImage &image) {
        // Counts the rows of the image in which the line's colour occurs at least once; the break
        // leaves a row after its first hit. The result is thus the height the curve covers,
        // whatever its length.
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 8; x < image.width() * 7 / 8; ++x)
                if (const QRgb p = image.pixel(x, y);
                    qAbs(qRed(p) - 0x00) <= 3 && qAbs(qGreen(p) - 0x88) <= 3 && qAbs(qBlue(p) - 0xcc) <= 3) {
                    ++rows;
                    break;
                }
        return rows;
    };
    QCOMPARE(convert({ path("saw.csv"), path("mean.png") }).code, 0);
    QCOMPARE(convert({ "--peaks", path("saw.csv"), path("peaks.png") }).code, 0);
    const int mean = rowsWithLine(QImage(path("mean.png"))), peaks = rowsWithLine(QImage(path("peaks.png")));
    // Of the 1000 rows of the default image a flat line covers just its own thickness, while the
    // teeth must cover more than half. The wide gap between 20 and 500 keeps the test independent
    // of the exact plot size.
    QVERIFY2(mean < 20 && peaks > 500, qPrintable(QStringLiteral("%1 / %2").arg(mean).arg(peaks)));
}

namespace
{

// Declared ahead because window() needs it before its definition further down. Both unnamed
// namespace blocks in this file are the same namespace, so the declaration and the definition
// belong together.
QByteArray fileBytes(const QString &path);

// Twelve samples a minute apart from 01.07.2024 10:00 (local time); the values
// of the first and last sample are far outside those of the middle ones.
void writeWindowFixture(const QString &path)
{
    // The position is the minute after 10:00. The window tests use positions 2 to 7, the values 2,
    // 9, 3, 4, 8 and 1, with the sum 27 and the mean 4.5; limits() relies on the 9 and the 8 in
    // the same stretch.
    const int values[12] = { 50, 1, 2, 9, 3, 4, 8, 1, 6, 7, 30, 40 };
    QByteArray csv = "Fenster\nDatum/Zeit;Wert\n";
    for (int k = 0; k < 12; ++k)
        csv += csvTime(k) + ';' + QByteArray::number(values[k]) + '\n';
    writeFile(path, csv);
}

} // namespace

// Every output shows or holds the window given, and the summary names it.
void TestConvert::window()
{
    writeWindowFixture(path("in.csv"));
    const QStringList window { "--window", "2024-07-01T10:02:00,2024-07-01T10:07:00" };
    const qint64 begin = QDateTime(QDate(2024, 7, 1), QTime(10, 2)).toMSecsSinceEpoch();
    const qint64 end = QDateTime(QDate(2024, 7, 1), QTime(10, 7)).toMSecsSinceEpoch();

    QCOMPARE(convert(window + QStringList { path("in.csv"), path("out.json") }).code, 0);
    const QJsonObject o = readJson(path("out.json"));
    // JSON numbers are read as doubles. Milliseconds since 1970 are far below 2^53, so they come
    // back exactly and may be compared as integers.
    QCOMPARE(qint64(o.value("viewBegin").toDouble()), begin);
    QCOMPARE(qint64(o.value("viewEnd").toDouble()), end);
    // The figures of the six samples 10:02 to 10:07, both edges included, and
    // none of 50, 30 or 40 outside them.
    QCOMPARE(o.value("lines").toArray().at(0).toObject().value("legend").toString(),
        QString::fromUtf8("Wert (min 1.00 / \u2300 4.50 / max 9.00 )"));

    QCOMPARE(convert(window + QStringList { path("in.csv"), path("out.csv") }).code, 0);
    QCOMPARE(fileBytes(path("out.csv")),
        QByteArray("Fenster\nDatum/Zeit;Wert [0]\n01.07.2024 10:02:00;2\n01.07.2024 10:03:00;9\n"
                   "01.07.2024 10:04:00;3\n01.07.2024 10:05:00;4\n01.07.2024 10:06:00;8\n"
                   "01.07.2024 10:07:00;1\n"));

    // For the two pictures the test checks that the conversion succeeds and that the file is not
    // empty; what the window shows is checked through the summary and the CSV.
    for (const char *image : { "out.png", "out.pdf" }) {
        QCOMPARE(convert(window + QStringList { path("in.csv"), path(image) }).code, 0);
        QVERIFY(QFileInfo(path(image)).size() > 0);
    }
}

// The JSON's daily table: every local day of the window in order, a shown line
// without samples on a day with count 0 and nulls; --daily adds the table's
// pages to a PDF.
void TestConvert::daily()
{
    QByteArray csv = "Tage\nDatum/Zeit;Wert;Leer\n";
    // Two days of hourly rows, then a day without rows, then one more row; the
    // second line is missing everywhere on the first day.
    const QDateTime t0(QDate(2024, 10, 26), QTime(0, 0));
    // The 48 steps are hours of elapsed time. The clocks go back on 27 October in Central Europe,
    // so the second day's 24 rows end at 22:00 and the hour from 02:00 appears twice with the same
    // text; both rows have to be counted.
    for (int k = 0; k < 48; ++k)
        csv += t0.addSecs(3600 * k).toString("dd.MM.yyyy hh:mm:ss").toLatin1() + ';' + QByteArray::number(k)
            + ';' + (k < 24 ? QByteArray("n/a") : QByteArray::number(k)) + '\n';
    csv += QDateTime(QDate(2024, 10, 29), QTime(12, 0)).toString("dd.MM.yyyy hh:mm:ss").toLatin1() + ";7;7\n";
    writeFile(path("days.csv"), csv);
    QCOMPARE(convert({ path("days.csv"), path("days.json") }).code, 0);
    // Four days come out although rows exist for three of them: the 28th lies between the samples
    // and is listed all the same.
    const QJsonArray days = readJson(path("days.json")).value("daily").toArray();
    QCOMPARE(days.size(), 4);
    QStringList dates;
    for (const QJsonValue &d : days)
        dates << d.toObject().value("date").toString();
    QCOMPARE(dates, (QStringList { "2024-10-26", "2024-10-27", "2024-10-28", "2024-10-29" }));
    const QJsonObject first = days.at(0).toObject().value("lines").toArray().at(0).toObject();
    QCOMPARE(first.value("name").toString(), QStringLiteral("Wert"));
    QCOMPARE(first.value("count").toInt(), 24);
    QCOMPARE(first.value("min").toDouble(), 0.0);
    QCOMPARE(first.value("max").toDouble(), 23.0);
    QCOMPARE(first.value("mean").toDouble(), 12.0); // 11.5 with the line's 0 decimals
    // The autumn day has 25 hours, of which the rows fill 24.
    const QJsonObject autumn = days.at(1).toObject().value("lines").toArray().at(0).toObject();
    QCOMPARE(autumn.value("count").toInt(), 24);
    const QJsonObject empty = days.at(2).toObject().value("lines").toArray().at(1).toObject();
    QCOMPARE(empty.value("count").toInt(), 0);
    QVERIFY(empty.value("min").isNull() && empty.value("mean").isNull() && empty.value("max").isNull());

    // --window: the days of that window only.
    QCOMPARE(
        convert({ "--window", "2024-10-26T22:00:00,2024-10-27T01:00:00", path("days.csv"), path("w.json") })
            .code,
        0);
    // The window touches two days. On the first the rows of 22:00 and 23:00 remain, a count of 2;
    // on the second the smallest value is 24, that of the row at midnight.
    const QJsonArray w = readJson(path("w.json")).value("daily").toArray();
    QCOMPARE(w.size(), 2);
    QCOMPARE(w.at(0).toObject().value("lines").toArray().at(0).toObject().value("count").toInt(), 2);
    QCOMPARE(w.at(1).toObject().value("lines").toArray().at(0).toObject().value("min").toDouble(), 24.0);

    QCOMPARE(convert({ path("days.csv"), path("one.pdf") }).code, 0);
    QCOMPARE(convert({ "--daily", path("days.csv"), path("two.pdf") }).code, 0);
    // Hides the function of the same name in this test, because here the exit code matters: where
    // pdfinfo cannot be run the code stays -1 and the checks of the page contents are left out.
    auto tool = [](const QString &program, const QStringList &args) {
        QProcess p;
        p.start(program, args);
        Run r;
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit) {
            r.code = p.exitCode();
            r.out = QString::fromUtf8(p.readAllStandardOutput());
        }
        return r;
    };
    const Run info = tool("pdfinfo", { path("two.pdf") });
    if (info.code == 0) {
        QVERIFY2(info.out.contains(QRegularExpression("Pages:\\s+2\\b")), qPrintable(info.out));
        const Run text = tool("pdftotext", { "-f", "2", "-l", "2", "-layout", path("two.pdf"), "-" });
        QVERIFY(text.out.contains("26.10.2024"));
        QVERIFY(text.out.contains("29.10.2024"));
        // The row of the first day in the table's order: date, count, minimum, mean and maximum,
        // with the mean 11.5 rounded to 12 as in the summary.
        QVERIFY(text.out.contains(QRegularExpression("26\\.10\\.2024\\s+24\\s+0\\s+12\\s+23\\b")));
    }
}

// Two windows miss the sampling altogether and two reach past one end of it, the last by a single
// second. A window that is partly covered is refused too and not cut to fit. Each row uses another
// output format.
void TestConvert::windowRefused_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("output");
    QTest::newRow("before the sampling") << "2024-07-01T08:00:00,2024-07-01T09:00:00"
                                         << "out.json";
    QTest::newRow("after the sampling") << "2024-07-02T08:00:00,2024-07-02T09:00:00"
                                        << "out.csv";
    QTest::newRow("over its beginning") << "2024-07-01T09:59:00,2024-07-01T10:05:00"
                                        << "out.pdf";
    QTest::newRow("over its end") << "2024-07-01T10:05:00,2024-07-01T10:11:01"
                                  << "out.png";
}

// A window the sampling does not cover is refused and writes nothing.
void TestConvert::windowRefused()
{
    QFETCH(QString, window);
    QFETCH(QString, output);
    writeWindowFixture(path("in.csv"));
    const Run r = convert({ "--window", window, path("in.csv"), path(output) });
    // The window is valid in form, and whether it fits is known after the input has been read.
    // Hence code 1, while the malformed windows in usage_data give 2.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("error: the window ")
            && r.err.contains(" lies outside the sampling, which runs from 2024-07-01T10:00:00 to "
                              "2024-07-01T10:11:00"),
        qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(path(output)));
}

namespace
{

// A file that cannot be opened gives the same empty result as an empty one. Tests that could be
// misled by this check first that the contents are not empty.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The result covers the opening and the number of bytes accepted, so callers wrap it in QVERIFY;
// otherwise a test could go on with the previous contents of the file.
bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The project in a file as one comparable value: the record without its save
// time, and every line buffer in use. Empty when the file does not open.
QByteArray projectContent(const QString &path)
{
    std::unique_ptr<ChartData> d(new ChartData);
    FixedAnswerHost host;
    if (!ProjectFile::load(path, *d, host).ok())
        return {};
    // Set to a fixed value because two saves of the same data differ in it. All other bytes of the
    // record take part in the comparison.
    d->setup.saveTime = 0;
    QByteArray content(reinterpret_cast<const char *>(&d->setup), sizeof d->setup);
    for (int i = 0; i < d->setup.lineCount; ++i)
        content.append(reinterpret_cast<const char *>(d->lineData[i]), sizeof(LineData));
    return content;
}

} // namespace

// trendolyx-convert writes a full 16-line project over an existing one and is
// killed at many moments. After every kill the project and its backup are each
// whole, old or new, and what the killed save left is replaced by the next.
void TestConvert::saveSurvivesKill()
{
    // The input is as large as a project can be and the old project tiny. A save then takes long
    // enough to be hit by a kill, and the two states cannot be mistaken for each other.
    const QString input = path("input.gpx");
    const QString project = path("a.gpx");
    const QString backup = path("a.bak");
    {
        // Values with noise so that compressing them takes its real time.
        std::unique_ptr<ChartData> d(new ChartData);
        ChartSetup &s = d->setup;
        s.lineCount = kLineCount;
        for (int i = 0; i < kLineCount; ++i) {
            LineData &l = *d->lineData[i];
            l.count = kMaxSamples;
            // Each line starts with another seed, so the lines differ, yet each run of the test
            // produces the same data. The unsigned arithmetic simply wraps around.
            quint32 noise = quint32(i + 1);
            for (int k = 0; k < kMaxSamples; ++k) {
                noise = noise * 1664525u + 1013904223u;
                l.time[k] = 1672531200000LL + qint64(k) * 60000;
                l.value[k] = std::round((20 + 5 * std::sin(k / 229.0 + i) + (noise >> 24) / 100.0) * 10) / 10;
            }
        }
        s.logStart = s.rangeBegin = s.viewBegin = d->lineData[0]->time[0];
        s.logEnd = s.rangeEnd = s.viewEnd = d->lineData[0]->time[kMaxSamples - 1];
        s.rangeSamples = kMaxSamples;
        s.sampleInterval = 60;
        FixedAnswerHost host;
        QVERIFY(ProjectFile::save(input, *d, host).ok());

        // The old project: two short lines.
        std::unique_ptr<ChartData> old(new ChartData);
        old->setup.lineCount = 2;
        for (int i = 0; i < 2; ++i) {
            old->lineData[i]->count = 3;
            old->lineData[i]->time[2] = 3;
        }
        QVERIFY(ProjectFile::save(project, *old, host).ok());
    }
    // The old project can be compared byte for byte, since it is put back from these bytes. A new
    // one contains the time of its save and has to be compared through projectContent().
    const QByteArray oldProject = fileBytes(project);

    // The save begins when the folder first changes: the backup or a
    // temporary file appears, or the old backup goes. Returns the milliseconds
    // from then to the converter's end (or to `stop` ms after the start).
    const QStringList before { "a.bak", "a.gpx", "input.gpx" };
    // Hidden files are listed as well, so that no temporary file goes unnoticed. The order by name
    // makes the result directly comparable with the lists written out in this test.
    const auto listing
        = [this] { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    // Returns -1 when the converter did not start, -2 when it was killed here, and otherwise the
    // time measured to its end. The first complete run uses it to measure, the later ones to
    // interrupt.
    const auto startAndWatch = [&](QProcess &p, qint64 stop) -> qint64 {
        p.start(converter(), { "--format", "gpx", input, project });
        if (!p.waitForStarted())
            return -1;
        // Looks once a millisecond whether the converter has ended, the list of files has changed
        // or the backup has other contents.
        while (!p.waitForFinished(1))
            if (listing() != before || fileBytes(backup) != "an older backup")
                break;
        QElapsedTimer save;
        save.start();
        // With a stop of 0 the wait returns at once and a converter that is still running is
        // killed immediately, which is the first round of the loop below.
        if (p.state() != QProcess::NotRunning && !p.waitForFinished(int(stop))) {
            // On Unix this is SIGKILL, which a program cannot catch, so the converter gets no
            // chance to tidy up. The wait after it makes sure that the process is gone before the
            // files are examined.
            p.kill();
            p.waitForFinished();
            return -2; // killed
        }
        return save.elapsed();
    };

    // One save to the end: the new project and how long the save takes.
    const QByteArray oldBackup("an older backup");
    QVERIFY(putFile(backup, oldBackup));
    qint64 saveTime;
    {
        QProcess p;
        saveTime = startAndWatch(p, 600000);
        QCOMPARE(p.exitCode(), 0);
    }
    QVERIFY(saveTime >= 0);
    // The reference for all later rounds. It is checked for being non-empty because
    // projectContent() also returns an empty value for a broken project, and two empty values
    // would compare as equal.
    const QByteArray newContent = projectContent(project);
    QVERIFY(!newContent.isEmpty());
    QCOMPARE(fileBytes(backup), oldProject);

    const QStringList mine { "a.bak", "a.gpx", "input.gpx" };
    // Temporary files of a killed save may stay, provided their names begin with the prefix that
    // belongs to the project or to its backup. Any other additional file fails the test.
    const auto replaceable = [&](const QString &f) {
        const QString at = path(f);
        return at.startsWith(SafeFile::temporaryPrefix(project))
            || at.startsWith(SafeFile::temporaryPrefix(backup));
    };
    const int kills = 20;
    int interrupted = 0;
    for (int i = 0; i < kills; ++i) {
        // Both files are put back before each round, so a round is judged by what its own save did
        // and not by the result of the one before.
        QVERIFY(putFile(project, oldProject));
        QVERIFY(putFile(backup, oldBackup));
        QProcess p;
        // Spreads the kills evenly over the measured duration: for a save of 400 ms they come
        // after 0, 20, 40 and so on up to 380 ms.
        const qint64 delay = saveTime * i / kills;
        interrupted += startAndWatch(p, delay) == -2 ? 1 : 0;
        const QByteArray nowProject = fileBytes(project);
        // The cheap comparison of bytes comes first; the project is loaded just when it is not the
        // old one. A half-written file fails both, as it does not load.
        QVERIFY2(nowProject == oldProject || projectContent(project) == newContent,
            qPrintable(QString("project broken by a kill %1 ms into the save").arg(delay)));
        const QByteArray nowBackup = fileBytes(backup);
        // The backup is either untouched or a full copy of the old project. Any mixture, or no
        // backup at all, means that there was a moment without a whole one.
        QVERIFY2(nowBackup == oldBackup || nowBackup == oldProject,
            qPrintable(QString("backup broken by a kill %1 ms into the save").arg(delay)));
        for (const QString &f : listing())
            QVERIFY2(mine.contains(f) || replaceable(f), qPrintable("left behind: " + f));
    }
    // If the converter finished before the kills, all checks above would hold without testing
    // anything. At least 10 of the 20 rounds must have stopped a running save.
    QVERIFY2(
        interrupted >= kills / 2, qPrintable(QString("only %1 kills hit a running save").arg(interrupted)));
    qInfo("%d of %d kills interrupted a save of %lld ms", interrupted, kills, saveTime);

    // The next save clears whatever the killed ones left.
    QVERIFY(putFile(project, oldProject));
    QCOMPARE(convert({ "--format", "gpx", input, project }).code, 0);
    QCOMPARE(projectContent(project), newContent);
    QCOMPARE(fileBytes(backup), oldProject);
    // The list must be exactly the three known files, which shows that the complete save also
    // removed the temporary files of the interrupted ones.
    QCOMPARE(listing(), mine);
}

// Two converters save one project at once, again and again: each writes a
// whole file, the last rename wins, and both say they saved.
void TestConvert::concurrentSaves()
{
    const QString inputs[2] = { path("one.gpx"), path("two.gpx") };
    QByteArray contents[2];
    for (int which = 0; which < 2; ++which) {
        // Noisy values, so that each save takes a while and the two overlap.
        std::unique_ptr<ChartData> d(new ChartData);
        ChartSetup &s = d->setup;
        // The two projects have two and three lines, so their contents differ and a file can be
        // assigned to one converter or the other.
        s.lineCount = 2 + which;
        quint32 noise = quint32(which + 1);
        const int count = kMaxSamples / 4;
        for (int i = 0; i < s.lineCount; ++i) {
            LineData &l = *d->lineData[i];
            l.count = count;
            for (int k = 0; k < count; ++k) {
                noise = noise * 1664525u + 1013904223u;
                l.time[k] = 1672531200000LL + qint64(k) * 60000;
                l.value[k] = (noise >> 20) / 10.0;
            }
        }
        s.logStart = s.rangeBegin = s.viewBegin = d->lineData[0]->time[0];
        s.logEnd = s.rangeEnd = s.viewEnd = d->lineData[0]->time[count - 1];
        FixedAnswerHost host;
        QVERIFY(ProjectFile::save(inputs[which], *d, host).ok());
        contents[which] = projectContent(inputs[which]);
    }
    const QString project = path("p.gpx"), backup = path("p.bak");
    // These bytes are no valid project. They serve to recognise the original file when it turns up
    // as the backup after the first round.
    QVERIFY(putFile(project, "an old project"));
    const QStringList mine { "one.gpx", "p.bak", "p.gpx", "two.gpx" };
    for (int round = 0; round < 40; ++round) {
        QProcess p[2];
        // Both converters are started before either is waited for. Waiting inside this loop would
        // run them one after the other, and nothing would overlap.
        for (int which = 0; which < 2; ++which)
            p[which].start(converter(), { "--format", "gpx", inputs[which], project });
        for (int which = 0; which < 2; ++which) {
            QVERIFY(p[which].waitForFinished(120000));
            QVERIFY2(p[which].exitCode() == 0, qPrintable(p[which].readAllStandardError()));
        }
        const QByteArray now = projectContent(project);
        QVERIFY2(now == contents[0] || now == contents[1], qPrintable(QString("round %1").arg(round)));
        const QByteArray saved = projectContent(backup);
        // In the first round the backup may hold the original bytes or, when one converter saved
        // after the other, the project of the first to finish. From the second round on the
        // previous file is itself one of the two projects, so the original must not come back.
        QVERIFY(round == 0
                ? fileBytes(backup) == "an old project" || saved == contents[0] || saved == contents[1]
                : saved == contents[0] || saved == contents[1]);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), mine);
    }
}

// Calculated lines on the demo: the values are the humidity functions' of the
// inputs' samples, unit and decimals as suggested or as given, in the order given.
void TestConvert::calcLines()
{
    // The third formula refers to the line made by the first one, so the lines have to be
    // calculated in the order given. Unit and decimals are set by separate options that name the
    // line they belong to.
    const Run r = convert({ "--calc", "Taupunkt Innen=dewpoint([Temp Innen], [rel. Feuchte Innen])", "--calc",
        "Diff abs. Feuchte=abshum([Temp Innen], [rel. Feuchte Innen]) - abshum([Temp Aussen], [rel. Feuchte "
        "Aussen])",
        "--calc-decimals", "Diff abs. Feuchte=2", "--calc", "Wand=[Taupunkt Innen] + 1.5", "--calc-unit",
        QString::fromUtf8("Wand=\u00b0C w"), examples() + "demo.gpx", path("calc.gpx") });
    QVERIFY2(r.code == 0, qPrintable(r.err));
    auto d = std::make_unique<ChartData>();
    FixedAnswerHost host;
    QVERIFY(ProjectFile::load(path("calc.gpx"), *d, host).ok());
    const ChartSetup &s = d->setup;
    // The demo has nine lines, so the three new ones are appended as 9, 10 and 11 and the existing
    // ones keep their places.
    QCOMPARE(s.lineCount, 12);
    QCOMPARE(fieldText(s.lineName[9], 32), QStringLiteral("Taupunkt Innen"));
    QCOMPARE(fieldText(s.lineUnit[9], 8), QString::fromUtf8("\u00b0C"));
    QCOMPARE(int(s.lineDecimals[9]), 1);
    QCOMPARE(fieldText(s.lineUnit[10], 8), QString::fromUtf8("g/m\u00b3"));
    QCOMPARE(int(s.lineDecimals[10]), 2);
    QCOMPARE(fieldText(s.lineUnit[11], 8), QString::fromUtf8("\u00b0C w"));
    QVERIFY(s.lineFlags[9] & kLineShown);
    const LineData &tIn = *d->lineData[4], &rhIn = *d->lineData[5], &tOut = *d->lineData[1],
                   &rhOut = *d->lineData[2];
    QCOMPARE(d->lineData[9]->count, tIn.count);
    int gaps = 0;
    for (int k = 0; k < tIn.count; ++k) {
        const bool missing = isMissingValue(tIn.value[k]) || isMissingValue(rhIn.value[k]);
        const double dew = Psychro::dewPoint(tIn.value[k], rhIn.value[k]);
        const double diff = Psychro::absoluteHumidity(tIn.value[k], rhIn.value[k])
            - Psychro::absoluteHumidity(tOut.value[k], rhOut.value[k]);
        // The value must be marked as missing where an input is missing, and also where the
        // function has no finite result for the inputs. The comparison with the expected figures
        // would make no sense for these samples.
        if (missing || !std::isfinite(dew)) {
            QVERIFY(isMissingValue(d->lineData[9]->value[k]));
            ++gaps;
            continue;
        }
        QCOMPARE(d->lineData[9]->value[k], dew);
        QCOMPARE(d->lineData[9]->time[k], tIn.time[k]);
        QCOMPARE(d->lineData[11]->value[k], dew + 1.5);
        // The difference also needs the two outdoor values, which may be missing on their own
        // while the dew point of the indoor air is fine.
        if (std::isfinite(diff) && !isMissingValue(tOut.value[k]) && !isMissingValue(rhOut.value[k]))
            QCOMPARE(d->lineData[10]->value[k], diff);
    }
    // Keeps the loop from passing on gaps alone: more than nine tenths of the samples must have
    // been compared. It fails for an empty line too, as 0 is not less than 0.
    QVERIFY(gaps < tIn.count / 10);
}

void TestConvert::calcRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no equals sign") << QStringList { "--calc", "Taupunkt" } << "expected NAME=FORMULA";
    QTest::newRow("unit of no calc") << QStringList { "--calc-unit", "X=g" }
                                     << "no --calc names the line \"X\"";
    QTest::newRow("decimals out of range")
        << QStringList { "--calc", "X=1", "--calc-decimals", "X=7" } << "0 to 6";
    QTest::newRow("unknown line") << QStringList { "--calc", "X=[Temp Wand] * 2" }
                                  << "The project has no line \"Temp Wand\" (character 1).";
    // Places are counted from 1: "[Temp Innen]" takes 12 characters, the first asterisk is the
    // 14th and the second, which is the unexpected one, the 16th.
    QTest::newRow("syntax, with its place")
        << QStringList { "--calc", "X=[Temp Innen] * * 2" } << "Unexpected \"*\" at character 16.";
    // The name differs from the existing line just in its capitals and is still refused, so line
    // names are compared without regard to case.
    QTest::newRow("name in use") << QStringList { "--calc", "temp innen=1" }
                                 << "named \"Temp Innen\" already";
    QTest::newRow("German separators")
        << QStringList { "--calc", "X=dewpoint([Temp Innen]; [rel. Feuchte Innen])" } << "Unexpected";
}

void TestConvert::calcRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = convert(args + QStringList { examples() + "demo.gpx", path("out.json") });
    // A wrong formula counts as an error of the command line, with code 2 and the usage text, even
    // where it takes the names in the project to find it out.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.err.contains("Usage: trendolyx-convert"));
    QVERIFY(!QFileInfo::exists(path("out.json")));
}

// Limits from the command line: the figures of the window in the summary, kept
// in a project; a name no line has is a usage error that names the lines.
void TestConvert::limits()
{
    writeWindowFixture(path("in.csv"));
    const auto at
        = [](int minute) { return QDateTime(QDate(2024, 7, 1), QTime(10, minute)).toMSecsSinceEpoch(); };
    // Lower limit 2, upper limit 7 and a delay of one minute, applied to the window with the
    // values 2, 9, 3, 4, 8 and 1.
    const QStringList args { "--window", "2024-07-01T10:02:00,2024-07-01T10:07:00", "--limit", "Wert=2:7:1" };
    QCOMPARE(convert(args + QStringList { path("in.csv"), path("out.json") }).code, 0);
    const auto check = [&](const QJsonObject &line) {
        QCOMPARE(line.value("limits").toObject(),
            (QJsonObject { { "lower", 2 }, { "upper", 7 }, { "delayMinutes", 1 } }));
        // 9 at 10:03 and 8 at 10:06 are a minute above each; 2 at 10:02 is on
        // the limit; 1 at 10:07, the window's last sample, is below for no time.
        const QJsonArray x = line.value("excursions").toArray();
        QCOMPARE(x.size(), 2);
        const QJsonObject first = x.at(0).toObject(), second = x.at(1).toObject();
        QCOMPARE(first.value("kind").toString(), QString("above"));
        QCOMPARE(qint64(first.value("begin").toDouble()), at(3));
        // A sample holds until the next one: the 9 of 10:03 lasts to 10:04, which is 60000 ms.
        // That is exactly the delay of one minute and is still reported, so the delay counts as
        // reached and need not be exceeded.
        QCOMPARE(qint64(first.value("end").toDouble()), at(4));
        QCOMPARE(qint64(first.value("durationMs").toDouble()), 60000);
        QCOMPARE(first.value("extreme").toDouble(), 9.0);
        QCOMPARE(qint64(first.value("extremeTime").toDouble()), at(3));
        QCOMPARE(second.value("extreme").toDouble(), 8.0);
        // Two excursions of one minute each. The 50, 30 and 40 outside the window would add to
        // this time if the whole sampling were evaluated.
        QCOMPARE(qint64(line.value("timeAboveMs").toDouble()), 120000);
        QCOMPARE(qint64(line.value("timeBelowMs").toDouble()), 0);
    };
    check(readJson(path("out.json")).value("lines").toArray().at(0).toObject());

    // Saved into a project and read back from it.
    QCOMPARE(convert(args + QStringList { path("in.csv"), path("out.gpx") }).code, 0);
    // Only the window is passed again, as the first two of the arguments. The limits are left out,
    // so they can come from nowhere but the project.
    QCOMPARE(convert({ args[0], args[1], path("out.gpx"), path("again.json") }).code, 0);
    check(readJson(path("again.json")).value("lines").toArray().at(0).toObject());

    // No limits: null, no excursions.
    QCOMPARE(convert({ path("in.csv"), path("plain.json") }).code, 0);
    const QJsonObject plain = readJson(path("plain.json")).value("lines").toArray().at(0).toObject();
    // The key has to be there with the value null; an absent one would read as undefined and fail.
    QVERIFY(plain.value("limits").isNull());
    QCOMPARE(plain.value("excursions").toArray().size(), 0);

    // Only one side, the other left empty; the delay defaults to 0.
    QCOMPARE(convert({ "--limit", "Wert=:7", path("in.csv"), path("upper.json") }).code, 0);
    const QJsonObject upper = readJson(path("upper.json")).value("lines").toArray().at(0).toObject();
    QCOMPARE(upper.value("limits").toObject(),
        (QJsonObject { { "lower", QJsonValue::Null }, { "upper", 7 }, { "delayMinutes", 0 } }));

    const Run r = convert({ "--limit", "Temperatur=1:2", path("in.csv"), path("bad.json") });
    // Which names exist is known once the input is read, but a wrong one still counts as a usage
    // error with code 2.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("no line is named \"Temperatur\"; the lines are \"Wert\""), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(path("bad.json")));
}

// Supplies main(). The slots defined below it are run as well, since what counts is their
// declaration in the class.
QTEST_MAIN(TestConvert)
namespace
{

const QByteArray kSmallCsv = "Anlage 7\n"
                             "Datum/Zeit;Temp;Feuchte\n"
                             "01.07.2024 10:00:00;21.50;55\n"
                             "01.07.2024 10:01:00;22.00;56\n";

// Keeps the permission bits together with the set-id and sticky bits and drops the file type. A
// file that does not exist gives -1, which equals no mode a test asks for.
int modeOf(const QString &name)
{
    struct stat st;
    return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// The second row shows that the backup takes the project's base name as it is written but the
// ending "bak" in small letters. The modes are octal.
void TestConvert::savedOver_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("backup"); // "": none
    QTest::addColumn<int>("mode");
    QTest::newRow("project") << "out.gpx"
                             << "out.bak" << 0640;
    QTest::newRow("project named in capitals") << "OUT.GPX"
                                               << "OUT.bak" << 0600;
    QTest::newRow("CSV") << "out.csv"
                         << "" << 0640;
    QTest::newRow("PNG") << "out.png"
                         << "" << 0640;
    QTest::newRow("PDF") << "out.pdf"
                         << "" << 0640;
    QTest::newRow("summary") << "out.json"
                             << "" << 0640;
}

// A second conversion to the same name keeps the file's mode, and a project's
// backup holds the previous bytes, whatever the case of its name.
void TestConvert::savedOver()
{
    QFETCH(QString, output);
    QFETCH(QString, backup);
    QFETCH(int, mode);
    writeFile(path("in.csv"), kSmallCsv);
    QCOMPARE(convert({ path("in.csv"), path(output) }).code, 0);
    // The mode is set between the two conversions. If the second one replaced the file by a new
    // one with default permissions, modeOf() would show it below.
    QCOMPARE(chmod(QFile::encodeName(path(output)).constData(), mode_t(mode)), 0);
    const QByteArray first = fileBytes(path(output));
    QVERIFY(!first.isEmpty());
    QTest::qWait(1100); // a project's save time changes
    const Run again = convert({ path("in.csv"), path(output) });
    QVERIFY2(again.code == 0, qPrintable(again.err));
    QVERIFY(!fileBytes(path(output)).isEmpty());
    QCOMPARE(modeOf(path(output)), mode);
    if (!backup.isEmpty()) {
        // The two saves must differ in their bytes. If they were equal, the next comparison could
        // not tell whether the backup holds the previous project or a copy of the new one.
        QVERIFY(fileBytes(path(output)) != first);
        QCOMPARE(fileBytes(path(backup)), first);
        // The backup must not be readable by more users than the project it was made from.
        QCOMPARE(modeOf(path(backup)), mode);
    }
}

void TestConvert::plantedLink_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("PDF") << "out.pdf";
    QTest::newRow("project") << "out.gpx";
    QTest::newRow("PNG") << "out.png";
}

// An output name that another user's link holds in a sticky shared folder is
// refused; the file the link names stays as it is.
void TestConvert::plantedLink()
{
    QFETCH(QString, output);
    // Giving a link to another user takes root's rights, so an ordinary run reports this test as
    // skipped and not as failed.
    if (geteuid() != 0)
        QSKIP("a link of another user needs root to be made");
    writeFile(path("in.csv"), kSmallCsv);
    writeFile(path("victim"), "precious");
    QVERIFY(QDir(m_dir->path()).mkdir("shared"));
    const QString name = path("shared/" + output);
    QCOMPARE(symlink(QFile::encodeName(path("victim")).constData(), QFile::encodeName(name).constData()), 0);
    // lchown changes the owner of the link itself; chown would follow it and change the file it
    // names.
    QCOMPARE(lchown(QFile::encodeName(name).constData(), 65534, 65534), 0);
    // Writable for all with the sticky bit set, the same mode as a usual /tmp. The refusal tested
    // here depends on the folder being shared in this way.
    QCOMPARE(chmod(QFile::encodeName(path("shared")).constData(), 01777), 0);
    const Run r = convert({ path("in.csv"), name });
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("is a link that another user has placed in a shared folder"), qPrintable(r.err));
    QCOMPARE(fileBytes(path("victim")), QByteArray("precious"));
    // The link must be the folder's sole entry afterwards: it was neither replaced nor joined by a
    // temporary file.
    QCOMPARE(
        QDir(path("shared")).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList { output });
}

#include "tst_convert.moc"
