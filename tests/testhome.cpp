// Linked into every test: before main, the run gets a HOME and settings folder
// of its own, so no test reads or writes the user's preferences. The program's
// store there selects English; tests of the first start or of German write their own.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

struct TestHome {
    QTemporaryDir dir;
    TestHome()
    {
        if (!dir.isValid())
            qFatal("no temporary folder for the test's HOME");
        const QString config = dir.path() + QStringLiteral("/.config");
        QDir().mkpath(config + QStringLiteral("/Vestrik GmbH"));
        qputenv("HOME", QFile::encodeName(dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        QFile ini(config + QStringLiteral("/Vestrik GmbH/Trendolyx.ini"));
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[General]\nLanguage=0\n") < 0)
            qFatal("cannot write the test's settings file");
    }
};

const TestHome testHome;

} // namespace
