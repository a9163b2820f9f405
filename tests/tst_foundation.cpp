// The record and its defaults, the missing-value test, the main window's
// project lifecycle and the import chooser.
#include "app/trendolyxclass.h"
#include "chart/txchartclass.h"
#include "import/importdialogclass.h"
#include "ui/progressdialogclass.h"
#include "importfixtures.h"
#include "testsupport.h"
#include "ui_Trendolyx.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>

// Checks the chart record and small text helpers directly, then drives the main window through
// starting, importing, opening, dropping, saving and closing. For the window tests,
// ScriptedDialogs supplies queued answers and file names and records what was shown, so the queue
// must be filled before the action that asks. The import chooser blocks in its own event loop; its
// clicks are therefore scheduled with a timer before the call that opens it. The tests that need
// sample files take them from the examples folder below TX_SOURCE_DIR. Each window test makes its
// own window, and with it its own document.
class TestFoundation : public QObject
{
    Q_OBJECT

private slots:
    void recordDefaults();
    void missingValue_data();
    void missingValue();
    void rangeSamplesInclusive();
    void fieldTexts();
    void title_data();
    void title();
    void argument_data();
    void argument();
    void startState();
    void closeProject_data();
    void closeProject();
    void failedSaveKeepsProject();
    void unsavedProjectKeepsRequest_data();
    void unsavedProjectKeepsRequest();
    void switchingLinesMarksModified();
    void newOrOpenWithoutResultKeepsProject_data();
    void newOrOpenWithoutResultKeepsProject();
    void newProjectImports_data();
    void newProjectImports();
    void chooserCodes_data();
    void chooserCodes();
    void progressBars();

    void drops_data();
    void drops();
    void dropAsksAboutChanges();
    void showPeaksAndExportActions();
};

void TestFoundation::recordDefaults()
{
    ChartData d;
    const ChartSetup &s = d.setup;
    // The length is given because the four characters fill the compared part and no terminator is
    // promised after them.
    QCOMPARE(QByteArray(s.magic, 4), QByteArray("0001"));
    QCOMPARE(s.flags, 1u);
    QCOMPARE(int(s.legendPos), 3);
    QCOMPARE(int(s.chartType), 1);
    const int flags[16] = {3, 3, 3, 7, 7, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(s.lineFlags[i], flags[i]);
        QCOMPARE(int(s.lineWidth[i]), 1);
    }
    QCOMPARE(s.lineColor[0], 0xff0088ccu);
    QCOMPARE(s.lineColor[6], 0xff0000ccu);
    QCOMPARE(s.lineColor[9], 0xff0000ccu);
    QCOMPARE(s.lineColor[15], 0xff440000u);
    // The record takes its save time from the clock when it is made, so a few seconds of
    // difference are allowed.
    QVERIFY(qAbs(qint64(s.saveTime) - QDateTime::currentSecsSinceEpoch()) < 5);

    // Every other byte is zero: compare against a record built from the known fields only.
    ChartSetup expected;
    // Clears the defaults set by the constructor and any padding between the fields too, because
    // memcmp below compares every byte.
    std::memset(&expected, 0, sizeof expected);
    std::memcpy(expected.magic, s.magic, 4);
    expected.flags = 1;
    expected.saveTime = s.saveTime;
    expected.legendPos = 3;
    expected.chartType = 1;
    // The colours come from the record under test, so memcmp cannot find a wrong one; the four
    // checks above are what fixes them. The flags copied next were compared one by one.
    std::memcpy(expected.lineColor, s.lineColor, sizeof s.lineColor);
    std::memcpy(expected.lineFlags, s.lineFlags, sizeof s.lineFlags);
    // Filling bytes with 1 gives widths of 1 only because a width is stored in a single byte.
    std::memset(expected.lineWidth, 1, sizeof expected.lineWidth);
    QCOMPARE(std::memcmp(&expected, &s, sizeof s), 0);

    // Buffers are zero-filled and sized as stored.
    QCOMPARE(d.lineData[15]->count, 0);
    // The last element is read to show that the buffer reaches its full kMaxSamples and is cleared
    // up to there.
    QCOMPARE(d.lineData[15]->value[kMaxSamples - 1], 0.0);
    QCOMPARE(d.stateLog->code[kMaxSamples - 1], int8_t(0));
    QCOMPARE(d.parameters->sdInterval, 0);
}

