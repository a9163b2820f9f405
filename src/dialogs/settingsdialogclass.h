#pragma once

#include "model/chartdata.h"
#include "dialogs/core/setuprules.h"

#include <QDialog>

namespace Ui
{
class settingsDialog;
}
class ColorButtonClass;

// The chart settings: title, legend, type, time range and every line in use.
// Works on a copy of the record that the document takes back on OK.
class SettingsDialogClass : public QDialog
{
    Q_OBJECT

public:
    SettingsDialogClass(QWidget *parent, const ChartSetup *record);
    ~SettingsDialogClass() override;

    const ChartSetup *chartSetup() const { return &m_setup; }

    // Shows the message of a failed check in a critical box; true when the record passed.
    static bool confirmCheck(QWidget *parent, SetupCheck check);

signals:
    void m_showHelp(QWidget *parent, QString *hName);

public slots:
    void s_indexChanged(int n); // n: 1-based line number
    void s_colorChanged();
    void s_okPressed();
    void s_cancelPressed();
    void s_helpPressed();
    void s_showHelp(QWidget *parent, QString *hName);

private:
    Ui::settingsDialog *ui;
    ChartSetup m_setup;
    ColorButtonClass *m_colorButton;
    int m_line = -1; // line the data widgets show, -1 before the first
    QString m_helpPage = QStringLiteral("settings.html");
};
