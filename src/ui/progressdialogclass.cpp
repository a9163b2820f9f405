#include "progressdialogclass.h"

#include "ui_progressDialog.h"

#include <QCoreApplication>

// Callers step the bars once per sample line; repainting or running the event
// loop every time would dominate an import, so both are rationed.
static constexpr int kEventIntervalMs = 30;

ProgressDialogClass::ProgressDialogClass(QWidget *parent, const QString &title, const QString &detail)
    : QDialog(parent)
    , ui(new Ui::progressDialog)
{
    ui->setupUi(this);
    ui->progressBar->setValue(0);
    ui->progressBarDetail->setValue(0);
    ui->labelProgress->setText(title);
    ui->labelProgressDetail->setText(detail);
    show();
    m_sinceEvents.start();
}

ProgressDialogClass::~ProgressDialogClass() { delete ui; }

void ProgressDialogClass::setProgress(int value)
{
    if (ui->progressBar->value() == value)
        return;
    ui->progressBar->setValue(value);
    repaint();
}

void ProgressDialogClass::setDetailProgress(int value)
{
    if (ui->progressBarDetail->value() != value) {
        ui->progressBarDetail->setValue(value);
        repaint();
    }
    // The first call lets the new window appear: callers reach it within a few
    // milliseconds and may then compute for a second without another step.
    if (m_firstEvents || m_sinceEvents.elapsed() >= kEventIntervalMs) {
        m_firstEvents = false;
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
}

int ProgressDialogClass::progress() const { return ui->progressBar->value(); }
int ProgressDialogClass::detailProgress() const { return ui->progressBarDetail->value(); }
