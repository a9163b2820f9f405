#include "trendolyxclass.h"

#include "aboutdialogclass.h"
#include "chart/core/safefile.h"
#include "chart/txchartclass.h"
#include "ui/dialogseam.h"
#include "helpwindowclass.h"
#include "import/importdialogclass.h"
#include "startscreenclass.h"
#include "ui_Trendolyx.h"
#include "update/txupdateclass.h"
#include "update/webupdateclass.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QTimer>

int exitAction = 0;
const char *const kProgramVersion = "1.7.200";

QString projectArgument(const QStringList &arguments)
{
    // Exactly one argument names a project; the platform has already decoded it.
    if (arguments.size() != 2)
        return QString();
    QString name = arguments.at(1);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

QString projectTitle(const QString &file)
{
    if (file.size() <= 80)
        return QStringLiteral("Trendolyx - ") + file + QStringLiteral(" [*]");
    return QStringLiteral("Trendolyx - ...") + file.right(75) + QStringLiteral(" [*]");
}

TrendolyxClass::TrendolyxClass(const QString *appDirectory)
    : QMainWindow(nullptr)
    , ui(new Ui::Trendolyx)
{
    // On screen at once, while the window is being built. Without a display
    // (offscreen platform: tests, rendering) nobody would see it wait.
    StartScreenClass *startScreen = nullptr;
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        startScreen = new StartScreenClass;
    ui->setupUi(this);
    if (appDirectory)
        appDir = *appDirectory;
    loadSettings();

    connect(ui->actionNew, &QAction::triggered, this, [this] { s_newProject(); });
    connect(ui->actionOpen, &QAction::triggered, this, [this] { s_openProject(); });
    connect(ui->actionClose, &QAction::triggered, this, &TrendolyxClass::s_closeProject);
    connect(ui->actionExit, &QAction::triggered, this, &TrendolyxClass::s_exit);
    connect(ui->actionEnglisch, &QAction::triggered, this, &TrendolyxClass::s_english);
    connect(ui->actionDeutsch, &QAction::triggered, this, &TrendolyxClass::s_deutsch);
    connect(ui->actionAutoSave, &QAction::toggled, this, &TrendolyxClass::s_autoSave);
    connect(ui->actionZoomIn, &QAction::triggered, this, &TrendolyxClass::s_zoomIn);
    connect(ui->actionZoomOut, &QAction::triggered, this, &TrendolyxClass::s_zoomOut);
    connect(ui->actionZoomFull, &QAction::triggered, this, &TrendolyxClass::s_zoomFull);
    connect(ui->actionZoomWidth, &QAction::triggered, this, &TrendolyxClass::s_zoomWidth);
    connect(ui->actionZoomHeight, &QAction::triggered, this, &TrendolyxClass::s_zoomHeight);
    connect(ui->actionHelp, &QAction::triggered, this, [this] { s_help(); });
    connect(ui->actionAbout, &QAction::triggered, this, &TrendolyxClass::s_about);
    connect(ui->actionCheckUpdates, &QAction::triggered, this, &TrendolyxClass::s_update);
    updateIdleTimer = new QTimer(this);
    updateIdleTimer->setSingleShot(true);
    updateIdleTimer->setInterval(200);
    connect(updateIdleTimer, &QTimer::timeout, this, &TrendolyxClass::runDueUpdateSteps);
    setupDropAndExport();
    setupMeasure();
    setupLimits();
    setupJoin();
    setupCalcLines();
    setupDaily();

    if (startScreen) {
        startScreen->waitForTimeout();
        startScreen->deleteLater();
    }
    markLanguage();
    statusBar()->hide();
    show();
}

TrendolyxClass::~TrendolyxClass()
{
    delete webUpdate; // a check whose server never answered
    if (chart) {
        chart->disconnect();
        if (ui->scrollArea->widget() == chart)
            ui->scrollArea->takeWidget();
        delete chart;
        chart = nullptr;
    }
    delete helpWindow; // it has no parent
    delete ui;
}

void TrendolyxClass::setProjectActionsEnabled(bool enabled)
{
    for (QAction *a : {ui->actionClose, ui->actionSave, ui->actionSaveAs, ui->actionExportPDF, ui->actionPrint,
                       ui->actionZoomIn, ui->actionZoomOut, ui->actionZoomFull, ui->actionZoomWidth,
                       ui->actionZoomHeight, ui->actionSettings, ui->actionChooseData, ui->actionExportImage,
                       ui->actionExportCsv})
        a->setEnabled(enabled);
    for (QAction *a : measureActions)
        a->setEnabled(enabled);
    if (appendAction)
        appendAction->setEnabled(enabled);
    ui->buttonData->setEnabled(enabled);
}

void TrendolyxClass::s_newProject(bool open)
{
    if (open) {
        // An empty document, for a project about to be read into it.
        if (!s_closeProject())
            return;
        chart = new TXChartClass(ui->scrollArea, &projectDir, &importDir, ui->gridSetup);
        chart->showPeaks = ui->actionShowPeaks->isChecked();
        prepareLimits(chart);
        limitsFollowDocument();
        connectDocument();
        showTitle(Title::Noname);
        setWindowModified(true);
        ui->scrollArea->setWidget(chart);
        chart->setFocus();
        setProjectActionsEnabled(true);
        s_resizeDisplay();
        return;
    }
    // The kind of import and the file come first: a cancel anywhere, or a
    // sampling that cannot be read, leaves the project on screen as it is.
    FileKind kind;
    if (!chooseImportKind(kind))
        return;
    const QString file = TXChartClass::askSamplingFile(kind, this, chart ? chart->importDir() : importDir);
    if (!file.isEmpty())
        importSampling(kind, file);
}

// The import chooser: the kind of sampling the user picked; false on cancel.
bool TrendolyxClass::chooseImportKind(FileKind &kind)
{
    auto *chooser = new ImportDialogClass(this);
    chooser->exec();
    const int code = chooser->importType();
    delete chooser;
    switch (code) {
    case ImportDialogClass::BinaryLog:
        kind = FileKind::BinaryLog;
        return true;
    case ImportDialogClass::ZelmaticCsv:
        kind = FileKind::ZelmaticCsv;
        return true;
    case ImportDialogClass::DryMateVis:
        kind = FileKind::DryMateCsv;
        return true;
    default:
        return false;
    }
}

void TrendolyxClass::importSampling(FileKind kind, const QString &path)
{
    if (!mayCloseProject())
        return;
    QWidget holder; // never shown: the new document's side panel waits here
    auto *doc = new TXChartClass(ui->scrollArea, &projectDir, &importDir, new QGridLayout(&holder));
    doc->showPeaks = ui->actionShowPeaks->isChecked();
    prepareLimits(doc);
    if (!doc->importSamplingFile(kind, path)) {
        delete doc;
        return;
    }
    showDocument(doc);
    showTitle(Title::Noname);
    setWindowModified(true);
}

void TrendolyxClass::s_openProject(QString *pFile)
{
    QString name = pFile ? *pFile : QString();
    if (name.isEmpty()) {
        name = TXChartClass::askProjectFile(this, projectDir);
        if (name.isEmpty())
            return;
    }
    const QString notAFile = SafeFile::notRegularFileReason(name);
    if (!notAFile.isEmpty()) {
        DialogSeam::critical(this, TXChartClass::tr("Trendolyx Error"), notAFile);
        return;
    }
    if (!mayCloseProject())
        return;
    // The project on screen goes only once the new one has been read.
    QWidget holder; // never shown: the new document's side panel waits here
    auto *doc = new TXChartClass(ui->scrollArea, &projectDir, &importDir, new QGridLayout(&holder));
    doc->showPeaks = ui->actionShowPeaks->isChecked();
    prepareLimits(doc);
    if (!doc->openProject(&name)) {
        delete doc;
        return;
    }
    showDocument(doc);
    s_projectFileChanged(&doc->m_projectFile, &doc->m_projectDir);
}

void TrendolyxClass::connectDocument()
{
    connect(ui->actionSave, &QAction::triggered, chart, &TXChartClass::s_saveProject);
    connect(ui->actionSaveAs, &QAction::triggered, chart, &TXChartClass::s_saveProjectAs);
    connect(ui->actionExportPDF, &QAction::triggered, chart, &TXChartClass::s_exportPDF);
    connect(ui->actionPrint, &QAction::triggered, chart, &TXChartClass::s_print);
    connect(ui->actionSettings, &QAction::triggered, chart, &TXChartClass::s_formatChart);
    connect(ui->actionChooseData, &QAction::triggered, chart, &TXChartClass::s_chooseData);
    connect(ui->buttonData, &QPushButton::clicked, chart, &TXChartClass::s_chooseData);
    connect(chart, &TXChartClass::m_projectFileChanged, this, &TrendolyxClass::s_projectFileChanged);
    connect(chart, &TXChartClass::m_projectChanged, this, &TrendolyxClass::s_projectChanged);
    connect(chart, &TXChartClass::m_autoSaved, this, &TrendolyxClass::autoSaved);
    connect(chart, &TXChartClass::m_showHelp, this, &TrendolyxClass::s_help);
    dailyDocumentChanged();
}

void TrendolyxClass::showDocument(TXChartClass *doc)
{
    if (chart)
        discardProject();
    chart = doc;
    limitsFollowDocument();
    chart->placeSetupWidgets(ui->gridSetup);
    connectDocument();
    ui->scrollArea->setWidget(chart);
    chart->setFocus(); // the keys over the chart work at once
    setProjectActionsEnabled(true);
    s_resizeDisplay();
}

bool TrendolyxClass::s_closeProject()
{
    if (!chart)
        return true;
    if (!mayCloseProject())
        return false;
    discardProject();
    return true;
}

bool TrendolyxClass::mayCloseProject()
{
    // A running auto-save ends first; it may leave nothing to ask.
    if (chart)
        chart->finishAutoSave();
    if (!chart || !isWindowModified())
        return true;
    const auto answer = DialogSeam::question(this, tr("Save Project"), tr("Save changes before closing the project?"),
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        // Only a project that was written may go: a cancelled name dialog
        // or a failed save keeps it open, and the close, exit, New or Open
        // that asked is abandoned.
        return chart->saveProject() == TXChartClass::SaveOutcome::Saved;
    }
    return answer == QMessageBox::No; // not Cancel, nor the box closed
}

void TrendolyxClass::discardProject()
{
    importDir = chart->importDir();
    keepDailySetting();

    if (ui->scrollArea->widget() == chart)
        ui->scrollArea->takeWidget();
    chart->disconnect();
    for (QAction *a : {ui->actionSave, ui->actionSaveAs, ui->actionExportPDF, ui->actionPrint, ui->actionSettings,
                       ui->actionChooseData})
        a->disconnect(chart);
    ui->buttonData->disconnect(chart);
    delete chart;
    chart = nullptr;
    dailyDocumentChanged();

    setProjectActionsEnabled(false);
    showTitle(Title::NoProject);
    setWindowModified(false);
}

void TrendolyxClass::s_exit() { close(); }

void TrendolyxClass::s_projectFileChanged(QString *file, QString *dir)
{
    showTitle(Title::File, file ? *file : QString());
    if (file)
        updateRecentFiles(*file);
    setWindowModified(false);
    if (dir)
        projectDir = *dir;
}

void TrendolyxClass::s_projectChanged()
{
    ++editCount;
    setWindowModified(true);
}

void TrendolyxClass::showTitle(Title kind, const QString &file)
{
    titleKind = kind;
    titleFile = file;
    switch (kind) {
    case Title::Form:
        break; // as the form sets it
    case Title::NoProject:
        setWindowTitle(QStringLiteral("Trendolyx [*]"));
        break;
    case Title::Noname:
        setWindowTitle(tr("Trendolyx - Noname [*]"));
        break;
    case Title::File:
        setWindowTitle(projectTitle(file));
        break;
    }
}

void TrendolyxClass::markLanguage()
{
    // The actions stay plain commands; the active language is set in bold.
    QFont normal = ui->actionEnglisch->font();
    normal.setBold(false);
    QFont bold = normal;
    bold.setBold(true);
    ui->actionEnglisch->setFont(language == 1 ? normal : bold);
    ui->actionDeutsch->setFont(language == 1 ? bold : normal);
}

void TrendolyxClass::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // The side panel takes the width of its new texts only once every widget
    // has had the change; the chart is fitted to what is left after that.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QLayout *layout = ui->centralwidget->layout())
                layout->activate();
            s_resizeDisplay();
        },
        Qt::QueuedConnection);
}

