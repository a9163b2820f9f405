/*
 * Declares the dialog that turns a button press into a format code for importType() to report.
 */
#pragma once

#include <QDialog>

namespace Ui {
class importDialog;
}

// The import chooser: one button per sampling format.
class ImportDialogClass : public QDialog
{
    Q_OBJECT

public:
    enum Code { None = 0, BinaryLog = 51, ZelmaticCsv = 85, DryMateVis = 119 };

    explicit ImportDialogClass(QWidget *parent);
    ~ImportDialogClass() override;
    int importType() const { return m_importType; }

public slots:
    void s_datPressed();
    void s_csvPressed();
    void s_visPressed();

private:
    void fitButtons();

    Ui::importDialog *ui;
    // Stays None until a button's slot runs, so a dialog dismissed without a choice reports 0.
    int m_importType = None;
};