// The test for the marker works on the whole-number part and its low 32 bits, so more than one
// double counts as missing. The rows fix which ones do, and that values near the marker or beyond
// the integer range do not.
void TestFoundation::missingValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("missing");
    QTest::newRow("marker") << 3131961357.0 << true;
    QTest::newRow("marker plus fraction") << 3131961357.75 << true;
    // Adding 2^32 = 4294967296 to -1163005939 gives 3131961357, so the low 32 bits equal those of
    // the marker.
    QTest::newRow("same low bits, negative") << -1163005939.0 << true;
    QTest::newRow("zero") << 0.0 << false;
    QTest::newRow("marker minus one") << 3131961356.0 << false;
    // NaN, the infinities and the huge values below have no 64-bit integer equivalent, and C++
    // leaves such a conversion undefined. They must come out as not missing on every platform.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false;
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << false;
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << false;
    QTest::newRow("1e300") << 1e300 << false;
    QTest::newRow("-1e300") << -1e300 << false;
    // The smallest positive double that no longer fits a signed 64-bit integer, whose largest
    // value is 2^63 - 1.
    QTest::newRow("2^63") << 9223372036854775808.0 << false;
}

void TestFoundation::missingValue()
{
    QFETCH(double, value);
    QFETCH(bool, missing);
    QCOMPARE(isMissingValue(value), missing);
}

void TestFoundation::rangeSamplesInclusive()
{
    ChartData d;
    for (int k = 0; k < 5; ++k)
        d.lineData[0]->time[k] = 1000 * k;
    d.lineData[0]->count = 5;
    d.setup.rangeBegin = 1000;
    d.setup.rangeEnd = 3000;
    // Times are 0, 1000, 2000, 3000 and 4000. The range from 1000 to 3000 holds three of them,
    // since both ends count.
    QCOMPARE(countRangeSamples(d.setup, *d.lineData[0]), 3);
    d.lineData[0]->count = -1; // a corrupt count reads nothing
    QCOMPARE(countRangeSamples(d.setup, *d.lineData[0]), 0);
}

void TestFoundation::fieldTexts()
{
    ChartSetup s;
    setFieldText(s.lineUnit[0], 8, QString::fromUtf8("°C"));
    // The degree sign is stored as one Latin-1 byte, not as its two UTF-8 bytes. The literal is
    // split because C is a hex digit and would otherwise be read as part of the escape.
    QCOMPARE(QByteArray(s.lineUnit[0]), QByteArray("\xb0" "C"));
    QCOMPARE(fieldText(s.lineUnit[0], 8), QString::fromUtf8("°C"));
    setFieldText(s.lineUnit[1], 8, QStringLiteral("123456789"));
    // An 8-byte field holds 7 characters and the terminator, so "123456789" loses its last two.
    QCOMPARE(QByteArray(s.lineUnit[1]), QByteArray("1234567"));
    std::memset(s.lineName[2], 'x', 32); // no terminator: stops at the field's end
    QCOMPARE(fieldText(s.lineName[2], 32).size(), 32);
}

void TestFoundation::title_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    // One slash, 75 letters and 4 characters of ending make 80, the longest path shown whole; p81
    // has one letter more.
    const QString p80 = QStringLiteral("/") + QString(75, QLatin1Char('a')) + QStringLiteral(".gpx");
    const QString p81 = QStringLiteral("/b") + QString(75, QLatin1Char('a')) + QStringLiteral(".gpx");
    QTest::newRow("80 shown whole") << 80 << QStringLiteral("Trendolyx - ") + p80 + QStringLiteral(" [*]");
    // Only the last 75 characters remain after the dots, so a shortened path takes 78 places. Qt
    // replaces [*] with its modified mark, or with nothing.
    QTest::newRow("81 shortened") << 81 << QStringLiteral("Trendolyx - ...") + p81.right(75) + QStringLiteral(" [*]");
}

void TestFoundation::title()
{
    QFETCH(int, length);
    QFETCH(QString, expected);
    const QString path = length == 80 ? QStringLiteral("/") + QString(75, QLatin1Char('a')) + QStringLiteral(".gpx")
                                       : QStringLiteral("/b") + QString(75, QLatin1Char('a')) + QStringLiteral(".gpx");
    // The path is built here a second time, apart from the one in the table; the length check
    // catches the two drifting apart.
    QCOMPARE(path.size(), length);
    QCOMPARE(projectTitle(path), expected);
}