void TrendolyxClass::closeEvent(QCloseEvent *event)
{
    if (!s_closeProject()) {
        event->ignore();
        return;
    }
    if (helpWindow)
        helpWindow->close();
    saveSettings();
    event->accept();
}

void TrendolyxClass::startWebCheck()
{
    if (webUpdate || !ui->actionAutoUpdate->isChecked())
        return;
    const QString version = QString::fromLatin1(kProgramVersion);
    webUpdate = new WebUpdateClass(&version, updateSettings);
    connect(webUpdate, &WebUpdateClass::m_webUpdateReady, this, &TrendolyxClass::s_webUpdateReady);
}

void TrendolyxClass::s_update()
{
    if (updateDialogOpen)
        return; // one update dialog at a time
    updateQuestionDue = false; // the user is looking already
    updateDialogOpen = true;
    const QString version = QString::fromLatin1(kProgramVersion);
    auto *dialog = new TXUpdateClass(this, &version, &settingsDir, updateSettings);
    const bool stored = dialog->exec() == QDialog::Accepted;
    dialog->deleteLater();
    updateDialogOpen = false;
    if (stored) {
        // Kept even if the close is cancelled: the updater starts when the program ends.
        exitAction = 257;
        updateCloseDue = true;
        runDueUpdateSteps();
    }
}

