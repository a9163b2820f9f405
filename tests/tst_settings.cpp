// Preferences, recent projects, auto-save, language switching, the start
// screen and the about and licence windows.
#include "app/aboutdialogclass.h"
#include "app/startscreenclass.h"
#include "app/trendolyxclass.h"
#include "chart/core/projectfile.h"
#include "chart/core/safefile.h"
#include "chart/txchartclass.h"
#include "dialogs/settingsdialogclass.h"
#include "testsupport.h"
#include "ui_StartForm.h"
#include "ui_Trendolyx.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <future>
#include <thread>

namespace
{

// A file that cannot be opened reads as an empty array, just like an empty file. A caller
// comparing two reads therefore needs proof that one of them is not empty, as
// autoSaveWritesWhatSaveWrites does for the manual save.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The caller owns the returned object. Organisation, application name and format must match what
// the window uses, or the tests would prepare one file while the window reads another;
// firstStartDefaults compares the window's settings folder with the folder of this file.
QSettings *store()
{
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vestrik GmbH"),
        QStringLiteral("Trendolyx"));
}

// Replaces the whole preferences file of this run.
void writeStore(const QVariantMap &values)
{
    std::unique_ptr<QSettings> s(store());
    // Clearing first makes the map the complete content: a key left out is really missing
    // afterwards. That is how writeStore({}) plays a first start and how the values set by init()
    // disappear.
    s->clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        s->setValue(it.key(), it.value());
    s->sync();
}

// Reads through a fresh QSettings into a map sorted by key, so the keys() of two snapshots can be
// compared directly, as roundTrip does.
QVariantMap readStore()
{
    std::unique_ptr<QSettings> s(store());
    QVariantMap values;
    for (const QString &key : s->allKeys())
        values.insert(key, s->value(key));
    return values;
}

// The list starts with p1, which stands for the most recently opened project: numbered(3) gives
// p1, p2, p3, and a test expects a newly opened project in front of p1.
QStringList numbered(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("/data/p%1.gpx").arg(i);
    return list;
}

// Counts the language changes a widget is told of.
struct LanguageChanges : QObject {
    int count = 0;
    // Installed on the application object, the filter sees the events of many receivers, so one
    // switch can add more than 1 to the count. Tests should ask whether the count grew or stood
    // still, not by how much. Returning false lets the event go on to its receiver; true would
    // keep the widgets from retranslating.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::LanguageChange)
            ++count;
        return false;
    }
};

