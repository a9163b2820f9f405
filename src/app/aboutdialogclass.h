// The about dialog and, from it, the licence window.
#pragma once

#include <QDialog>
#include <QPointer>

namespace Ui
{
class aboutDialog;
}
class QMainWindow;

class AboutDialogClass : public QDialog
{
    Q_OBJECT

public:
    // Runs the dialog modally before it returns.
    explicit AboutDialogClass(QWidget *parent);
    ~AboutDialogClass() override;

    QMainWindow *licenceWindow() const { return licence; }
    // Program name, version, copyright and the Qt version in use.
    static QString aboutText();

public slots:
    void s_licence();

private:
    Ui::aboutDialog *ui;
    QPointer<QMainWindow> licence;
};
