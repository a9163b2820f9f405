// Installing: the build installed into a temporary prefix (with a space in its
// path) works on its own: the installed converter renders the demo, the desktop
// entry names the installed program, the icon sizes and the manual page are
// there, and the MIME package tells projects from GPS tracks that share *.gpx.
// A staged package install (DESTDIR) keeps the final paths and leaves the
// caches alone.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

struct Run {
    int code = -1;
    QString out;
};

Run run(const QString &program, const QStringList &args,
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit) {
        r.out = p.errorString();
        return r;
    }
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

QString sourceDir()
{
    return qEnvironmentVariable("TX_SOURCE_DIR");
}

Run install(const QString &prefix, const QString &destDir = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (destDir.isEmpty())
        env.remove(QStringLiteral("DESTDIR"));
    else
        env.insert(QStringLiteral("DESTDIR"), destDir);
    return run(qEnvironmentVariable("TX_CMAKE"),
        { QStringLiteral("--install"), qEnvironmentVariable("TX_BUILD_DIR"), QStringLiteral("--prefix"),
            prefix },
        env);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray desktopValue(const QByteArray &entry, const QByteArray &key)
{
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root { QDir::tempPath() + QStringLiteral("/tx install XXXXXX") };
    QString m_prefix;

    QString share(const QString &rel) const { return m_prefix + QStringLiteral("/share/") + rel; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY2(!qEnvironmentVariable("TX_BUILD_DIR").isEmpty(), "run through ctest");
        m_prefix = m_root.filePath(QStringLiteral("prefix"));
        const Run r = install(m_prefix);
        QVERIFY2(r.code == 0, qPrintable(r.out));
    }

    void installsProgramsIconsAndPage()
    {
        for (const char *bin : { "bin/Trendolyx", "bin/trendolyx-convert" })
            QVERIFY2(QFileInfo(m_prefix + QLatin1Char('/') + QLatin1String(bin)).isExecutable(), bin);
        for (int size : { 16, 22, 24, 32, 48, 64, 128, 256, 512 }) {
            const QImage icon(share(QStringLiteral("icons/hicolor/%1x%1/apps/trendolyx.png").arg(size)));
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(icon.pixelColor(size / 2, size / 2).alpha() == 255);
        }
        QVERIFY(QFileInfo::exists(share(QStringLiteral("icons/hicolor/scalable/apps/trendolyx.svg"))));

        const QString page = share(QStringLiteral("man/man1/trendolyx-convert.1"));
        const QByteArray man = readAll(page);
        QVERIFY(man.startsWith(".TH TRENDOLYX\\-CONVERT 1"));
        QVERIFY(man.contains("\n.SH EXIT STATUS\n"));
        QVERIFY2(!man.contains("build/tools"), "the page names the installed command");
        const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
        if (!groff.isEmpty()) {
            const Run g
                = run(groff, { QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"), page });
            QCOMPARE(g.code, 0);
            QCOMPARE(g.out, QString());
        }

        // Where the help window of an installed program looks: ../share/trendolyx/help.
        for (const char *lang : { "en", "de" }) {
            const QString help = share(QStringLiteral("trendolyx/help/%1/").arg(QLatin1String(lang)));
            for (const char *page : { "index.html", "search.html", "choose.html", "settings.html" })
                QVERIFY2(
                    QFileInfo::exists(help + QLatin1String(page)), qPrintable(help + QLatin1String(page)));
            QVERIFY(!QImage(help + QStringLiteral("images/mainwindow.png")).isNull());
        }
    }

    void installedConverterRendersTheDemo()
    {
        const QString pdf = m_root.filePath(QStringLiteral("demo.pdf"));
        const Run r = run(m_prefix + QStringLiteral("/bin/trendolyx-convert"),
            { sourceDir() + QStringLiteral("/examples/demo.gpx"), pdf });
        QVERIFY2(r.code == 0, qPrintable(r.out));
        const QByteArray bytes = readAll(pdf);
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.size() > 10000);
    }

    void desktopEntryIsValidAndStartsTheInstalledProgram()
    {
        const QString path = share(QStringLiteral("applications/trendolyx.desktop"));
        const Run v = run(QStringLiteral("desktop-file-validate"), { path });
        QVERIFY2(v.code == 0 && v.out.isEmpty(), qPrintable(v.out));

        const QByteArray entry = readAll(path);
        // The prefix holds a space: the path is quoted.
        QCOMPARE(desktopValue(entry, "Exec"),
            '"' + (m_prefix + QStringLiteral("/bin/Trendolyx")).toUtf8() + "\" %f");
        QCOMPARE(desktopValue(entry, "MimeType"), QByteArray("application/x-trendolyx-project;"));
        QCOMPARE(desktopValue(entry, "Icon"), QByteArray("trendolyx"));
        QVERIFY(!desktopValue(entry, "Comment[de]").isEmpty());
        QVERIFY(!desktopValue(entry, "GenericName[de]").isEmpty());
    }

    void mimePackageIsWellFormed()
    {
        const Run x = run(QStringLiteral("xmllint"),
            { QStringLiteral("--noout"), share(QStringLiteral("mime/packages/trendolyx.xml")) });
        QVERIFY2(x.code == 0 && x.out.isEmpty(), qPrintable(x.out));
        // A direct install refreshes the prefix's MIME cache.
        QVERIFY(QFileInfo::exists(share(QStringLiteral("mime/mime.cache"))));
    }

    void mimeTypeOfFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("type");

        const QByteArray demo = readAll(sourceDir() + QStringLiteral("/examples/demo.gpx"));
        QByteArray v13 = demo;
        v13.replace("V1.4.000RS", "V1.3.000RS");
        const QByteArray track = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" "
                                 "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk/></gpx>\n";
        QTest::newRow("project") << "cellar.gpx" << demo << "application/x-trendolyx-project";
        QTest::newRow("older project") << "old.gpx" << v13 << "application/x-trendolyx-project";
        QTest::newRow("project without extension") << "cellar" << demo << "application/x-trendolyx-project";
        QTest::newRow("GPS track") << "track.gpx" << track << "application/gpx+xml";
    }

    void mimeTypeOfFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, type);
        QVERIFY(!content.isEmpty());

        // Ask the installed database what a file manager would; a child process,
        // since this one has read the system's database already.
        const QString file = m_root.filePath(name);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_DIRS"), share(QString()) + QStringLiteral(":/usr/share"));
        env.insert(QStringLiteral("TX_MIME_OF"), file);
        const Run r = run(QCoreApplication::applicationFilePath(), { QStringLiteral("-silent") }, env);
        QVERIFY2(r.code == 0, qPrintable(r.out));
        QCOMPARE(r.out.section(QLatin1Char('\n'), 0, 0), type);
    }

    void stagedInstallKeepsFinalPaths()
    {
        const QString stage = m_root.filePath(QStringLiteral("stage"));
        const Run r = install(QStringLiteral("/usr"), stage);
        QVERIFY2(r.code == 0, qPrintable(r.out));
        QVERIFY(QFileInfo(stage + QStringLiteral("/usr/bin/Trendolyx")).isExecutable());
        const QByteArray entry = readAll(stage + QStringLiteral("/usr/share/applications/trendolyx.desktop"));
        QCOMPARE(desktopValue(entry, "Exec"), QByteArray("\"/usr/bin/Trendolyx\" %f"));
        QVERIFY(QFileInfo::exists(stage + QStringLiteral("/usr/share/mime/packages/trendolyx.xml")));
        QVERIFY2(!QFileInfo::exists(stage + QStringLiteral("/usr/share/mime/mime.cache")),
            "caches are the package manager's");
    }
};

int main(int argc, char **argv)
{
    // Child mode of mimeTypeOfFile: print the type the desktop's database gives.
    const QString mimeOf = qEnvironmentVariable("TX_MIME_OF");
    if (!mimeOf.isEmpty()) {
        QCoreApplication app(argc, argv);
        std::printf("%s\n", qPrintable(QMimeDatabase().mimeTypeForFile(mimeOf).name()));
        return 0;
    }
    QApplication app(argc, argv);
    TestInstall t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_install.moc"