// A window showing a saved project: the demo (a dryMate project) or lines of
// which some are shorter than others and one is empty.
QString openSavedProject(TrendolyxClass &w, ScriptedDialogs &dialogs, const QString &dir, bool demo)
{
    const QString path = dir + QStringLiteral("/cellar.gpx");
    if (demo) {
        if (!QFile::copy(qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/demo.gpx"), path))
            return QString();
        QString name = path;
        w.s_openProject(&name);
    } else {
        w.s_newProject(true);
        TXChartClass *doc = w.document();
        fillMinuteLines(*doc, 4, 3000, 1700000000000LL, QStringLiteral("°C"), 1);
        doc->lineData[1]->count = 1000;
        std::memset(doc->lineData[1]->time + 1000, 0, 2000 * sizeof(qint64));
        std::memset(doc->lineData[1]->value + 1000, 0, 2000 * sizeof(double));
        doc->lineData[3]->count = 0;
        std::memset(doc->lineData[3], 0, sizeof(LineData));
        doc->activateLines();
        // A new project has no file yet, so saving asks for a name. The answer has to be queued
        // before the trigger, and the question stays in dialogs.script.shown, which is why callers
        // later count 1 dialog for this variant and 0 for the demo.
        dialogs.script.fileNames << path;
        w.form()->actionSave->trigger();
    }
    // The path is returned only when a document is open and the window counts as unmodified. An
    // empty string means that the preparation failed, so callers check for it before going on.
    return w.document() && !w.isWindowModified() ? path : QString();
}

// Ticks the auto-save through 15 minutes of changes with the pointer on the chart.
void startAutoSave(TrendolyxClass &w)
{
    // Calls the slot directly instead of waiting for the timer: 90 ticks of 10 s make 900 s, or 15
    // minutes. The change has to be reported first, since ticks of an unmodified window do not
    // count. On return the worker may still be saving, so callers poll autoSaveRunning().
    w.s_projectChanged();
    w.document()->setAttribute(Qt::WA_UnderMouse, true);
    for (int i = 0; i < 90; ++i)
        w.s_doAutoSave();
}

// Holds the worker's save at its first sync until released.
struct SyncGate {
    std::promise<void> gate;
    // Made from gate, so it must stay declared after it: members are initialised in the order of
    // declaration. Being a shared future it can be waited on repeatedly, which matters because a
    // later sync step runs through the same hook and then passes at once.
    std::shared_future<void> open = gate.get_future().share();
    // Set on the saving thread and polled by the test thread, hence atomic. Once it is true, the
    // save has got as far as its sync, so the snapshot has been taken and a following edit comes
    // too late for it.
    std::atomic<bool> reached { false };
    SyncGate()
    {
        // The hook captures this, so the gate must outlive any save that can still call it. The
        // value 0 lets the step proceed; autoSaveFailureReportsAsSave returns an error number
        // instead to make a step fail.
        SafeFile::setFaultHook([this](SafeFile::Step step, const QString &) {
            if (step == SafeFile::Step::Sync) {
                reached = true;
                open.wait();
            }
            return 0;
        });
    }
    ~SyncGate() { SafeFile::setFaultHook(nullptr); }
    // Allowed once per gate: a second set_value() on the same promise throws std::future_error.
    // Without the call the held save would wait for ever.
    void release() { gate.set_value(); }
};

// Loads the project into a throwaway ChartData and returns its saveTime. A project that does not
// load gives 0.
quint32 savedTime(const QString &path)
{
    ChartData data;
    FixedAnswerHost host;
    return ProjectFile::load(path, data, host).ok() ? data.setup.saveTime : 0;
}

// Reads the title back from the file, not from the open document, so a test can tell the two
// apart. 128 is the length of the title field, and a project that does not load gives an empty
// string.
QString savedTitle(const QString &path)
{
    ChartData data;
    FixedAnswerHost host;
    return ProjectFile::load(path, data, host).ok() ? fieldText(data.setup.title, 128) : QString();
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once per row and gets its values
// with QFETCH.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. Every run thus
    // starts with a store holding nothing but English as language, whatever the previous one
    // saved.
    void init() { writeStore({ { QStringLiteral("Language"), 0 } }); }

    void startLanguage_data();
    void startLanguage();
    void firstStartDefaults();
    void roundTrip();
    void recentList_data();
    void recentList();
    void recentEntryThatCannotBeOpened();
    void autoSaveSwitch();
    void autoSaveNeverWritesAnImport_data();
    void autoSaveNeverWritesAnImport();
    void autoSaveWaitsForThePointer();
    void autoSaveWritesWhatSaveWrites_data();
    void autoSaveWritesWhatSaveWrites();
    void editDuringAutoSave_data();
    void editDuringAutoSave();
    void autoSaveFailureReportsAsSave();
    void closeDuringAutoSave_data();
    void closeDuringAutoSave();
    void switchLanguage();
    void switchWithProject();
    void startScreenPosition_data();
    void startScreenPosition();
    void startScreenRunsOut();
    void licenceOncePerAbout();
};

// The label of the English action shows which translation is in effect: "Englisch" in German,
// "English" otherwise. An invalid QVariant stands for a missing key. The stored code and the
// language shown can differ: 2 stays 2 but shows English.
void TestSettings::startLanguage_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("englishAction");
    QTest::newRow("missing: German") << QVariant() << 1 << QStringLiteral("Englisch");
    QTest::newRow("1: German") << QVariant(1) << 1 << QStringLiteral("Englisch");
    QTest::newRow("0: English") << QVariant(0) << 0 << QStringLiteral("English");
    QTest::newRow("2 kept, English") << QVariant(2) << 2 << QStringLiteral("English");
    QTest::newRow("not a number: English")
        << QVariant(QStringLiteral("abc")) << 0 << QStringLiteral("English");
}

void TestSettings::startLanguage()
{
    QFETCH(QVariant, stored);
    QFETCH(int, language);
    QFETCH(QString, englishAction);
    QVariantMap values;
    // Inserting the invalid variant would create a key without a value, which is not the same as
    // no key at all, so the row for the missing language leaves it out.
    if (stored.isValid())
        values.insert(QStringLiteral("Language"), stored);
    writeStore(values);

    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    QCOMPARE(w.languageCode(), language);
    QCOMPARE(w.form()->actionEnglisch->text(), englishAction);
    QCOMPARE(w.windowTitle(), QStringLiteral("Vestrik Trendolyx [*]"));
    // Saving writes back the code the window works with, not the raw input: "abc" is stored as 0,
    // the missing key becomes 1, and 2 survives as 2.
    w.saveSettings();
    QCOMPARE(readStore().value(QStringLiteral("Language")).toInt(), language);
}

void TestSettings::firstStartDefaults()
{
    // Removes even the language that init() has stored, so the window has to fall back on its own
    // defaults throughout, German included.
    writeStore({});
    QTemporaryDir appDir;
    const QString dir = appDir.path();
    TrendolyxClass w(&dir);
    QCOMPARE(w.languageCode(), 1);
    QCOMPARE(w.form()->menuLanguage->title(), QStringLiteral("&Optionen"));
    QCOMPARE(w.settingsFolder(), QFileInfo(std::unique_ptr<QSettings>(store())->fileName()).absolutePath());
    QVERIFY(w.recentProjects().isEmpty());
    QVERIFY(!w.form()->actionAutoSave->isChecked());
    QVERIFY(!w.autoSaveClock());

    // One row of tool bars: project, data, zoom, help.
    QApplication::processEvents();
    const Ui::Trendolyx *ui = w.form();
    // Listed in the order expected from left to right. Each bar must share the y of the first and
    // start further right than the one before it; a bar wrapped into a second row would fail on y.
    const QList<QToolBar *> row { ui->toolBarProject, ui->toolBarData, ui->toolBarHelp, ui->toolBarView };
    for (int i = 0; i < row.size(); ++i) {
        QVERIFY(row[i]->isVisible());
        QCOMPARE(w.toolBarArea(row[i]), Qt::TopToolBarArea);
        QCOMPARE(row[i]->y(), row[0]->y());
        if (i > 0)
            QVERIFY2(row[i]->x() > row[i - 1]->x(), qPrintable(row[i]->objectName()));
    }

    w.saveSettings();
    const QVariantMap saved = readStore();
    QCOMPARE(saved.value(QStringLiteral("Version")).toInt(), 17200);
    QCOMPARE(saved.value(QStringLiteral("Language")).toInt(), 1);
    QCOMPARE(saved.value(QStringLiteral("ProjectDir")).toString(), dir);
    QCOMPARE(saved.value(QStringLiteral("ImportDir")).toString(), dir);
    QCOMPARE(saved.value(QStringLiteral("Update")).toBool(), false);
    QCOMPARE(saved.value(QStringLiteral("AutoSave")).toBool(), false);
    QVERIFY(saved.value(QStringLiteral("RecentFiles")).toStringList().isEmpty());
    // The help window's defaults: a geometry for a 1920 pixel wide screen, which
    // this smaller one refuses, and a tool bar layout it restores.
    QVERIFY(
        saved.value(QStringLiteral("HelpPos")).toByteArray().startsWith(QByteArray::fromHex("01d9d0cb0003")));
    QMainWindow help;
    // restoreState() finds tool bars by their object name, so this stand-alone bar needs the name
    // used in the saved layout. The bytes are tried on a plain QMainWindow, without opening the
    // help window.
    auto *bar = new QToolBar(&help);
    bar->setObjectName(QStringLiteral("ToolBarHelp"));
    QVERIFY(help.restoreState(saved.value(QStringLiteral("HelpState")).toByteArray()));
    QCOMPARE(help.toolBarArea(bar), Qt::TopToolBarArea);
}

void TestSettings::roundTrip()
{
    // The values differ from those of a first start, for example Update and AutoSave are true
    // here, so a setting that is ignored on loading and replaced by its default shows up in the
    // comparison.
    const QVariantMap values {
        { QStringLiteral("Version"), 17200 },
        { QStringLiteral("HelpPos"), QByteArray("help geometry") },
        { QStringLiteral("HelpState"), QByteArray("help state") },
        { QStringLiteral("RecentFiles"),
            QStringList { QStringLiteral("/a/one.gpx"), QStringLiteral("/b/two.gpx") } },
        { QStringLiteral("Language"), 0 },
        { QStringLiteral("Update"), true },
        { QStringLiteral("AutoSave"), true },
        { QStringLiteral("ProjectDir"), QStringLiteral("/projects") },
        { QStringLiteral("ImportDir"), QStringLiteral("/imports") },
    };
    writeStore(values);
    const QString dir = QDir::tempPath();
    // Declared outside the block because the first window must be gone before the second one is
    // built, while its saved settings are still needed for the comparison.
    QVariantMap first;
    {
        TrendolyxClass w(&dir);
        QVERIFY(w.form()->actionAutoUpdate->isChecked());
        QVERIFY(w.form()->actionAutoSave->isChecked());
        QVERIFY(w.autoSaveClock() && w.autoSaveClock()->isActive());
        QCOMPARE(w.recentActions()->actions().size(), 2);
        QCOMPARE(w.form()->menuRecentFiles->actions().last()->text(), QStringLiteral("/b/two.gpx"));
        w.resize(700, 500);
        w.form()->toolBarData->hide(); // a layout that differs from the default
        w.saveSettings();
        first = readStore();
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(first.value(it.key()), it.value());

    TrendolyxClass again(&dir);
    QCOMPARE(again.size(), QSize(700, 500));
    QVERIFY(again.form()->toolBarData->isHidden());
    // Emptied after the second window has loaded its settings. Whatever saveSettings() then writes
    // must come from the window itself; a key it forgot would be missing instead of surviving from
    // the earlier file.
    writeStore({});
    again.saveSettings();
    const QVariantMap second = readStore();
    QCOMPARE(second.keys(), first.keys());
    for (const QString &key : first.keys()) {
        // The window's own layout bytes follow the platform's placement; what they keep is compared above.
        if (key != QLatin1String("AppPos") && key != QLatin1String("AppState"))
            QVERIFY2(second.value(key) == first.value(key), qPrintable(key));
    }
}

// The rows pin down order and length. Opening p2 from p1, p2, p3 gives p2, p1, p3: the entry moves
// to the front and is not doubled. Paths that differ in case count as different projects.
void TestSettings::recentList_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first") << QStringList() << QStringLiteral("/x.gpx")
                           << QStringList { QStringLiteral("/x.gpx") };
    QTest::newRow("same project again")
        << numbered(3) << QStringLiteral("/data/p2.gpx")
        << QStringList { QStringLiteral("/data/p2.gpx"), QStringLiteral("/data/p1.gpx"),
               QStringLiteral("/data/p3.gpx") };
    QTest::newRow("case counts") << numbered(1) << QStringLiteral("/DATA/p1.gpx")
                                 << QStringList { QStringLiteral("/DATA/p1.gpx"),
                                        QStringLiteral("/data/p1.gpx") };
    // At 16 entries a new project pushes out the last: x.gpx plus p1 to p15 is 16 again. In the
    // next row p16 is already in the list, so it just moves to the front and nothing is lost.
    QTest::newRow("17th drops the oldest") << numbered(16) << QStringLiteral("/x.gpx")
                                           << QStringList { QStringLiteral("/x.gpx") } + numbered(15);
    QTest::newRow("16 with the same one") << numbered(16) << QStringLiteral("/data/p16.gpx")
                                          << QStringList { QStringLiteral("/data/p16.gpx") } + numbered(15);
    // A stored list that is already longer than 16 is not cut back: 20 entries and a new one give
    // 21.
    QTest::newRow("20 by hand grow to 21") << numbered(20) << QStringLiteral("/x.gpx")
                                           << QStringList { QStringLiteral("/x.gpx") } + numbered(20);
}

void TestSettings::recentList()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, opened);
    QFETCH(QStringList, expected);
    writeStore({ { QStringLiteral("Language"), 0 }, { QStringLiteral("RecentFiles"), stored } });
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    QCOMPARE(w.recentProjects(), stored);

    QString folder = QStringLiteral("/data");
    // Reports a project file to the window without opening one, so the paths in the table need not
    // exist.
    w.s_projectFileChanged(&opened, &folder);
    QCOMPARE(w.recentProjects(), expected);
    // The same list is kept in three places: the paths, the menu entries and the action group.
    // They have to agree after a change, and the actions have to be children of the window, which
    // ties their lifetime to it.
    QStringList shown;
    for (QAction *a : w.form()->menuRecentFiles->actions())
        shown << a->text();
    QCOMPARE(shown, expected);
    QCOMPARE(w.recentActions()->actions().size(), expected.size());
    for (QAction *a : w.recentActions()->actions())
        QCOMPARE(a->parent(), &w);
}

