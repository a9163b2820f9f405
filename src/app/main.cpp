/*
 * Builds the main window, opens a project named on the command line and runs the event loop until
 * the last window closes. Afterwards it may start the updater.
 */
#include "trendolyxclass.h"

#include <QApplication>
#include <QProcess>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Lets the desktop match the running window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("trendolyx"));
    QString name = projectArgument(QCoreApplication::arguments());

    const QString appDir = QCoreApplication::applicationDirPath();
    auto *window = new TrendolyxClass(&appDir);
    if (!name.isEmpty())
        window->s_openProject(&name);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    window->startWebCheck();
    app.exec();

    // The updater's path comes from the window, so this must run before the delete.
    if (exitAction == 257)
        QProcess::startDetached(window->updaterPath(), QStringList());
    delete window;
    return 0;
}
