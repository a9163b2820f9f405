// "Show Peaks", the chart exports and files dropped on the window.
#include "chart/txchartclass.h"
#include "ui/dialogseam.h"
#include "chart/core/safefile.h"
#include "chart/core/samplingkind.h"
#include "trendolyxclass.h"
#include "ui_Trendolyx.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QTimer>

static const char kPeaksKey[] = "Peaks";

void TrendolyxClass::readPeaksSetting(QSettings &settings)
{
    ui->actionShowPeaks->setChecked(settings.value(QLatin1String(kPeaksKey), false).toBool());
}

void TrendolyxClass::writePeaksSetting(QSettings &settings) const
{
    settings.setValue(QLatin1String(kPeaksKey), ui->actionShowPeaks->isChecked());
}

void TrendolyxClass::setupDropAndExport()
{
    setAcceptDrops(true);
    connect(ui->actionShowPeaks, &QAction::toggled, this, &TrendolyxClass::s_showPeaks);
    // The exports act on whichever document is open; the actions are disabled without one.
    connect(ui->actionExportImage, &QAction::triggered, this, [this] {
        if (chart)
            chart->s_exportImage();
    });
    connect(ui->actionExportCsv, &QAction::triggered, this, [this] {
        if (chart)
            chart->s_exportCsv();
    });
}

void TrendolyxClass::s_showPeaks(bool on)
{
    if (!chart)
        return;
    chart->showPeaks = on;
    chart->buildChart(chart, false);
}

void TrendolyxClass::dragEnterEvent(QDragEnterEvent *event)
{
    // Nothing is taken while a long operation runs under the wait cursor: its
    // progress window keeps the window alive, but the project must not change under it.
    if (event->mimeData()->hasUrls() && !dropBusy && !QApplication::overrideCursor())
        event->acceptProposedAction();
}

void TrendolyxClass::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || dropBusy || QApplication::overrideCursor())
        return;
    event->acceptProposedAction();
    // The work waits until the drop has ended, so the program the files came
    // from is not kept waiting by the questions and the import. One file is
    // opened or imported; several are joined into one project.
    QStringList paths;
    for (const QUrl &url : urls)
        paths << (url.isLocalFile() ? url.toLocalFile() : QString());
    dropBusy = true;
    QTimer::singleShot(0, this, [this, paths] {
        if (paths.size() == 1)
            openDroppedFile(paths.first());
        else
            openDroppedFiles(paths);
        dropBusy = false;
    });
}

void TrendolyxClass::openDroppedFile(const QString &localPath)
{
    const QFileInfo info(localPath);
    // A FIFO, a device or a socket is refused before anything is closed or read.
    if (!localPath.isEmpty() && !info.isDir()) {
        const QString notAFile = SafeFile::notRegularFileReason(localPath);
        if (!notAFile.isEmpty()) {
            DialogSeam::warning(this, tr("Trendolyx Error"), notAFile);
            return;
        }
    }
    QByteArray head;
    if (!localPath.isEmpty() && info.isFile()) {
        QFile file(localPath);
        if (file.open(QIODevice::ReadOnly))
            head = file.read(kKindHeadSize);
    }
    const DropAction action = dropAction(localPath, !localPath.isEmpty() && info.isDir(), head);
    const QString name = info.fileName();
    switch (action.kind) {
    case DropAction::Open: {
        QString file = localPath;
        s_openProject(&file);
        return;
    }
    case DropAction::Import:
        importDroppedSampling(int(action.format), localPath);
        return;
    case DropAction::NotLocal:
        DialogSeam::warning(this, tr("Trendolyx Error"),
            tr("Only files on this computer can be opened. Save the file first, then drop it "
               "from its folder."));
        return;
    case DropAction::Folder:
        DialogSeam::warning(this, tr("Trendolyx Error"),
            tr("\"%1\" is a folder. Drop a project or a sampling file from it.").arg(name));
        return;
    case DropAction::UnknownType:
        DialogSeam::warning(this, tr("Trendolyx Error"),
            tr("\"%1\" cannot be opened. Trendolyx opens projects (*.gpx) and samplings "
               "(*.LOG, *.csv).")
                .arg(name));
        return;
    }
}

void TrendolyxClass::importDroppedSampling(int kind, const QString &path)
{
    // As "New Project" with the importer's choice made: the save question first,
    // and the project on screen goes only once the sampling has been read.
    importSampling(FileKind(kind), path);
}
