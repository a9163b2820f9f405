// The help window: the pages of one language in a browser, with back, forward,
// home, a search page and printing. The main window keeps at most one.
#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QStringList>

namespace Ui
{
class HelpWindow;
}
class QTextBrowser;

// The folder of the help pages for a language: German (1) or English (any
// other): beside the program when it runs from its build folder, otherwise in
// the installed share folder.
QString helpFolder(const QString &appDir, int language);

class HelpWindowClass : public QMainWindow
{
    Q_OBJECT

public:
    // Sets up the window on the page; it does not show it.
    HelpWindowClass(const QString *appDir, QWidget *parent, const QString *page, int language);
    ~HelpWindowClass() override;

    void showPage(const QString *page);
    QTextBrowser *browser() const;
    Ui::HelpWindow *form() const { return ui; }

signals:
    void m_closed(QByteArray *geometry, QByteArray *state);

public slots:
    void s_search();
    void s_print();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QByteArray closedGeometry;
    QByteArray closedState;
    QStringList searchPaths;
    Ui::HelpWindow *ui;
};
