// The Data menu's "Append Sampling…" and several samplings dropped at once:
// joined in time order into the open project, or into a new one.
#include "chart/core/safefile.h"
#include "chart/core/samplingkind.h"
#include "chart/txchartclass.h"
#include "import/importdialogclass.h"
#include "trendolyxclass.h"
#include "ui/dialogseam.h"
#include "ui_Trendolyx.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>

namespace
{
// Gives the menu entry made in code its text again when the language changes.
class AppendRetranslate : public QObject
{
public:
    // The action is both parent and target, so the filter is destroyed together with the action it
    // writes to.
    explicit AppendRetranslate(QAction *action)
        : QObject(action)
        , m_action(action)
    {
        retranslate();
    }
    void retranslate()
    {
        m_action->setText(TrendolyxClass::tr("Append Sampling…"));
        m_action->setToolTip(
            TrendolyxClass::tr("Joins further readouts of the controller into this project, in time order"));
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        return false;
    }

private:
    QAction *m_action;
};

QString filterOf(FileKind kind)
{
    // The default branch serves the Zelmatic CSV and would also take FileKind::Project, which has
    // no filter of its own.
    switch (kind) {
    case FileKind::BinaryLog:
        return TXChartClass::tr("Zelmatic Sampling (*.log *.LOG)");
    case FileKind::DryMateCsv:
        return TXChartClass::tr("dryMate-Vis Sampling (*.csv *.CSV)");
    default:
        return TXChartClass::tr("Zelmatic Sampling (*.csv *.CSV)");
    }
}

QString captionOf(FileKind kind)
{
    return kind == FileKind::DryMateCsv ? TXChartClass::tr("Open dryMate-Vis Sampling File")
                                        : TXChartClass::tr("Open Zelmatic Sampling File");
}
} // namespace

void TrendolyxClass::setupJoin()
{
    appendAction = new QAction(this);
    appendAction->setObjectName(QStringLiteral("actionAppendSampling"));
    // Sets the state for the moment of setup only; nothing in this method follows later changes of
    // the document.
    appendAction->setEnabled(chart != nullptr);
    installEventFilter(new AppendRetranslate(appendAction));
    ui->menuExport->setToolTipsVisible(true);
    ui->menuExport->addSeparator();
    ui->menuExport->addAction(appendAction);
    connect(appendAction, &QAction::triggered, this, &TrendolyxClass::s_appendSampling);
}

void TrendolyxClass::s_appendSampling()
{
    if (!chart)
        return;
    // Has no value yet; it is read only after chooseImportKind has returned true.
    FileKind kind;
    if (!chooseImportKind(kind))
        return;
    const QStringList names
        = DialogSeam::getOpenFileNames(this, captionOf(kind), chart->importDir(), filterOf(kind));
    if (names.isEmpty())
        return;
    // The one kind chosen above applies to all the selected files, unlike a drop, where each
    // file's kind is worked out separately.
    QVector<TXChartClass::JoinFile> files;
    for (const QString &name : names)
        files.append({ kind, name });
    chart->appendSamplings(files);
}

// Works in two passes: the loop sorts the files into a list of kinds and paths, and only a
// complete list goes on to appendSamplings, either of the open project or of a new document.
void TrendolyxClass::openDroppedFiles(const QStringList &localPaths)
{
    // Every file is looked at before anything is read: one that cannot be
    // joined stops the drop with the project as it was.
    QVector<TXChartClass::JoinFile> files;
    for (const QString &path : localPaths) {
        const QFileInfo info(path);
        const QString name = info.fileName();
        // dropEvent passes an empty path for a URL that is not a local file.
        if (path.isEmpty()) {
            DialogSeam::warning(this, tr("Trendolyx Error"),
                tr("Only files on this computer can be opened. Save the file first, then drop it "
                   "from its folder."));
            return;
        }
        if (info.isDir()) {
            DialogSeam::warning(this, tr("Trendolyx Error"),
                tr("\"%1\" is a folder. Drop a project or a sampling file from it.").arg(name));
            return;
        }
        // Must come before the open below: opening a FIFO for reading can block until something
        // writes to it. Folders have been turned away already and so get their own message.
        const QString notAFile = SafeFile::notRegularFileReason(path);
        if (!notAFile.isEmpty()) {
            DialogSeam::warning(this, tr("Trendolyx Error"), notAFile);
            return;
        }
        // Stays empty if the file cannot be opened; dropAction then has only the path to go by.
        QByteArray head;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            head = file.read(kKindHeadSize);
        // The false says that the path is no folder, which the check above has settled.
        const DropAction action = dropAction(path, false, head);
        // Projects are accepted beside samplings, so a drop may mix both kinds.
        if (action.kind == DropAction::Open) {
            files.append({ FileKind::Project, path });
        } else if (action.kind == DropAction::Import) {
            files.append({ action.format, path });
        } else {
            DialogSeam::warning(this, tr("Trendolyx Error"),
                tr("\"%1\" cannot be opened. Trendolyx opens projects (*.gpx) and samplings "
                   "(*.LOG, *.csv).")
                    .arg(name));
            return;
        }
    }
    if (chart) {
        chart->appendSamplings(files);
        return;
    }
    // No project: the samplings make a new one, shown once they have been joined.
    QWidget holder; // never shown: the new document's side panel waits here
    // The layout belongs to holder, which is destroyed when this method returns. The document is
    // built apart from the main window's chart, so a failed join can be dropped without a trace on
    // screen.
    auto *doc = new TXChartClass(ui->scrollArea, &projectDir, &importDir, new QGridLayout(&holder));
    doc->showPeaks = ui->actionShowPeaks->isChecked();
    // On failure showDocument has not been called yet, so deleting the document leaves the main
    // window without a project, as before.
    if (!doc->appendSamplings(files)) {
        delete doc;
        return;
    }
    showDocument(doc);
    showTitle(Title::Noname);
    // No project file holds the joined result yet, so it counts as unsaved.
    setWindowModified(true);
}
