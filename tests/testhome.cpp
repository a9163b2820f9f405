// Linked into every test: before main, the run gets a HOME and settings folder
// of its own, so no test reads or writes the user's preferences. The program's
// store there selects English; tests of the first start or of German write their own.
//
// A warning or critical message from our own code (src/, tests/) fails the
// running test, even where every check passed: it reports something that went
// wrong, such as a script that found no dialog or a missing translation. The
// build gives our messages their source file; Qt's libraries log without one,
// and their own warnings (the headless platform's, fonts) pass.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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

QtMessageHandler qtTestHandler = nullptr;

// A file of src/ or tests/, named absolutely or, as ccache may pass it to the
// compiler, relative to the build folder ("../src/...", "../../tests/...").
bool isOurs(const char *file)
{
    if (!file)
        return false;
    QByteArray path(file);
    if (path.startsWith(TX_SOURCE_ROOT))
        path.remove(0, int(sizeof TX_SOURCE_ROOT) - 1);
    else if (path.startsWith('/'))
        return false;
    else
        while (path.startsWith("../"))
            path.remove(0, 3);
    return path.startsWith("src/") || path.startsWith("tests/");
}

void failOnOwnWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    qtTestHandler(type, context, message);
    if ((type == QtWarningMsg || type == QtCriticalMsg) && isOurs(context.file))
        QTest::qFail(
            qPrintable(QStringLiteral("our code printed a warning: ") + message), context.file, context.line);
}

} // namespace

// Every test's main calls QTest::qExec(object, argc, argv); the link sends that
// call here (tests/CMakeLists.txt, --wrap). QtTest installs its message handler
// in qInit, so ours goes over it for the run and hands every message on to it.
extern "C" int __wrap__ZN5QTest5qExecEP7QObjectiPPc(QObject *testObject, int argc, char **argv)
{
    QTest::qInit(testObject, argc, argv);
    qtTestHandler = qInstallMessageHandler(failOnOwnWarning);
    const int failed = QTest::qRun();
    qInstallMessageHandler(qtTestHandler);
    QTest::qCleanup();
    return failed;
}
