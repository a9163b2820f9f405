#pragma once

#include "model/chartdata.h"

#include <QDialog>

namespace Ui
{
class settingsSmallDialog;
}
class ColorButtonClass;

// The settings of one line, opened from its button in the side panel. Works on a
// copy of the record that the document takes back on OK.
class SettingsSmallDialogClass : public QDialog
{
    Q_OBJECT

public:
    SettingsSmallDialogClass(QWidget *parent, const ChartSetup *record, int line);
    ~SettingsSmallDialogClass() override;

    // exec()'s result when the user chose "Remove Line" and confirmed it.
    static constexpr int kRemoveLine = 2;

    const ChartSetup *chartSetup() const { return &m_setup; }
    int line() const { return m_line; }

signals:
    void m_showHelp(QWidget *parent, QString *hName);

public slots:
    void s_colorChanged();
    void s_okPressed();
    void s_cancelPressed();
    void s_helpPressed();
    void s_showHelp(QWidget *parent, QString *hName);
    void s_removePressed();

private:
    void loadLimits();
    LineLimits readLimits() const;

    Ui::settingsSmallDialog *ui;
    ChartSetup m_setup;
    ColorButtonClass *m_colorButton;
    int m_line; // 0-based
    QString m_helpPage = QStringLiteral("settings.html");
};
