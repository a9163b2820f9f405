// Renders the main window with a project open into a PNG for the help pages, so
// their picture always shows the program as it is built.
//   tx-helpshot PROJECT en|de OUTPUT.png [WIDTH]
#include "ui/dialogseam.h"
#include "app/trendolyxclass.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <cstdio>

int main(int argc, char **argv)
{
    // Settings of this run only: the user's window size or language must not show.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4 || (args[2] != QLatin1String("en") && args[2] != QLatin1String("de"))) {
        std::fprintf(stderr, "usage: tx-helpshot PROJECT en|de OUTPUT.png [WIDTH]\n");
        return 2;
    }
    QString project = QDir(args[1]).absolutePath();
    const bool german = args[2] == QLatin1String("de");
    const int width = args.size() > 4 ? args[4].toInt() : 600;

    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vestrik GmbH"),
            QStringLiteral("Trendolyx"));
        settings.setValue(QStringLiteral("Language"), german ? 1 : 0);
    }
    // The window's own language switch takes over from these once it reads the setting.
    QTranslator appTexts, qtTexts;
    if (german) {
        if (appTexts.load(QStringLiteral(":/new/prefix1/resources/Trendolyx_de.qm")))
            QCoreApplication::installTranslator(&appTexts);
        if (qtTexts.load(QStringLiteral(":/new/prefix1/resources/qtbase_de.qm")))
            QCoreApplication::installTranslator(&qtTexts);
    }

    // Nothing may wait for an answer here: a message means the picture is wrong.
    DialogSeam::Script script;
    DialogSeam::setScript(&script);

    const QString appDir = QCoreApplication::applicationDirPath();
    TrendolyxClass window(&appDir);
    window.resize(1100, 720);
    QApplication::processEvents();
    window.s_openProject(&project);
    QApplication::processEvents();
    if (!script.shown.isEmpty() || !window.document()) {
        for (const auto &s : script.shown)
            std::fprintf(stderr, "tx-helpshot: %s\n", qPrintable(s.text));
        std::fprintf(stderr, "tx-helpshot: cannot open %s\n", qPrintable(project));
        return 1;
    }
    window.setWindowModified(false);

    const QPixmap shot = window.grab().scaledToWidth(width, Qt::SmoothTransformation);
    if (!shot.save(args[3], "PNG")) {
        std::fprintf(stderr, "tx-helpshot: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
