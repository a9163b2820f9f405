// The main window: menus, tool bars, the side panel and the one open project.
#pragma once

#include <QActionGroup>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QTranslator>

#include "analysis/core/calcline.h"
#include "chart/core/samplingkind.h"
#include "update/core/updatesettings.h"
#include "analysis/core/limitsmemory.h"

#include <QPointer>

namespace Ui {
class Trendolyx;
}
class TXChartClass;
class ExcursionWindowClass;
class HelpWindowClass;
class DailyStatsWindowClass;
class WebUpdateClass;
class QTimer;
class QAction;
class QSettings;

// Set to 257 when the updater is to be started after the event loop has ended.
extern int exitAction;
// The program version handed to the version check and the update dialog.
extern const char *const kProgramVersion;

// Project file name from the command line: the one argument, backslashes as slashes.
QString projectArgument(const QStringList &arguments);
// Window title for a project file: long paths keep their last 75 characters.
QString projectTitle(const QString &file);

class TrendolyxClass : public QMainWindow
{
    Q_OBJECT

public:
    explicit TrendolyxClass(const QString *appDir);
    ~TrendolyxClass() override;

    void setProjectActionsEnabled(bool enabled);
    void loadSettings();
    void saveSettings();
    void startWebCheck();
    // The "Peaks" preference ("Show Peaks"), read by loadSettings and written by saveSettings.
    void readPeaksSetting(QSettings &settings);
    void writePeaksSetting(QSettings &settings) const;
    // Opens a project or imports a sampling as dropping the file on the window does.
    void openDroppedFile(const QString &localPath);
    // Joins several dropped files in time order into the open project, or into a new one.
    void openDroppedFiles(const QStringList &localPaths);

    TXChartClass *document() const { return chart; }
    Ui::Trendolyx *form() const { return ui; }
    int zoom() const { return zoomMode; }
    QSize fittedSize() const { return fitSize; }
    int languageCode() const { return language; }
    QStringList recentProjects() const { return recentFiles; }
    QActionGroup *recentActions() const { return recentGroup; }
    QTimer *autoSaveClock() const { return autoSaveTimer; }
    int autoSaveCount() const { return autoSaveTicks; }
    QString settingsFolder() const { return settingsDir; }
    HelpWindowClass *help() const { return helpWindow; }
    // The downloaded updater, started after the event loop has ended.
    QString updaterPath() const { return settingsDir + QStringLiteral("/TrendolyxUpdate.exe"); }

    // Display zoom modes; a value >= 0 is a percentage of fitSize.
    static constexpr int kFitWidth = int(0x80000001);
    static constexpr int kFitHeight = int(0x80000002);
    static constexpr int kFitPage = int(0x80000003);

public slots:
    void s_newProject(bool open = false);
    void s_openProject(QString *pFile = nullptr);
    bool s_closeProject();
    void s_exit();
    void s_projectFileChanged(QString *file, QString *dir);
    void s_projectChanged();
    void s_help(QWidget *parent = nullptr, QString *hName = nullptr);
    void s_helpClosed(QByteArray *geometry, QByteArray *state);
    void s_about();
    void s_update();
    void s_webUpdateReady(int state);
    void s_openRecentFile(QAction *action);
    void s_autoSave(bool on);
    void s_doAutoSave();
    void s_english();
    void s_deutsch();
    void s_resizeDisplay();
    void s_zoomIn();
    void s_zoomOut();
    void s_zoomFull();
    void s_zoomWidth();
    void s_zoomHeight();
    void s_showPeaks(bool on);
    void s_appendSampling();
    void s_addCalcLine();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void updateRecentFiles(const QString &file);

    // The background question and the close for an update wait for the top
    // level: a nested loop (modal dialog, menu, long operation) would return
    // into a document that the close has deleted.
    bool atTopLevel() const;
    void runDueUpdateSteps();

