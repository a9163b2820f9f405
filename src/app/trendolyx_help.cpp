// The main window's side of the help: one help window, created on demand and
// reused for every later request.
#include "helpwindowclass.h"
#include "trendolyxclass.h"

#include <QWindow>

void TrendolyxClass::s_help(QWidget *parent, QString *hName)
{
    const QString index = QStringLiteral("index.html");
    const bool named = hName && !hName->isEmpty();
    if (helpWindow) {
        helpWindow->showPage(named ? hName : &index);
    } else {
        helpWindow = new HelpWindowClass(&appDir, nullptr, parent && named ? hName : &index, language);
        connect(helpWindow, &HelpWindowClass::m_closed, this, &TrendolyxClass::s_helpClosed);
        helpWindow->restoreGeometry(helpGeometry);
        helpWindow->restoreState(helpState, 0);
        helpWindow->show();
    }

    // An application-modal dialog blocks every window that is not its own, so help
    // asked for from such a dialog would show but take no input. Tied to the dialog
    // it stays usable; any other request sets it free again.
    QWidget *asking = parent ? parent->window() : nullptr;
    if (QWindow *handle = helpWindow->windowHandle())
        handle->setTransientParent(asking && asking->windowModality() == Qt::ApplicationModal
                    && asking->windowHandle() && asking->isVisible()
                ? asking->windowHandle()
                : nullptr);

    if (helpWindow->isMinimized())
        helpWindow->showNormal();
    helpWindow->raise();
    helpWindow->activateWindow();
}