// The first entry is the program's own name. Only a single further argument that is not empty
// names a project; with two, neither is opened.
void TestFoundation::argument_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList{"trendolyx"} << QString();
    // Backslashes become slashes on every platform, so the result does not depend on where the
    // test runs.
    QTest::newRow("backslashes") << QStringList{"trendolyx", "C:\\data\\a.gpx"} << QStringLiteral("C:/data/a.gpx");
    QTest::newRow("umlauts") << QStringList{"trendolyx", QString::fromUtf8("/home/jörg/Lüftung.gpx")}
                             << QString::fromUtf8("/home/jörg/Lüftung.gpx");
    QTest::newRow("two") << QStringList{"trendolyx", "a.gpx", "b.gpx"} << QString();
    QTest::newRow("empty") << QStringList{"trendolyx", ""} << QString();
}

void TestFoundation::argument()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QCOMPARE(projectArgument(args), expected);
}

void TestFoundation::startState()
{
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    // The title at the start differs from the one left after closing a project, which closeProject
    // checks.
    QCOMPARE(w.windowTitle(), QStringLiteral("Vestrik Trendolyx [*]"));
    QVERIFY(w.statusBar()->isHidden());
    Ui::Trendolyx *ui = w.form();
    QVERIFY(!ui->actionSave->isEnabled());
    QVERIFY(!ui->buttonData->isEnabled());
    QVERIFY(ui->actionNew->isEnabled());
    QCOMPARE(ui->actionZoomIn->shortcut(), QKeySequence(QStringLiteral("Ctrl++")));
    // Without this, holding the shortcut down would trigger saving again and again.
    QVERIFY(!ui->actionSave->autoRepeat());
    QVERIFY(ui->actionAutoSave->isCheckable());
}

void TestFoundation::closeProject_data()
{
    // The button is stored as a plain int and cast back to a StandardButton in closeProject.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("name"); // given to the name dialog
    QTest::addColumn<bool>("closed");
    // Nothing was written, so the project must stay.
    QTest::newRow("yes, name dialog cancelled") << int(QMessageBox::Yes) << QString() << false;
    QTest::newRow("yes, saved") << int(QMessageBox::Yes) << QStringLiteral("saved.gpx") << true;
    QTest::newRow("no") << int(QMessageBox::No) << QString() << true;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << QString() << false;
}

void TestFoundation::closeProject()
{
    QFETCH(int, answer);
    QFETCH(QString, name);
    QFETCH(bool, closed);
    const QString dir = QDir::tempPath();
    QTemporaryDir tmp;
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    // Passing true makes an empty project without the import chooser. It counts as modified from
    // the start, so closing it has to ask.
    w.s_newProject(true);
    QVERIFY(w.document());
    QCOMPARE(w.windowTitle(), QStringLiteral("Trendolyx - Noname [*]"));
    QVERIFY(w.isWindowModified());
    QVERIFY(w.form()->actionSave->isEnabled());

    dialogs.script.answers << QMessageBox::StandardButton(answer);
    // With no name queued, the name dialog behaves as cancelled; that is how the first row reaches
    // it without a result.
    if (!name.isEmpty())
        dialogs.script.fileNames << tmp.filePath(name);
    QCOMPARE(w.s_closeProject(), closed);
    if (!name.isEmpty())
        QVERIFY(QFileInfo::exists(tmp.filePath(name)));
    QCOMPARE(dialogs.script.shown.first().title, QStringLiteral("Save Project"));
    QCOMPARE(dialogs.script.shown.first().text, QStringLiteral("Save changes before closing the project?"));
    // The document must be gone exactly when the close succeeded, and the Save action must follow
    // it.
    QCOMPARE(w.document() == nullptr, closed);
    QCOMPARE(w.form()->actionSave->isEnabled(), !closed);
    if (closed)
        QCOMPARE(w.windowTitle(), QStringLiteral("Trendolyx [*]"));

    // An unmodified project closes without a question.
    if (!closed) {
        // Clearing the flag is enough to avoid the question. The number of dialogs shown is
        // compared, because with no answer queued a question could otherwise pass unnoticed.
        w.setWindowModified(false);
        const int asked = dialogs.script.shown.size();
        QVERIFY(w.s_closeProject());
        QCOMPARE(dialogs.script.shown.size(), asked);
    }
}

void TestFoundation::failedSaveKeepsProject()
{
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    w.s_newProject(true);
    QTemporaryDir tmp;
    // The chosen name lies below a regular file: writing must fail, even as root.
    QFile blocker(tmp.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogs.script.answers << QMessageBox::Yes;
    // The path treats the regular file "file" as a folder, so opening it fails whatever the
    // permissions are.
    dialogs.script.fileNames << tmp.filePath(QStringLiteral("file/a.gpx"));
    // A failed write must count like a cancelled save: the close is refused and the document,
    // still the only copy, stays.
    QVERIFY(!w.s_closeProject());
    QVERIFY(w.document());
    QVERIFY(dialogs.texts().contains(QStringLiteral("Error while writing file!")));
}

void TestFoundation::unsavedProjectKeepsRequest_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("exit") << "exit";
    QTest::newRow("new project") << "new";
    QTest::newRow("open project") << "open";
}