    // The title of the current project state; set again after a language switch.
    enum class Title { Form, NoProject, Noname, File };
    void showTitle(Title kind, const QString &file = QString());
    void markLanguage();
    Title titleKind = Title::Form;
    QString titleFile;
    QTimer *updateIdleTimer = nullptr;
    bool updateQuestionDue = false;
    bool updateCloseDue = false;
    bool updateDialogOpen = false;

    // The save question of a close, without closing: false when the user keeps
    // the project (Cancel, or a save that did not write it).
    bool mayCloseProject();
    // Takes the document off the window and destroys it, without a question.
    void discardProject();
    // Makes doc, read successfully, the window's document in place of the current one.
    void showDocument(TXChartClass *doc);
    void connectDocument();
    // A sampling imported into a new document that replaces the current one
    // only when the import succeeds.
    bool chooseImportKind(FileKind &kind);
    void importSampling(FileKind kind, const QString &path);

    // Show Peaks, the chart exports and dropping files (trendolyx_drop.cpp).
    void setupDropAndExport();
    void importDroppedSampling(int kind, const QString &path);
    bool dropBusy = false;

    // "Append Sampling…" in the Data menu (trendolyx_join.cpp).
    void setupJoin();
    QAction *appendAction = nullptr;

    // Zoom Back and the measurement cursors in the View menu (trendolyx_measure.cpp).
    void setupMeasure();
    QList<QAction *> measureActions;

    // "Show Limits", "Excursions…" and "Remember Limits" (trendolyx_limits.cpp).
public:
    void readLimitsSettings(QSettings &settings);
    void writeLimitsSettings(QSettings &settings) const;
    LimitsMemory &limitsMemory() { return m_limitsMemory; }
    ExcursionWindowClass *excursionWindow() const;

private:
    void setupLimits();
    // A new document takes the limit preferences.
    void prepareLimits(TXChartClass *doc);
    // The excursion window follows the document shown.
    void limitsFollowDocument();
    LimitsMemory m_limitsMemory;
    QPointer<ExcursionWindowClass> m_excursionWindow;
    bool m_limitsShown = true; // read before the action exists
    QAction *m_showLimits = nullptr;
    QAction *m_excursions = nullptr;
    QAction *m_rememberLimits = nullptr;
    // "Add Calculated Line…" in the Data menu and the remembered calculations (trendolyx_calc.cpp).
    void setupCalcLines();
    static QList<CalcLineSpec> rememberedCalcLines();
    static void rememberCalcLine(const CalcLineSpec &spec);
    QAction *calcLineAction = nullptr;
    // The daily statistics window and its print preference (trendolyx_daily.cpp).
    void setupDaily();
    void showDailyWindow();
    void refreshDaily();
    // After a document was shown or discarded.
    void dailyDocumentChanged();
    void keepDailySetting();
    void readDailySetting(QSettings &settings);
    void writeDailySetting(QSettings &settings);
    QAction *dailyAction = nullptr;
    QPointer<DailyStatsWindowClass> dailyWindow;
    bool printDaily = false;

    Ui::Trendolyx *ui;
    QString appDir;
    QString projectDir;
    QString importDir;
    QString settingsDir;
    int zoomMode = kFitPage;
    HelpWindowClass *helpWindow = nullptr;
    QStringList recentFiles;
    QActionGroup *recentGroup = nullptr;
    QByteArray helpGeometry;
    QByteArray helpState;
    QTimer *autoSaveTimer = nullptr;
    int autoSaveTicks = 0;
    // Edits counted, so that an auto-save finishing after an edit leaves the project modified.
    quint64 editCount = 0;
    quint64 autoSaveEdits = 0; // editCount when the running auto-save took its snapshot
    void autoSaved(bool saved);
    WebUpdateClass *webUpdate = nullptr;
    UpdateSettings updateSettings;
    TXChartClass *chart = nullptr;
    QTranslator appTranslator;
    QTranslator qtTranslator;
    int language = 0;
    QSize fitSize{-1, -1};
};
