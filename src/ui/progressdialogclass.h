#pragma once

#include <QDialog>
#include <QElapsedTimer>

namespace Ui {
class progressDialog;
}

// The two-bar progress window of every long operation. Shown at construction;
// the caller's work goes on on the same thread.
class ProgressDialogClass : public QDialog
{
    Q_OBJECT

public:
    ProgressDialogClass(QWidget *parent, const QString &title, const QString &detail);
    ~ProgressDialogClass() override;

    void setProgress(int value);
    void setDetailProgress(int value);

    int progress() const;
    int detailProgress() const;

private:
    Ui::progressDialog *ui;
    QElapsedTimer m_sinceEvents;
    bool m_firstEvents = true;
};