// "Save changes?" -> Yes, then the name dialog cancelled: the exit, New or Open
// that asked is abandoned with the project as it was. New and Open ask for
// their file first.
void TestFoundation::unsavedProjectKeepsRequest()
{
    QFETCH(QString, request);
    const QString dir = QDir::tempPath();
    const QString examples = qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/");
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    w.s_newProject(true);
    // The pointer is kept to show later that the very same document survived, not an equal one
    // made anew.
    TXChartClass *doc = w.document();
    // One answer is queued and no name for saving. For New and Open the single file name below is
    // used up by the request itself, which leaves the name dialog cancelled.
    dialogs.script.answers << QMessageBox::Yes;
    if (request == "new") {
        dialogs.script.fileNames << examples + QStringLiteral("zelmatic_wintergarten.csv");
        // Must be scheduled before s_newProject, which does not return while the chooser is open;
        // the timer fires inside the chooser's own loop.
        QTimer::singleShot(0, [] {
            if (auto *chooser = qobject_cast<ImportDialogClass *>(QApplication::activeModalWidget()))
                chooser->findChild<QToolButton *>(QStringLiteral("buttonImportCSV"))->click();
        });
    } else if (request == "open") {
        dialogs.script.fileNames << examples + QStringLiteral("demo.gpx");
    }
    // Whatever window a wrong path opens is closed, so a fault cannot hang here.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(50);
    // QWidget::close returns false when the window refuses to close, which here means the exit was
    // abandoned.
    if (request == "exit")
        QVERIFY(!w.close());
    else if (request == "new")
        w.s_newProject();
    else
        w.s_openProject();
    QCOMPARE(w.document(), doc);
    QVERIFY(w.isVisible());
    QVERIFY(w.isWindowModified());
    QCOMPARE(w.windowTitle(), QStringLiteral("Trendolyx - Noname [*]"));
    // The file asked for, the question and the name dialog, nothing more.
    QCOMPARE(dialogs.script.shown.size(), request == "exit" ? 2 : 3);
    QCOMPARE(dialogs.script.shown.last().kind, DialogSeam::Shown::SaveFile);
    QCOMPARE(dialogs.script.shown[dialogs.script.shown.size() - 2].kind, DialogSeam::Shown::Question);
}

// Showing or hiding a line changes the record a project stores.
void TestFoundation::switchingLinesMarksModified()
{
    const QString examples = qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/");
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    QString project = examples + QStringLiteral("demo.gpx");
    // With a path given, the project opens without a file dialog, so nothing is queued for it.
    w.s_openProject(&project);
    QVERIFY(w.document());
    QVERIFY(!w.isWindowModified());
    w.document()->lineCheck[1]->click();
    QVERIFY(w.isWindowModified());
    QVERIFY(!(w.document()->setup.lineFlags[1] & kLineShown));
    // Closing now asks first.
    dialogs.script.answers << QMessageBox::Cancel;
    QVERIFY(!w.s_closeProject());
    QCOMPARE(dialogs.script.shown.last().text, QStringLiteral("Save changes before closing the project?"));
}

// The rows end New and Open at different stages: before a file is chosen, at the check of the
// file's kind, and after reading has begun. An empty message means that no text is compared.
void TestFoundation::newOrOpenWithoutResultKeepsProject_data()
{
    QTest::addColumn<QString>("request"); // new or open
    QTest::addColumn<QString>("button"); // of the import chooser; empty: cancelled
    QTest::addColumn<QString>("file"); // in examples/ or "tmp:"; empty: the dialog cancelled
    QTest::addColumn<QString>("message"); // the last one shown
    QTest::newRow("import chooser cancelled") << "new"
                                              << ""
                                              << ""
                                              << "";
    QTest::newRow("import file dialog cancelled") << "new"
                                                  << "buttonImportCSV"
                                                  << ""
                                                  << "";
    // A CSV is handed to the binary reader, which refuses it only after the save question has been
    // answered.
    QTest::newRow("import refused") << "new"
                                    << "buttonImportBIN"
                                    << "zelmatic_wintergarten.csv"
                                    << "File is no Zelmatic sampling!";
    QTest::newRow("open dialog cancelled") << "open"
                                           << ""
                                           << ""
                                           << "";
    QTest::newRow("open refused") << "open"
                                  << ""
                                  << "tmp:broken.gpx"
                                  << "File is no Trendolyx project!";
    QTest::newRow("open a FIFO") << "open"
                                 << ""
                                 << "tmp:fifo.gpx"
                                 << "\"fifo.gpx\" is not a regular file and cannot be opened.";
}

