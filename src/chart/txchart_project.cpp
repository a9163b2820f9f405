// Open Project, Save Project and Save Project As: the dialogs, messages,
// progress dialog and signals around the project file reader and writer.
#include "core/projectfile.h"
#include "txchartclass.h"
#include "ui/dialogseam.h"
#include "ui/guitaskhost.h"
#include "ui/progressdialogclass.h"

#include <QApplication>

namespace
{

// The progress dialog of one open or save. It appears with the first progress
// step, that is once the file is open (and, when opening, its header accepted),
// so that an earlier failure shows its message box alone.
class ProjectProgress : public TaskHost
{
public:
    ProjectProgress(QWidget *parent, const QString &title, bool waitCursorWithDialog)
        : m_parent(parent)
        , m_title(title)
        , m_waitCursor(waitCursorWithDialog)
    {
    }
    ~ProjectProgress() override { finish(); }
    ProjectProgress(const ProjectProgress &) = delete;
    ProjectProgress &operator=(const ProjectProgress &) = delete;

    bool askYesNo(const QString &) override { return false; }

    void progress(int overall, int detail) override
    {
        if (!m_dialog) {
            m_dialog = new ProgressDialogClass(m_parent, m_title, TXChartClass::tr("Chart Data..."));
            if (m_waitCursor) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                m_cursorSet = true;
            }
        }
        m_dialog->setProgress(overall);
        m_dialog->setDetailProgress(detail);
    }

    void finish()
    {
        if (m_dialog) {
            m_dialog->deleteLater();
            m_dialog = nullptr;
        }
        if (m_cursorSet) {
            QApplication::restoreOverrideCursor();
            m_cursorSet = false;
        }
    }

private:
    QWidget *m_parent;
    QString m_title;
    bool m_waitCursor;
    bool m_cursorSet = false;
    ProgressDialogClass *m_dialog = nullptr;
};

QString folderOf(const QString &file)
{
    const int slash = file.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : file.left(slash);
}

} // namespace

QString TXChartClass::askProjectFile(QWidget *parent, const QString &dir)
{
    return DialogSeam::getOpenFileName(
        parent, tr("Open Trendolyx Project"), dir, tr("Trendolyx Project (*.gpx)"));
}

bool TXChartClass::openProject(const QString *file)
{
    QString name = file ? *file : QString();
    if (name.isEmpty()) {
        name = askProjectFile(dialogParent, m_projectDir);
        if (name.isEmpty())
            return false;
    }
    ProjectProgress host(dialogParent, tr("Loading project..."), true);
    const TaskResult result = readProject(name, host);
    if (!result.ok())
        GuiTaskHost::show(dialogParent, result);
    host.finish();
    if (!result.ok())
        return false;
    projectLoaded(name);
    return true;
}

TaskResult TXChartClass::loadProjectFile(const QString &path, TaskHost &host)
{
    const QString name = path; // path may be m_projectFile itself
    const TaskResult result = readProject(name, host);
    if (result.ok())
        projectLoaded(name);
    return result;
}

TaskResult TXChartClass::readProject(const QString &path, TaskHost &host)
{
    const TaskResult result = ProjectFile::load(path, *this, host);
    if (result.ok()) {
        activateLines();
        if (setup.dryMateData != 0)
            activateDryMate();
    }
    return result;
}

void TXChartClass::projectLoaded(const QString &path)
{
    m_projectFile = path;
    if (path.contains(QLatin1Char('/')))
        m_projectDir = folderOf(path);
    emit m_projectFileChanged(&m_projectFile, &m_projectDir);
    buildChart(this, false);
}

bool TXChartClass::s_saveProject()
{
    // A cancelled name dialog counts as done here; closing asks saveProject().
    return saveProject() != SaveOutcome::Failed;
}

QString TXChartClass::askProjectName()
{
    return DialogSeam::getSaveFileName(dialogParent, tr("Save Trendolyx Project..."), m_projectDir,
        tr("Trendolyx Project (*.gpx)"), QStringLiteral("gpx"));
}

TXChartClass::SaveOutcome TXChartClass::saveProject()
{
    // An auto-save still writing goes first: never two writers on one file.
    finishAutoSave();
    const QString previous = m_projectFile;
    // Also catches a name typed without the extension, or in capitals.
    if (!m_projectFile.contains(QLatin1String(".gpx"))) {
        const QString name = askProjectName();
        if (name.isEmpty())
            return SaveOutcome::Cancelled;
        m_projectFile = name;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProjectProgress host(this, tr("Saving Project..."), false);
    const QString name = m_projectFile;
    m_saving = true; // the progress dialog lets the auto-save timer tick
    const TaskResult result = ProjectFile::save(name, *this, host);
    m_saving = false;
    if (!result.ok())
        GuiTaskHost::show(this, result);
    host.finish();
    QApplication::restoreOverrideCursor();
    if (!result.ok()) {
        // The project stays where it was: a name that could not be written is
        // not offered again by the next save, which would fail the same way.
        m_projectFile = previous;
        return SaveOutcome::Failed;
    }
    projectSaved();
    return SaveOutcome::Saved;
}

bool TXChartClass::s_saveProjectAs()
{
    finishAutoSave(); // reported under the name it was written to
    const QString name = askProjectName();
    if (name.isEmpty())
        return false;
    const QString previous = m_projectFile;
    m_projectFile = name;
    const SaveOutcome outcome = saveProject();
    // Nothing written under the new name: the project keeps its old one and folder.
    if (outcome != SaveOutcome::Saved)
        m_projectFile = previous;
    return outcome != SaveOutcome::Failed;
}

TaskResult TXChartClass::saveProjectFile(const QString &path, TaskHost &host)
{
    finishAutoSave();
    // Like a name chosen in the dialog, the name stays even when writing fails.
    m_projectFile = path;
    const QString name = m_projectFile;
    m_saving = true;
    const TaskResult result = ProjectFile::save(name, *this, host);
    m_saving = false;
    if (result.ok())
        projectSaved();
    return result;
}

void TXChartClass::projectSaved()
{
    if (m_projectFile.contains(QLatin1Char('/')))
        m_projectDir = folderOf(m_projectFile);
    emit m_projectFileChanged(&m_projectFile, &m_projectDir);
}
