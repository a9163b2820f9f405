// Auto-save on a worker thread: the window stays responsive while a large
// project is compressed and synced to the disk.
#include "core/projectsnapshot.h"
#include "txchartclass.h"
#include "ui/guitaskhost.h"

#include <QApplication>
#include <system_error>
#include <thread>

struct TXChartClass::AutoSaveJob {
    std::unique_ptr<ProjectFile::Snapshot> snapshot;
    QString path;
    TaskResult result;
    uint32_t saveTime = 0;
    std::thread worker;
};

void TXChartClass::AutoSaveJobDeleter::operator()(AutoSaveJob *job) const
{
    // A document going away waits for its file to be complete.
    if (job->worker.joinable())
        job->worker.join();
    delete job;
}

void TXChartClass::startAutoSave()
{
    // One writer per file: a save on this thread or an auto-save already running goes first.
    if (m_autoSave || m_saving || !m_projectFile.contains(QLatin1String(".gpx")))
        return;
    std::unique_ptr<ProjectFile::Snapshot> snapshot = ProjectFile::Snapshot::take(*this);
    if (!snapshot) {
        s_saveProject();
        return;
    }
    std::unique_ptr<AutoSaveJob, AutoSaveJobDeleter> job(new AutoSaveJob);
    job->snapshot = std::move(snapshot);
    job->path = m_projectFile;
    AutoSaveJob *const work = job.get();
    try {
        work->worker = std::thread([work, self = this] {
            FixedAnswerHost quiet; // no progress dialog: the user goes on working
            work->result = work->snapshot->save(work->path, quiet);
            work->saveTime = work->snapshot->setup().saveTime;
            work->snapshot.reset(); // its memory is given back here, not on the GUI thread
            // Reported on the document's thread; dropped if the document is
            // gone by then, or a save has already waited for this job.
            QMetaObject::invokeMethod(
                self,
                [self, work] {
                    if (self->m_autoSave.get() == work)
                        self->finishAutoSave();
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error &) {
        s_saveProject(); // no thread to be had: saved here, as before
        return;
    }
    m_autoSave = std::move(job);
}

void TXChartClass::finishAutoSave()
{
    if (!m_autoSave)
        return;
    const std::unique_ptr<AutoSaveJob, AutoSaveJobDeleter> job = std::move(m_autoSave);
    if (job->worker.joinable()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        job->worker.join();
        QApplication::restoreOverrideCursor();
    }
    if (!job->result.ok()) {
        GuiTaskHost::show(this, job->result);
        emit m_autoSaved(false);
        return;
    }
    setup.saveTime = job->saveTime;
    // Every rename waits for the auto-save first; should one not, the project
    // is not marked saved under a name it was not written to.
    if (m_projectFile != job->path) {
        emit m_autoSaved(false);
        return;
    }
    projectSaved();
    emit m_autoSaved(true);
}