// New or Open that ends without a new document leaves the project on screen as
// it was, unsaved changes included; the save question comes only once the file
// is chosen, and No to it does not lose the project when the new file fails.
void TestFoundation::newOrOpenWithoutResultKeepsProject()
{
    QFETCH(QString, request);
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(QString, message);
    const QString examples = qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/");
    QTemporaryDir tmp;
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    // Importing gives a project with real lines and unsaved changes, so both a loss and a wrongly
    // cleared flag would show.
    w.openDroppedFile(examples + QStringLiteral("zelmatic_wintergarten.csv"));
    TXChartClass *doc = w.document();
    QVERIFY(doc && w.isWindowModified());
    const QString title = w.windowTitle();

    if (file.startsWith(QLatin1String("tmp:"))) {
        const QString path = tmp.filePath(file.mid(4));
        // A FIFO has no writer here, so any attempt to read it would block; the request must
        // refuse it by its kind.
        if (file.contains(QLatin1String("fifo")))
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            writeFile(path, "not a project");
        dialogs.script.fileNames << path;
    } else if (!file.isEmpty()) {
        dialogs.script.fileNames << examples + file;
    }
    // No would allow the old project to be discarded. It must still be there afterwards, since the
    // new file yields no document. The cancelled rows leave this answer unused.
    dialogs.script.answers << QMessageBox::No;
    if (request == QLatin1String("new")) {
        // The button's name is captured by value, and the click is queued before s_newProject
        // blocks in the chooser.
        QTimer::singleShot(0, [button] {
            auto *chooser = qobject_cast<ImportDialogClass *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            if (button.isEmpty())
                chooser->reject();
            else
                chooser->findChild<QToolButton *>(button)->click();
        });
        w.s_newProject();
    } else {
        w.s_openProject();
    }
    QCoreApplication::processEvents(); // the side panel's widgets show in the next pass

    QCOMPARE(w.document(), doc);
    QCOMPARE(w.form()->scrollArea->widget(), static_cast<QWidget *>(doc));
    QCOMPARE(w.windowTitle(), title);
    QVERIFY(w.isWindowModified());
    QVERIFY(w.form()->actionClose->isEnabled());
    // The line checkboxes sit in the window's side panel, outside the chart. They are checked
    // apart from it, because a failed request could restore the chart and leave the panel empty.
    QCOMPARE(doc->lineCheck[0]->parentWidget(), w.form()->gridSetup->parentWidget());
    // isVisibleTo asks whether the box would show if the window did, so the result does not depend
    // on the window being on screen.
    QVERIFY(doc->lineCheck[0]->isVisibleTo(&w));
    if (!message.isEmpty())
        QCOMPARE(dialogs.texts().last(), message);
    // Asked only when there was a file to read instead.
    const bool asked = dialogs.texts().contains(QStringLiteral("Save changes before closing the project?"));
    // A FIFO is refused before the question. The broken project and the refused sampling pass that
    // first check, so there the question comes before the error.
    QCOMPARE(asked, !file.isEmpty() && !file.contains(QLatin1String("fifo")));
}

// The line count shows that the right reader ran, since the three samplings differ: 9, 5 and 6
// lines. The last row sends a CSV to the binary reader on purpose.
void TestFoundation::newProjectImports_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lines"); // 0: refused
    QTest::newRow("binary set") << QStringLiteral("buttonImportBIN") << QStringLiteral("CN_SA_01.LOG") << 9;
    QTest::newRow("csv") << QStringLiteral("buttonImportCSV") << QStringLiteral("zelmatic_wintergarten.csv") << 5;
    QTest::newRow("vis") << QStringLiteral("buttonImportVIS") << QStringLiteral("drymate_vis_keller.csv") << 6;
    QTest::newRow("csv refused as a log") << QStringLiteral("buttonImportBIN")
                                          << QStringLiteral("zelmatic_wintergarten.csv") << 0;
}