void TestSettings::recentEntryThatCannotBeOpened()
{
    QTemporaryDir tmp;
    // The first entry lies in a fresh temporary folder where nothing was created, so opening it
    // must fail. The list is expected to stay as stored: the entry is neither removed nor moved to
    // the front.
    const QStringList stored { tmp.filePath(QStringLiteral("gone.gpx")), QStringLiteral("/data/p1.gpx") };
    writeStore({ { QStringLiteral("Language"), 0 }, { QStringLiteral("RecentFiles"), stored } });
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    w.form()->menuRecentFiles->actions().first()->trigger();
    QVERIFY(dialogs.texts().contains(QStringLiteral("Error reading file!")));
    QVERIFY(!w.document());
    QCOMPARE(w.recentProjects(), stored);
}

void TestSettings::autoSaveSwitch()
{
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    QVERIFY(!w.autoSaveClock());
    w.form()->actionAutoSave->setChecked(true);
    QTimer *timer = w.autoSaveClock();
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 10000);
    QVERIFY(!timer->isSingleShot());
    // Switching on what is already on must keep the running timer. A second timer would double the
    // ticks, and with them the pace at which the 15 minutes pass.
    w.s_autoSave(true);
    QCOMPARE(w.autoSaveClock(), timer);
    w.form()->actionAutoSave->setChecked(false);
    QVERIFY(!w.autoSaveClock());
}

