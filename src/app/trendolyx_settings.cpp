// Preferences, recent projects, auto-save and the interface language of the
// main window. The preferences are read once at start and written once at close.
#include "chart/txchartclass.h"
#include "trendolyxclass.h"
#include "ui_Trendolyx.h"

#include <QApplication>
#include <QDataStream>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <memory>

namespace
{

constexpr int kSettingsVersion = 17200;
constexpr int kRecentLimit = 16;
constexpr int kAutoSaveInterval = 10000; // ms
constexpr int kAutoSaveTicks = 90; // 15 minutes of unsaved changes

QSettings *openSettings()
{
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vestrik GmbH"),
        QStringLiteral("Trendolyx"));
}

// A window geometry in the layout of QWidget::saveGeometry (format 3.0), so a
// first start places the windows as restoreGeometry would from a stored value.
QByteArray defaultGeometry(const QRect &frame, const QRect &normal)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << frame << normal << qint32(0) << quint8(0)
           << quint8(0) << qint32(1920) << normal;
    return bytes;
}

QByteArray defaultMainGeometry()
{
    return defaultGeometry(
        QRect(QPoint(287, 107), QPoint(1493, 915)), QRect(QPoint(295, 137), QPoint(1485, 907)));
}

QByteArray defaultHelpGeometry()
{
    return defaultGeometry(
        QRect(QPoint(443, 34), QPoint(1431, 975)), QRect(QPoint(451, 64), QPoint(1423, 967)));
}

// The help window's tool bar, visible in the top area.
QByteArray defaultHelpState()
{
    QMainWindow window;
    auto *bar = new QToolBar(&window);
    bar->setObjectName(QStringLiteral("ToolBarHelp"));
    window.addToolBar(Qt::TopToolBarArea, bar);
    return window.saveState(0);
}

} // namespace

void TrendolyxClass::loadSettings()
{
    recentGroup = new QActionGroup(this);
    recentGroup->setExclusive(false);

    std::unique_ptr<QSettings> settings(openSettings());
    settingsDir = QFileInfo(settings->fileName()).absolutePath();

    settings->value(QStringLiteral("Version"), kSettingsVersion); // read and ignored
    restoreGeometry(settings->value(QStringLiteral("AppPos"), defaultMainGeometry()).toByteArray());
    const QVariant state = settings->value(QStringLiteral("AppState"));
    if (state.isValid()) {
        restoreState(state.toByteArray(), 0);
    } else {
        // One row in the top area: project, data, zoom, help.
        for (QToolBar *bar : { ui->toolBarProject, ui->toolBarData, ui->toolBarHelp, ui->toolBarView }) {
            addToolBar(Qt::TopToolBarArea, bar);
            bar->show();
        }
    }
    helpGeometry = settings->value(QStringLiteral("HelpPos"), defaultHelpGeometry()).toByteArray();
    helpState = settings->value(QStringLiteral("HelpState"), defaultHelpState()).toByteArray();
    recentFiles = settings->value(QStringLiteral("RecentFiles")).toStringList();
    const int storedLanguage = int(settings->value(QStringLiteral("Language"), 1).toUInt());
    const bool update = settings->value(QStringLiteral("Update"), false).toBool();
    const bool autoSave = settings->value(QStringLiteral("AutoSave"), false).toBool();
    projectDir = settings->value(QStringLiteral("ProjectDir"), appDir).toString();
    importDir = settings->value(QStringLiteral("ImportDir"), appDir).toString();
    updateSettings = readUpdateSettings(*settings);
    readPeaksSetting(*settings);
    readLimitsSettings(*settings);
    readDailySetting(*settings);

    for (const QString &file : qAsConst(recentFiles)) {
        auto *action = new QAction(QIcon(QStringLiteral(":/new/prefix1/resources/open.png")), file, this);
        ui->menuRecentFiles->addAction(action);
        recentGroup->addAction(action);
    }
    connect(recentGroup, &QActionGroup::triggered, this, &TrendolyxClass::s_openRecentFile);

    if (update)
        ui->actionAutoUpdate->setChecked(true);
    if (autoSave) {
        ui->actionAutoSave->setChecked(true);
        s_autoSave(true);
    }
    if (storedLanguage == 1) {
        language = 255; // lets s_deutsch past its guard
        s_deutsch();
    } else {
        language = storedLanguage;
    }
}