void TestFoundation::newProjectImports()
{
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(int, lines);
    const QString examples = qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/");
    QVERIFY(QFile::exists(examples + file));
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    dialogs.script.fileNames << examples + file;
    // Two answers are queued for questions about companion files; a sampling that asks fewer
    // leaves the rest unused.
    dialogs.script.answers << QMessageBox::Yes << QMessageBox::Yes;
    QTimer::singleShot(0, [button] {
        auto *chooser = qobject_cast<ImportDialogClass *>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        chooser->findChild<QToolButton *>(button)->click();
    });
    // Kept to show that a refused import leaves the start title untouched.
    const QString title = w.windowTitle();
    w.s_newProject();
    if (lines == 0) {
        QVERIFY(!w.document());
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(dialogs.script.shown.last().kind, DialogSeam::Shown::Warning);
        return;
    }
    QVERIFY(w.document());
    QCOMPARE(w.form()->scrollArea->widget(), static_cast<QWidget *>(w.document()));
    QCOMPARE(w.document()->setup.lineCount, lines);
    // The checkbox takes its text from the record's 32-byte name field, so both must read the same
    // after an import.
    QCOMPARE(w.document()->lineCheck[0]->text(), fieldText(w.document()->setup.lineName[0], 32));
    QVERIFY(w.document()->lineCheck[0]->isEnabled());
    QVERIFY(w.form()->actionSave->isEnabled());
    // An import has no project file yet, so it is unnamed and modified, unlike an opened project.
    QCOMPARE(w.windowTitle(), QStringLiteral("Trendolyx - Noname [*]"));
    QVERIFY(w.isWindowModified());
    // The document remembers the folder of the imported file in absolute form, so the expected
    // path is made absolute too.
    QCOMPARE(w.document()->importDir(), QDir(examples).absolutePath());
}

// Each button gives its own code, and a rejected chooser gives 0, which a caller can tell from the
// three kinds.
void TestFoundation::chooserCodes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    QTest::newRow("binary") << QStringLiteral("buttonImportBIN") << 51;
    QTest::newRow("csv") << QStringLiteral("buttonImportCSV") << 85;
    QTest::newRow("vis") << QStringLiteral("buttonImportVIS") << 119;
    QTest::newRow("none") << QString() << 0;
}

void TestFoundation::chooserCodes()
{
    QFETCH(QString, button);
    QFETCH(int, code);
    ImportDialogClass chooser(nullptr);
    // 504 x 216, wider only where a button's text would otherwise be cut.
    QCOMPARE(chooser.height(), 216);
    QVERIFY(chooser.width() >= 504);
    // The chooser is the timer's context object, so the call is dropped if the chooser is gone.
    // Capturing by reference works because exec runs while the local variables still exist.
    QTimer::singleShot(0, &chooser, [&] {
        if (button.isEmpty())
            chooser.reject();
        else
            chooser.findChild<QToolButton *>(button)->click();
    });
    chooser.exec();
    QCOMPARE(chooser.importType(), code);
}

void TestFoundation::progressBars()
{
    // The window is visible as soon as it is constructed; no call to show is needed.
    ProgressDialogClass p(nullptr, QStringLiteral("Saving Project..."), QStringLiteral("Chart Data..."));
    QVERIFY(p.isVisible());
    QCOMPARE(p.windowTitle(), QStringLiteral("Please Wait..."));
    // The first step runs the event loop at once, so the new window is drawn
    // before the work goes on, however soon that step comes.
    bool eventsRun = false;
    // Fires only when an event loop runs, so the flag tells which of the two setters lets events
    // through.
    QTimer::singleShot(0, [&eventsRun] { eventsRun = true; });
    // The overall progress stores its value without running events. The detail step after it does
    // run them, and the flag changes there.
    p.setProgress(31);
    QVERIFY(!eventsRun);
    p.setDetailProgress(255);
    QVERIFY(eventsRun);
    QCOMPARE(p.progress(), 31);
    QCOMPARE(p.detailProgress(), 255);
}

// Drops urls on the window (or a widget in it) as a file manager would, and lets the drop's work run.
static bool drop(QWidget &w, const QList<QUrl> &urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    // Qt offers a drop in two steps. The enter event comes first, and a widget that does not
    // accept it gets no drop, so the function stops there as well.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &dropped);
    // The window puts off the work of opening until after the drop event. Running the queue here
    // lets callers check the document straight away.
    QCoreApplication::processEvents();
    // True means that the drop was taken, not that a file was opened: refused files give true as
    // well.
    return dropped.isAccepted();
}