void TestSettings::autoSaveNeverWritesAnImport_data()
{
    QTest::addColumn<QString>("project"); // empty: an import that has no file yet
    QTest::newRow("import") << "";
    QTest::newRow("name in capitals, from a memory card") << "KELLER.GPX";
}

// Both rows bring the window into a modified state with the pointer on the chart, and 200 ticks
// are well past the 90 that lead to a save. What holds the auto-save back is thus the project
// itself: one without a file, or one whose name came in capitals.
void TestSettings::autoSaveNeverWritesAnImport()
{
    QFETCH(QString, project);
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    QByteArray before;
    if (project.isEmpty()) {
        w.s_newProject(true);
    } else {
        project = tmp.filePath(project);
        QVERIFY(QFile::copy(
            qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/demo.gpx"), project));
        w.s_openProject(&project);
        QVERIFY(w.document());
        w.s_projectChanged();
        before = readAll(project);
    }
    QVERIFY(w.isWindowModified());
    w.document()->setAttribute(Qt::WA_UnderMouse);
    for (int i = 0; i < 200; ++i)
        w.s_doAutoSave();
    QVERIFY(dialogs.script.shown.isEmpty()); // not even a name was asked
    QVERIFY(w.isWindowModified());
    if (!project.isEmpty())
        QCOMPARE(readAll(project), before);
}

void TestSettings::autoSaveWaitsForThePointer()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    w.s_newProject(true);
    const QString path = tmp.filePath(QStringLiteral("cellar.gpx"));
    dialogs.script.fileNames << path;
    w.form()->actionSave->trigger();
    QVERIFY(QFile::exists(path));
    QVERIFY(!w.isWindowModified());
    TXChartClass *doc = w.document();
    // Switches off the attribute by which Qt marks the widget under the pointer. The tests set it
    // by hand, so the result does not depend on where the real pointer is.
    doc->setAttribute(Qt::WA_UnderMouse, false);

    // Unmodified ticks do not count.
    w.s_doAutoSave();
    QCOMPARE(w.autoSaveCount(), 0);
    w.s_projectChanged();
    for (int i = 0; i < 5; ++i)
        w.s_doAutoSave();
    QCOMPARE(w.autoSaveCount(), 5);
    // Clearing the flag acts like a save by hand: the next tick finds nothing to save and sets the
    // count from 5 back to 0, so the 15 minutes start anew with the next change.
    w.setWindowModified(false);
    w.s_doAutoSave();
    QCOMPARE(w.autoSaveCount(), 0);

    // 15 minutes of changes, then 20 more with the pointer elsewhere: nothing is written.
    w.s_projectChanged();
    // With the file gone, its mere existence later proves a write. No comparison of content or
    // time is needed.
    QFile::remove(path);
    for (int i = 0; i < 90 + 120; ++i)
        w.s_doAutoSave();
    QCOMPARE(w.autoSaveCount(), 210);
    QVERIFY(!QFile::exists(path));
    QVERIFY(w.isWindowModified());

    // A language switch keeps the project's title and file.
    w.s_deutsch();
    QCOMPARE(w.windowTitle(), projectTitle(path));
    // The count is at 210 and so past 90 already; what is missing is the pointer. One single tick
    // with it on the chart is therefore enough to start the save.
    doc->setAttribute(Qt::WA_UnderMouse, true);
    w.s_doAutoSave();
    // The save runs on a worker, so its end is polled. QTRY_VERIFY also keeps the event loop
    // running meanwhile, where a plain blocking wait would stop queued events from being
    // delivered.
    QTRY_VERIFY(!doc->autoSaveRunning());
    QVERIFY(QFile::exists(path));
    QVERIFY(!w.isWindowModified());
    QCOMPARE(w.autoSaveCount(), 0);
    QCOMPARE(dialogs.script.shown.size(), 1); // only the name of the first save
}

void TestSettings::autoSaveWritesWhatSaveWrites_data()
{
    QTest::addColumn<bool>("demo");
    QTest::newRow("dryMate project") << true;
    QTest::newRow("lines of different lengths, one empty") << false;
}

void TestSettings::autoSaveWritesWhatSaveWrites()
{
    QFETCH(bool, demo);
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    const QString path = openSavedProject(w, dialogs, dir, demo);
    QVERIFY(!path.isEmpty());
    TXChartClass *doc = w.document();
    // Both saves must fall into the same second to carry the same saveTime.
    for (int attempt = 0;; ++attempt) {
        startAutoSave(w);
        QVERIFY(doc->autoSaveRunning());
        QTRY_VERIFY(!doc->autoSaveRunning());
        QVERIFY(!w.isWindowModified());
        QCOMPARE(w.autoSaveCount(), 0);
        const QByteArray automatic = readAll(path);
        w.form()->actionSave->trigger();
        const QByteArray manual = readAll(path);
        QVERIFY(!manual.isEmpty());
        // Saving by hand keeps the previous file under the backup name, so the backup must hold
        // exactly the bytes the auto-save wrote. This also proves that the manual save really
        // replaced the file.
        QCOMPARE(readAll(ProjectFile::backupName(path)), automatic);
        if (automatic == manual)
            break;
        // Different bytes are excused only if the two save times differ, meaning the clock moved
        // on between the saves. Attempts 0 to 2 may then be repeated; a mismatch at attempt 3
        // fails, which limits the loop to four rounds.
        QVERIFY2(attempt < 3 && savedTime(path) != savedTime(ProjectFile::backupName(path)),
            "the auto-save wrote other bytes than Save Project");
    }
    QCOMPARE(dialogs.script.shown.size(), demo ? 0 : 1); // the name of the first save
}

void TestSettings::editDuringAutoSave_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("edited while saving: still modified") << true;
    QTest::newRow("untouched: saved") << false;
}

