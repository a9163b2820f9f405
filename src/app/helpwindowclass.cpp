/*
 * Shows the help pages of one language in a window with history, search page and printing. The
 * constructor sets the search path before loading a page, since relative page names are looked up
 * there, and then ties the actions to the browser. On closing, the window's geometry and state are
 * saved and announced by a signal.
 */
#include "helpwindowclass.h"

#include "ui/dialogseam.h"
#include "ui_HelpWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

QString helpFolder(const QString &appDir, int language)
{
    // Only English and German pages are written; every other language reads the English ones.
    QString base = appDir + QStringLiteral("/help");
    // Without a help folder beside the program the shared one is used: "/opt/app/bin" leads to
    // "/opt/app/share/trendolyx/help". Whether that one exists is not checked.
    if (!QDir(base).exists())
        base = QDir::cleanPath(appDir + QStringLiteral("/../share/trendolyx/help"));
    return base + (language == 1 ? QStringLiteral("/de") : QStringLiteral("/en"));
}

static QUrl pageUrl(const QString &page)
{
    return QUrl(page, QUrl::TolerantMode);
}

HelpWindowClass::HelpWindowClass(const QString *appDir, QWidget *parent, const QString *page, int language)
    : QMainWindow(parent)
    , ui(new Ui::HelpWindow)
{
    ui->setupUi(this);
    delete statusBar();

    const QString folder = helpFolder(appDir ? *appDir : QString(), language);
    if (!folder.isEmpty())
        searchPaths << folder;
    ui->helpBrowser->setSearchPaths(searchPaths);
    // Links to the web or mail leave the help for the desktop's own programs.
    ui->helpBrowser->setOpenExternalLinks(true);

    // The first page set becomes the browser's home, so Home and Previous always
    // lead back to the start page.
    const QString index = QStringLiteral("index.html");
    const QString requested = page && !page->isEmpty() ? *page : index;
    // Loading the index first puts it into the history. A request for "search.html" therefore
    // starts with one step back available, while a request for the index itself loads it once.
    if (requested != index)
        ui->helpBrowser->setSource(pageUrl(index));
    ui->helpBrowser->setSource(pageUrl(requested));

    connect(ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionPrevious, &QAction::triggered, ui->helpBrowser, &QTextBrowser::backward);
    connect(ui->actionNext, &QAction::triggered, ui->helpBrowser, &QTextBrowser::forward);
    connect(ui->actionHome, &QAction::triggered, ui->helpBrowser, &QTextBrowser::home);
    connect(ui->helpBrowser, &QTextBrowser::backwardAvailable, ui->actionPrevious, &QAction::setEnabled);
    connect(ui->helpBrowser, &QTextBrowser::forwardAvailable, ui->actionNext, &QAction::setEnabled);
    connect(ui->actionSearch, &QAction::triggered, this, &HelpWindowClass::s_search);
    connect(ui->actionPrint, &QAction::triggered, this, &HelpWindowClass::s_print);

    // The browser reported the history before these connections existed.
    ui->actionPrevious->setEnabled(ui->helpBrowser->isBackwardAvailable());
    // Nothing has been stepped back from yet, so there is no forward page; the signal enables the
    // action later.
    ui->actionNext->setEnabled(false);
}

HelpWindowClass::~HelpWindowClass()
{
    delete ui;
}

QTextBrowser *HelpWindowClass::browser() const
{
    return ui->helpBrowser;
}

// A null or empty name leaves the current page as it is.
void HelpWindowClass::showPage(const QString *page)
{
    if (page && !page->isEmpty())
        ui->helpBrowser->setSource(pageUrl(*page));
}

void HelpWindowClass::s_search()
{
    const QString search = QStringLiteral("search.html");
    showPage(&search);
}

void HelpWindowClass::s_print()
{
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("Print Help Document"));
    // Printing the selection is offered only when some text is selected.
    if (ui->helpBrowser->textCursor().hasSelection())
        dialog.setOption(QAbstractPrintDialog::PrintSelection);
    if (DialogSeam::execPrintDialog(&dialog))
        ui->helpBrowser->print(&printer);
}

void HelpWindowClass::closeEvent(QCloseEvent *event)
{
    // Both values are kept in members because the signal passes their addresses. A receiver that
    // needs them after the window is gone must copy the contents.
    closedGeometry = saveGeometry();
    // The state carries version 0, and restoreState() accepts it only when called with the same
    // number.
    closedState = saveState(0);
    emit m_closed(&closedGeometry, &closedState);
    event->accept();
}