// The rows with 0 lines start without a document and must end without one, with the full warning
// text compared. The "tmp:" names tell drops what to create, so a new kind of file needs a branch
// there too.
void TestFoundation::drops_data()
{
    QTest::addColumn<QString>("file"); // in examples/, or made by the test: "tmp:<name>"
    QTest::addColumn<int>("lines"); // 0: nothing opened
    QTest::addColumn<QString>("message"); // the warning shown, %1 the file's name
    QTest::newRow("project") << "demo.gpx" << 9 << "";
    QTest::newRow("binary log") << "CN_SA_01.LOG" << 9 << "";
    QTest::newRow("Zelmatic CSV") << "zelmatic_wintergarten.csv" << 5 << "";
    // Both samplings end in .csv, so the name cannot tell them apart and the content has to.
    QTest::newRow("dryMate-VIS by its content") << "drymate_vis_keller.csv" << 6 << "";
    // As in the converter: a .LOG without the log signature is the binary reader's to refuse.
    QTest::newRow("a CSV named .LOG") << "tmp:copy.LOG" << 0 << "File is no Zelmatic sampling!";
    QTest::newRow("a sampling the reader refuses")
        << "tmp:broken.csv" << 0 << "Error in CSV line 2 !\nToo many columns.";
    // Made with the same content as broken.csv but refused with another message, since here the
    // ending of the name decides before anything is read.
    QTest::newRow("any other file")
        << "tmp:notes.txt" << 0
        << "\"notes.txt\" cannot be opened. Trendolyx opens projects (*.gpx) and samplings (*.LOG, *.csv).";
    QTest::newRow("a folder") << "tmp:folder" << 0
                              << "\"folder\" is a folder. Drop a project or a sampling file from it.";
    // Reading a FIFO would block; the project on screen would already be gone.
    QTest::newRow("a FIFO named .csv")
        << "tmp:fifo.csv" << 0 << "\"fifo.csv\" is not a regular file and cannot be opened.";
    QTest::newRow("a FIFO named .gpx")
        << "tmp:fifo.gpx" << 0 << "\"fifo.gpx\" is not a regular file and cannot be opened.";
    QTest::newRow("not a local file")
        << "http://example.org/a.csv" << 0
        << "Only files on this computer can be opened. Save the file first, then drop it from its folder.";
}

void TestFoundation::drops()
{
    QFETCH(QString, file);
    QFETCH(int, lines);
    QFETCH(QString, message);
    const QString examples = qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/");
    QTemporaryDir tmp;
    QUrl url;
    if (file.startsWith(QLatin1String("http:"))) {
        url = QUrl(file);
    } else if (file.startsWith(QLatin1String("tmp:"))) {
        const QString path = tmp.filePath(file.mid(4));
        if (file.endsWith(QLatin1String("folder")))
            QVERIFY(QDir().mkdir(path));
        else if (file.startsWith(QLatin1String("tmp:fifo")))
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (file.endsWith(QLatin1String(".LOG")))
            QVERIFY(QFile::copy(examples + QStringLiteral("zelmatic_wintergarten.csv"), path));
        else
            writeFile(path, "title\nonly a time column\n");
        url = QUrl::fromLocalFile(path);
    } else {
        url = QUrl::fromLocalFile(examples + file);
    }
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    dialogs.script.answers << QMessageBox::Yes << QMessageBox::Yes; // the companion files
    // The drop is accepted in every row, the refused ones included; the refusal follows as a
    // warning.
    QVERIFY(drop(w, { url }));

    if (lines == 0) {
        QVERIFY(!w.document());
        QCOMPARE(dialogs.script.shown.last().kind, DialogSeam::Shown::Warning);
        QCOMPARE(dialogs.script.shown.last().text, message);
        return;
    }
    QVERIFY(w.document());
    QCOMPARE(w.document()->setup.lineCount, lines);
    QCOMPARE(w.form()->scrollArea->widget(), static_cast<QWidget *>(w.document()));
    QVERIFY(w.form()->actionExportCsv->isEnabled());
    // A dropped project keeps its file name and is unmodified. A sampling becomes a new project,
    // unnamed and still to be saved.
    if (file.endsWith(QLatin1String(".gpx"))) {
        QCOMPARE(w.windowTitle(), projectTitle(url.toLocalFile()));
        QVERIFY(!w.isWindowModified());
    } else {
        QCOMPARE(w.windowTitle(), QStringLiteral("Trendolyx - Noname [*]"));
        QVERIFY(w.isWindowModified());
    }
}