void TestSettings::editDuringAutoSave()
{
    QFETCH(bool, edit);
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    const QString path = openSavedProject(w, dialogs, dir, false);
    QVERIFY(!path.isEmpty());
    TXChartClass *doc = w.document();
    // Changed directly in the document after it was saved, so this title can reach the file only
    // through the auto-save that follows.
    setFieldText(doc->setup.title, 128, QStringLiteral("Before"));
    {
        // The block keeps the gate alive until the worker has finished. Leaving it removes the
        // hook, so the loads below run without it.
        SyncGate gate;
        startAutoSave(w);
        QTRY_VERIFY(gate.reached);
        if (edit) {
            // The file gets the snapshot, the document keeps the edit.
            setFieldText(doc->setup.title, 128, QStringLiteral("After"));
            doc->s_projectChanged();
        }
        gate.release();
        QTRY_VERIFY(!doc->autoSaveRunning());
    }
    // The file holds the old title in both rows, as the worker saves the state at its start. Only
    // the flag differs: after an edit the window has to stay modified, or the new title could be
    // lost without a question.
    QCOMPARE(savedTitle(path), QStringLiteral("Before"));
    QCOMPARE(w.isWindowModified(), edit);
    QCOMPARE(w.windowTitle(), projectTitle(path));
    QCOMPARE(fieldText(doc->setup.title, 128), edit ? QStringLiteral("After") : QStringLiteral("Before"));
    QCOMPARE(dialogs.script.shown.size(), 1); // the name of the first save, no message
}