void TrendolyxClass::saveSettings()
{
    std::unique_ptr<QSettings> settings(openSettings());
    settings->setValue(QStringLiteral("Version"), kSettingsVersion);
    settings->setValue(QStringLiteral("AppPos"), saveGeometry());
    settings->setValue(QStringLiteral("AppState"), saveState(0));
    settings->setValue(QStringLiteral("HelpPos"), helpGeometry);
    settings->setValue(QStringLiteral("HelpState"), helpState);
    settings->setValue(QStringLiteral("RecentFiles"), recentFiles);
    settings->setValue(QStringLiteral("Language"), uint(language));
    settings->setValue(QStringLiteral("Update"), ui->actionAutoUpdate->isChecked());
    settings->setValue(QStringLiteral("AutoSave"), ui->actionAutoSave->isChecked());
    settings->setValue(QStringLiteral("ProjectDir"), projectDir);
    settings->setValue(QStringLiteral("ImportDir"), importDir);
    writeUpdateSettings(*settings, updateSettings);
    writePeaksSetting(*settings);
    writeLimitsSettings(*settings);
    writeDailySetting(*settings);
    settings->sync();
}

void TrendolyxClass::updateRecentFiles(const QString &file)
{
    recentFiles.removeAll(file);
    // The cut happens only at exactly 16, so a longer list written by hand stays whole.
    if (recentFiles.size() == kRecentLimit)
        recentFiles.removeLast();
    recentFiles.prepend(file);

    while (recentGroup->actions().size() < recentFiles.size()) {
        auto *action
            = new QAction(QIcon(QStringLiteral(":/new/prefix1/resources/open.png")), QString(), this);
        ui->menuRecentFiles->addAction(action);
        recentGroup->addAction(action);
    }
    while (recentGroup->actions().size() > recentFiles.size()) {
        QAction *first = recentGroup->actions().first();
        recentGroup->removeAction(first);
        delete first;
    }
    const QList<QAction *> actions = recentGroup->actions();
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setText(recentFiles.at(i));
}

void TrendolyxClass::s_openRecentFile(QAction *action)
{
    if (!action)
        return;
    // The list follows only a successful open (through m_projectFileChanged).
    QString path = action->text();
    s_openProject(&path);
}

void TrendolyxClass::s_autoSave(bool on)
{
    if (on) {
        if (autoSaveTimer)
            return;
        autoSaveTimer = new QTimer(this);
        autoSaveTimer->setInterval(kAutoSaveInterval);
        connect(autoSaveTimer, &QTimer::timeout, this, &TrendolyxClass::s_doAutoSave);
        autoSaveTimer->start();
    } else if (autoSaveTimer) {
        autoSaveTimer->stop();
        delete autoSaveTimer;
        autoSaveTimer = nullptr;
    }
}

void TrendolyxClass::s_doAutoSave()
{
    if (!chart)
        return;
    if (!isWindowModified()) {
        autoSaveTicks = 0;
        return;
    }
    if (++autoSaveTicks < kAutoSaveTicks)
        return;
    // Save only while the user looks at the chart, not in the middle of other work.
    if (!chart->testAttribute(Qt::WA_UnderMouse))
        return;
    // Only a project whose file name holds ".gpx": an import has none, and for
    // any other name (KELLER.GPX from a memory card) saving would ask for a
    // name, which a timer must never do. The document's file name is asked
    // rather than the title, which a language switch resets.
    // The save runs on a worker with a snapshot of the document; its outcome
    // comes back through autoSaved().
    if (chart->projectFile().contains(QLatin1String(".gpx")) && !chart->autoSaveRunning()) {
        autoSaveEdits = editCount;
        chart->startAutoSave();
    }
    autoSaveTicks = 0;
}

void TrendolyxClass::autoSaved(bool saved)
{
    // The file holds the snapshot; an edit made since keeps the project modified.
    if (saved && editCount != autoSaveEdits)
        setWindowModified(true);
}

void TrendolyxClass::s_deutsch()
{
    if (language == 1)
        return;
    language = 1;
    QCoreApplication::removeTranslator(&appTranslator);
    QCoreApplication::removeTranslator(&qtTranslator);
    if (appTranslator.load(QStringLiteral(":/new/prefix1/resources/Trendolyx_de.qm")))
        QCoreApplication::installTranslator(&appTranslator);
    if (qtTranslator.load(QStringLiteral(":/new/prefix1/resources/qtbase_de.qm")))
        QCoreApplication::installTranslator(&qtTranslator);
    // After both: the German shortcut texts ("Strg+S") are parsed with Qt's
    // translated modifier names.
    ui->retranslateUi(this);
    showTitle(titleKind, titleFile);
    markLanguage();
}

void TrendolyxClass::s_english()
{
    if (language == 0)
        return;
    language = 0;
    QCoreApplication::removeTranslator(&appTranslator);
    QCoreApplication::removeTranslator(&qtTranslator);
    ui->retranslateUi(this);
    showTitle(titleKind, titleFile);
    markLanguage();
}