void TrendolyxClass::s_webUpdateReady(int state)
{
    if (state != 0 && !updateDialogOpen)
        updateQuestionDue = true;
    if (webUpdate) {
        webUpdate->deleteLater();
        webUpdate = nullptr;
    }
    runDueUpdateSteps();
}

bool TrendolyxClass::atTopLevel() const
{
    // Long operations show the progress dialog (modal) under the wait cursor;
    // native file dialogs run a loop of their own without a Qt modal widget.
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget()
        && !QApplication::overrideCursor() && !dropBusy && !updateDialogOpen
        && QThread::currentThread()->loopLevel() <= 1;
}

void TrendolyxClass::runDueUpdateSteps()
{
    if (!updateQuestionDue && !updateCloseDue)
        return;
    if (!atTopLevel()) {
        updateIdleTimer->start();
        return;
    }
    if (updateCloseDue) {
        updateCloseDue = false;
        close();
        return;
    }
    updateQuestionDue = false;
    if (DialogSeam::question(this, tr("Trendolyx Update"), tr("A new version is available - Start update?"),
            QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        s_update();
}

void TrendolyxClass::s_helpClosed(QByteArray *geometry, QByteArray *state)
{
    if (geometry)
        helpGeometry = *geometry;
    if (state)
        helpState = *state;
    if (helpWindow) {
        helpWindow->deleteLater();
        helpWindow = nullptr;
    }
}
void TrendolyxClass::s_about()
{
    // Runs modally inside its constructor.
    delete new AboutDialogClass(this);
}