void TestSettings::autoSaveFailureReportsAsSave()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    const QString path = openSavedProject(w, dialogs, dir, true);
    QVERIFY(!path.isEmpty());
    const QByteArray before = readAll(path);
    TXChartClass *doc = w.document();
    // Each write step fails as if the disk were full, first for the auto-save and then for the
    // save by hand. The hook is shared by later tests as well, so it has to be taken out again.
    SafeFile::setFaultHook(
        [](SafeFile::Step step, const QString &) { return step == SafeFile::Step::Write ? ENOSPC : 0; });
    startAutoSave(w);
    QTRY_VERIFY(!doc->autoSaveRunning());
    QCOMPARE(dialogs.script.shown.size(), 1);
    w.form()->actionSave->trigger(); // the same failure, saved by hand
    SafeFile::setFaultHook(nullptr);
    QCOMPARE(dialogs.script.shown.size(), 2);
    const DialogSeam::Shown automatic = dialogs.script.shown.at(0);
    const DialogSeam::Shown manual = dialogs.script.shown.at(1);
    QCOMPARE(automatic.kind, DialogSeam::Shown::Critical);
    QCOMPARE(automatic.text, QStringLiteral("Error while writing file!"));
    QCOMPARE(automatic.kind, manual.kind);
    QCOMPARE(automatic.title, manual.title);
    QCOMPARE(automatic.text, manual.text);
    QVERIFY(w.isWindowModified());
    QCOMPARE(w.autoSaveCount(), 0); // the next attempt follows 15 minutes later
    // A failed save must leave the existing project file as it was, byte for byte, after both
    // attempts.
    QCOMPARE(readAll(path), before);
}

void TestSettings::closeDuringAutoSave_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("nothing changed since: closes without a question") << false;
    QTest::newRow("edited since: asks, and Yes saves the edit") << true;
}

