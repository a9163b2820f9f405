#pragma once

#include "dialogs/core/setuprules.h"
#include "model/chartdata.h"

#include <QDialog>

namespace Ui
{
class chooseDialog;
}
class ChooseTableModel;

// Lists every sample of the document and makes a block of at least 16 rows the
// chosen time range. Works on a copy of the record that the document takes back on OK.
class ChooseDialogClass : public QDialog
{
    Q_OBJECT

public:
    ChooseDialogClass(QWidget *parent, const ChartSetup *setup);
    ~ChooseDialogClass() override;

    void setLineData(int index, const LineData *data);
    // Builds the table and selects the rows of the chosen range; once, before exec().
    void fillTable();
    const ChartSetup *chartSetup() const { return &m_setup; }

signals:
    void m_showHelp(QWidget *parent, QString *hName);

public slots:
    void s_okPressed();
    void s_cancelPressed();
    void s_helpPressed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_parent;
    ChartSetup m_setup;
    RowBlock m_preselected; // the rows of the range as it was
    const LineData *m_lines[kLineCount] = {};
    Ui::chooseDialog *ui;
    ChooseTableModel *m_model;
    QString m_helpPage = QStringLiteral("choose.html");
};