void TestFoundation::dropAsksAboutChanges()
{
    const QString examples = qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/");
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    const QUrl csv = QUrl::fromLocalFile(examples + QStringLiteral("zelmatic_wintergarten.csv"));
    QVERIFY(drop(w, { csv }));
    TXChartClass *first = w.document();
    QVERIFY(first && w.isWindowModified());

    // Cancel keeps the imported project, for a project as for a sampling.
    dialogs.script.answers << QMessageBox::Cancel << QMessageBox::Cancel;
    // Cancelling keeps the document, yet the drop itself still counts as accepted.
    QVERIFY(drop(w, { QUrl::fromLocalFile(examples + QStringLiteral("demo.gpx")) }));
    QVERIFY(drop(w, { csv }));
    QCOMPARE(w.document(), first);
    QCOMPARE(dialogs.script.shown.size(), 2);
    QCOMPARE(dialogs.script.shown[1].text, QStringLiteral("Save changes before closing the project?"));

    // No: the new file replaces it. Dropped on the chart, which leaves drops to the window.
    dialogs.script.answers << QMessageBox::No;
    // The event goes to the chart's viewport and has to travel up to the window. The old document
    // is replaced here, so the pointer in first must not be used afterwards.
    QVERIFY(drop(*w.document()->viewport(), { QUrl::fromLocalFile(examples + QStringLiteral("demo.gpx")) }));
    QVERIFY(w.document());
    QCOMPARE(w.windowTitle(), projectTitle(examples + QStringLiteral("demo.gpx")));
    QVERIFY(!w.isWindowModified());

    // Nothing but files is taken.
    QMimeData text;
    text.setText(QStringLiteral("demo.gpx"));
    // Plain text carries no file address, even when it reads like a file name, so the enter event
    // alone must already be refused.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QVERIFY(!enter.isAccepted());
}

void TestFoundation::showPeaksAndExportActions()
{
    QTemporaryDir tmp;
    // The settings live in a temporary file, so the test neither reads nor changes those of the
    // user.
    const QString ini = tmp.filePath(QStringLiteral("settings.ini"));
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    Ui::Trendolyx *ui = w.form();
    QVERIFY(ui->menuView->actions().contains(ui->actionShowPeaks));
    QVERIFY(ui->actionShowPeaks->isCheckable());
    const QList<QAction *> project = ui->menuProject->actions();
    // The positions are compared relative to the PDF entry, so entries may be added above it
    // without breaking the test.
    QCOMPARE(project.indexOf(ui->actionExportImage), project.indexOf(ui->actionExportPDF) + 1);
    QCOMPARE(project.indexOf(ui->actionExportCsv), project.indexOf(ui->actionExportPDF) + 2);
    QVERIFY(!ui->actionExportImage->isEnabled());

    // Off without a stored value; the stored value is read and written as "Peaks".
    {
        QSettings settings(ini, QSettings::IniFormat);
        w.readPeaksSetting(settings);
        QVERIFY(!ui->actionShowPeaks->isChecked());
        settings.setValue(QStringLiteral("Peaks"), true);
        w.readPeaksSetting(settings);
        QVERIFY(ui->actionShowPeaks->isChecked());
        // Sets the action against the stored true, so the false read back must come from
        // writePeaksSetting.
        ui->actionShowPeaks->setChecked(false);
        w.writePeaksSetting(settings);
        QCOMPARE(settings.value(QStringLiteral("Peaks")), QVariant(false));
    }

    // Switching it rebuilds the open chart; a new document starts with it.
    ScriptedDialogs dialogs;
    w.openDroppedFile(qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/zelmatic_wintergarten.csv"));
    QVERIFY(w.document());
    QVERIFY(!w.document()->showPeaks);
    QVERIFY(ui->actionExportImage->isEnabled() && ui->actionExportCsv->isEnabled());
    // The old chart is remembered only for its address, since switching peaks builds a new one; it
    // is not used after that.
    QChart *before = w.document()->chart();
    ui->actionShowPeaks->trigger();
    QVERIFY(w.document()->showPeaks);
    QVERIFY(w.document()->chart() != before);
    // The imported sampling is unsaved, so opening the project asks first; No lets it replace the
    // sampling.
    dialogs.script.answers << QMessageBox::No;
    w.openDroppedFile(qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/demo.gpx"));
    // The new document takes the setting from the checked action, not from the project file or the
    // document before it.
    QVERIFY(w.document()->showPeaks);
    // The opened project is unmodified and closes without a question, so no answer is queued.
    QVERIFY(w.s_closeProject());
    QVERIFY(!ui->actionExportCsv->isEnabled());
}

// The windows and dialogs need a QApplication, which this macro creates, unlike the variant
// without a GUI.
QTEST_MAIN(TestFoundation)
#include "tst_foundation.moc"
