#pragma once

#include "dialogseam.h"
#include "model/taskhost.h"
#include "progressdialogclass.h"

#include <QCoreApplication>

// The program's host for readers and writers: questions as message boxes titled
// "Trendolyx", progress on the progress dialog.
class GuiTaskHost : public TaskHost
{
public:
    GuiTaskHost(QWidget *parent, ProgressDialogClass *progress) : m_parent(parent), m_progress(progress) {}

    bool askYesNo(const QString &text) override
    {
        return DialogSeam::question(m_parent, QStringLiteral("Trendolyx"), text,
                                    QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    }
    void progress(int overall, int detail) override
    {
        if (m_progress) {
            m_progress->setProgress(overall);
            m_progress->setDetailProgress(detail);
        }
    }
    // Shows a failed result the way the program reports failures.
    static void show(QWidget *parent, const TaskResult &r)
    {
        if (r.kind == TaskResult::Warning)
            DialogSeam::warning(parent, r.title, r.message);
        else if (r.kind == TaskResult::Critical)
            DialogSeam::critical(parent, r.title, r.message);
    }

private:
    QWidget *m_parent;
    ProgressDialogClass *m_progress;
};