void TestSettings::closeDuringAutoSave()
{
    QFETCH(bool, edit);
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    TrendolyxClass w(&dir);
    ScriptedDialogs dialogs;
    const QString path = openSavedProject(w, dialogs, dir, false);
    QVERIFY(!path.isEmpty());
    // Drops the question for the file name asked during preparation, so the texts compared below
    // come from closing alone.
    dialogs.script.shown.clear();
    TXChartClass *doc = w.document();
    setFieldText(doc->setup.title, 128, QStringLiteral("Snapshot"));
    SyncGate gate;
    startAutoSave(w);
    QTRY_VERIFY(gate.reached);
    if (edit) {
        setFieldText(doc->setup.title, 128, QStringLiteral("Edited"));
        doc->s_projectChanged();
        // Queued before close(), because the question comes up inside that call and the test
        // cannot step in while it runs.
        dialogs.script.answers << QMessageBox::Yes;
    }
    // The worker is held until well after the close has begun to wait for it.
    std::thread release([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        gate.release();
    });
    QVERIFY(w.close());
    // The thread uses the gate by reference, so it has to end before the gate goes out of scope.
    // Destroying a std::thread that was not joined would also terminate the program.
    release.join();
    QVERIFY(!w.document());
    QCOMPARE(dialogs.texts(),
        edit ? QStringList { QStringLiteral("Save changes before closing the project?") } : QStringList());
    // With an edit two saves take place: the worker's with "Snapshot" and the one answered with
    // Yes. The edit has to be what remains, so the older snapshot must not land on top of it.
    QCOMPARE(savedTitle(path), edit ? QStringLiteral("Edited") : QStringLiteral("Snapshot"));
    QDir folder(dir);
    // Looks for leftover files with this mark in their names. QDir::Hidden is needed because names
    // starting with a dot are not listed otherwise on Unix-like systems.
    QCOMPARE(
        folder.entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".trendolyx-")), QStringList());
}

void TestSettings::switchLanguage()
{
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    QCOMPARE(w.languageCode(), 0);
    LanguageChanges changes; // each translator installed or removed
    qApp->installEventFilter(&changes);
    w.s_newProject(true);
    QCOMPARE(w.windowTitle(), QStringLiteral("Trendolyx - Noname [*]"));

    w.s_deutsch();
    QCOMPARE(w.languageCode(), 1);
    QVERIFY(changes.count > 0);
    const Ui::Trendolyx *ui = w.form();
    QCOMPARE(w.windowTitle(), QStringLiteral("Trendolyx - Unbenannt [*]"));
    QVERIFY(ui->actionDeutsch->font().bold() && !ui->actionEnglisch->font().bold());
    QCOMPARE(ui->menuSet_Language->title(), QStringLiteral("Sprache Einstellen"));
    QCOMPARE(ui->actionZoomWidth->text(), QStringLiteral("Zoom Breite"));
    // "Strg+S" means the same keys as "Ctrl+S".
    QCOMPARE(ui->actionSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(ui->actionZoomIn->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    QCOMPARE(ui->actionSave->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Strg+S"));
    // This text belongs to Qt and not to the program, so it shows that Qt's own translation is
    // switched along with the program's.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    QCOMPARE(QCoreApplication::translate("TrendolyxClass", "Trendolyx - Noname [*]"),
        QStringLiteral("Trendolyx - Unbenannt [*]"));

    // Taken after the first switch so that repeating it can be compared: an equal count means no
    // translator was installed or removed again.
    const int afterFirst = changes.count;
    w.s_deutsch(); // already German: nothing loaded again
    QCOMPARE(changes.count, afterFirst);

    w.s_english();
    QCOMPARE(w.languageCode(), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral("Trendolyx - Noname [*]"));
    QVERIFY(ui->actionEnglisch->font().bold() && !ui->actionDeutsch->font().bold());
    QCOMPARE(ui->menuSet_Language->title(), QStringLiteral("Set Language"));
    QCOMPARE(ui->actionSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    const int afterEnglish = changes.count;
    w.s_english();
    QCOMPARE(changes.count, afterEnglish);
    qApp->removeEventFilter(&changes);
}

// An open project keeps its title, its side panel follows the language, the
// chart still fits beside the panel, and the windows opened later speak the
// new language, dates included.
void TestSettings::switchWithProject()
{
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    w.resize(1191, 771);
    ScriptedDialogs dialogs;
    QString demo = qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/demo.gpx");
    w.s_openProject(&demo);
    TXChartClass *doc = w.document();
    QVERIFY(doc && doc->dryMateCheck->isVisibleTo(&w));
    QScrollBar *across = w.form()->scrollArea->horizontalScrollBar();
    // Ends with German on purpose: the dialogs checked after the loop expect it. The way back and
    // forth also shows that a second switch to German fits the panel as well as the first.
    for (const bool german : { true, false, true }) {
        if (german)
            w.s_deutsch();
        else
            w.s_english();
        QCOMPARE(w.windowTitle(), projectTitle(demo));
        QTRY_COMPARE(doc->dryMateCheck->text(),
            german ? QStringLiteral("dryMate Status") : QStringLiteral("Show dryMate Mode"));
        for (int i = 0; i < 3; ++i) // the queued refit and the layouts it starts
            QCoreApplication::processEvents();
        QVERIFY2(!across->isVisible(), german ? "German" : "English");
        QVERIFY(doc->width() <= w.form()->scrollArea->viewport()->width());
    }

    // Built from local time, so the label shows 14:30 in any time zone. The same moment reads
    // 16.12.26 in German and 16/12/2026 in English.
    doc->setup.saveTime = QDateTime(QDate(2026, 12, 16), QTime(14, 30)).toSecsSinceEpoch();
    SettingsDialogClass settings(&w, &doc->setup);
    QCOMPARE(settings.findChild<QLabel *>(QStringLiteral("labelChanged"))->text(),
        QStringLiteral("16.12.26 14:30"));
    QVERIFY(AboutDialogClass::aboutText().contains(QStringLiteral("Version 1.7.200")));
    QVERIFY(AboutDialogClass::aboutText().contains(QStringLiteral("ohne Gew\u00e4hrleistung")));
    QString licenceTitle, licenceText;
    // s_about() does not return before the dialog is closed, so the checks are queued beforehand
    // and run in the dialog's event loop. The texts are copied out because the windows may be gone
    // afterwards. A failing QVERIFY leaves only the lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto *about = qobject_cast<AboutDialogClass *>(QApplication::activeModalWidget());
        QVERIFY(about);
        about->s_licence();
        licenceTitle = about->licenceWindow()->windowTitle();
        licenceText = about->licenceWindow()->findChild<QTextBrowser *>()->toPlainText();
        about->close();
    });
    w.s_about();
    QCOMPARE(licenceTitle, QStringLiteral("Trendolyx Lizenz"));
    QVERIFY(licenceText.contains(QStringLiteral("Komponenten")));
    QVERIFY(licenceText.contains(QStringLiteral("GNU General Public License")));
    w.s_english();
    // A second dialog is built after the switch, since the date format is checked on windows
    // opened in the new language.
    SettingsDialogClass english(&w, &doc->setup);
    QCOMPARE(english.findChild<QLabel *>(QStringLiteral("labelChanged"))->text(),
        QStringLiteral("16/12/2026 14:30"));
}

void TestSettings::startScreenPosition_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("corner");
    // The start screen measures 440 x 300, so the corner is (1920 - 440) / 2 = 740 and (1080 -
    // 300) / 2 = 390. In the next row 927 / 2 = 463.5 and 469 / 2 = 234.5 lose their halves and
    // give 463 and 234.
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QPoint(740, 390);
    QTest::newRow("odd sizes round down") << QSize(1367, 769) << QPoint(463, 234);
}

void TestSettings::startScreenPosition()
{
    QFETCH(QSize, screen);
    QFETCH(QPoint, corner);
    QCOMPARE(StartScreenClass::centredOn(screen), corner);
}

void TestSettings::startScreenRunsOut()
{
    StartScreenClass start;
    QVERIFY(start.isVisible());
    QVERIFY(start.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(start.size(), QSize(440, 300));
    QCOMPARE(start.pos(), StartScreenClass::centredOn(QGuiApplication::screens().first()->size()));
    QCOMPARE(start.form()->progressBar->value(), 0);
    // Blocks until the start screen has run out. The constructor has already shown the window, so
    // no show() is needed before, and afterwards it is hidden with a full progress bar.
    start.waitForTimeout();
    QVERIFY(start.isHidden());
    QCOMPARE(start.ticks(), 250); // the loop ends at the 125th tick
    QCOMPARE(start.form()->progressBar->value(), 100);
}

void TestSettings::licenceOncePerAbout()
{
    const QString dir = QDir::tempPath();
    TrendolyxClass w(&dir);
    // A QPointer turns null when its object is deleted, which lets the last check see that the
    // licence window did not outlive the about dialog.
    QPointer<QMainWindow> licence;
    QString aboutText;
    QTimer::singleShot(0, [&] {
        auto *about = qobject_cast<AboutDialogClass *>(QApplication::activeModalWidget());
        QVERIFY(about);
        aboutText = about->findChild<QLabel *>(QStringLiteral("label"))->text();
        auto *button = about->findChild<QPushButton *>(QStringLiteral("buttonLicence"));
        button->click();
        licence = about->licenceWindow();
        QVERIFY(licence && licence->isVisible());
        // Minimised first, so the second click has something to do: it must bring back the same
        // window instead of creating another, hence one text browser below the dialog.
        licence->showMinimized();
        button->click();
        QCOMPARE(about->licenceWindow(), licence.data());
        QCOMPARE(about->findChildren<QTextBrowser *>().size(), 1);
        QVERIFY(!licence->isMinimized());
        const QString text = licence->findChild<QTextBrowser *>()->toPlainText();
        QVERIFY(text.contains(QStringLiteral("GNU General Public License")));
        QVERIFY(text.contains(QStringLiteral("Qt Charts")));
        // Ends the modal dialog and lets s_about() return. Without this click the test would hang
        // there.
        QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("buttonOK")), Qt::LeftButton);
    });
    w.s_about();
    QVERIFY(aboutText.contains(QStringLiteral("1.7.200")));
    QVERIFY(aboutText.contains(QLatin1String(qVersion())));
    QVERIFY(!licence); // closed with its dialog
}

// Supplies main() with an application object and runs the slots. The moc file has to be included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
