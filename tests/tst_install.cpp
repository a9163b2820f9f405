// Installing: the build installed into a temporary prefix (with a space in its
// path) works on its own: the installed converter renders the demo, the desktop
// entry names the installed program, the icon sizes and both manual pages are
// there, and the MIME package tells projects from GPS tracks that share *.gpx.
// A staged package install (DESTDIR) keeps the final paths and leaves the
// caches alone. Neither install holds a file that the install rules do not name.
#include "programs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace
{

QString sourceDir()
{
    return qEnvironmentVariable("TX_SOURCE_DIR");
}

// Installs the build with cmake --install, into prefix directly or, when destDir is given, below
// destDir with prefix kept as the final path: prefix "/usr" and a stage folder put the programs in
// usr/bin of that folder.
Run install(const QString &prefix, const QString &destDir = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without this, a DESTDIR set in the caller's environment would send the direct install
    // somewhere else.
    if (destDir.isEmpty())
        env.remove(QStringLiteral("DESTDIR"));
    else
        env.insert(QStringLiteral("DESTDIR"), destDir);
    return run(qEnvironmentVariable("TX_CMAKE"),
        { QStringLiteral("--install"), qEnvironmentVariable("TX_BUILD_DIR"), QStringLiteral("--prefix"),
            prefix },
        env);
}

// A file that cannot be opened comes back like an empty one. The callers' checks, for a certain
// beginning, a key or non-empty content, fail on both.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What an install may hold, relative to its prefix: the programs, the desktop's
// files, the manual pages and every help page with its rendered picture.
QStringList expectedFiles()
{
    QStringList files { QStringLiteral("bin/Trendolyx"), QStringLiteral("bin/trendolyx-convert"),
        QStringLiteral("share/applications/trendolyx.desktop"),
        QStringLiteral("share/icons/hicolor/scalable/apps/trendolyx.svg"),
        QStringLiteral("share/man/man1/trendolyx-convert.1"), QStringLiteral("share/man/man1/trendolyx.1"),
        QStringLiteral("share/man/man1/Trendolyx.1"), QStringLiteral("share/mime/packages/trendolyx.xml"),
        QStringLiteral("share/metainfo/example.vestrik.trendolyx.metainfo.xml") };
    // The same sizes stand in installsProgramsIconsAndHelp. A new size belongs in both lists, or
    // the extra icon is reported as not named.
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256, 512 })
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/trendolyx.png").arg(size);
    const QString help = qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/help");
    for (const QString &lang : { QStringLiteral("en"), QStringLiteral("de") }) {
        for (const QString &page : filesUnder(help + QLatin1Char('/') + lang))
            files << QStringLiteral("share/trendolyx/help/%1/%2").arg(lang, page);
        // The picture is rendered by the build, so it is not among the pages listed from the
        // source folder and is added by name.
        files << QStringLiteral("share/trendolyx/help/%1/images/mainwindow.png").arg(lang);
    }
    files.sort();
    return files;
}

// Returns the rest of the first line that starts with the key and '=', or nothing. The '=' keeps
// "Comment" from finding "Comment[de]". For "Icon=trendolyx" and the key "Icon" the value begins
// at index 5. Group headings are not looked at, so a key that occurs in two groups gives the
// first.
QByteArray desktopValue(const QByteArray &entry, const QByteArray &key)
{
    for (const QByteArray &line : entry.split('\n')) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

} // namespace

// initTestCase makes two installs from one build, and the tests then read them: m_prefix holds the
// direct one, m_stage the packaged one. The tests put their own files, such as demo.pdf, into
// m_root beside the two trees, so they do not turn up in the search for files that are not named.
// The temporary folder goes, with its content, when the object is destroyed.
class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root { QDir::tempPath() + QStringLiteral("/tx install XXXXXX") };
    QString m_prefix;
    QString m_stage;

    // With an empty rel the result is the data folder itself with a slash at its end, which
    // mimeTypeOfFile puts into a search path.
    QString share(const QString &rel) const { return m_prefix + QStringLiteral("/share/") + rel; }

private slots:
    // Qt Test calls this before the tests, and a failure here keeps them from running, so they can
    // count on both installs being there.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY2(!qEnvironmentVariable("TX_BUILD_DIR").isEmpty(), "run through ctest");
        m_prefix = m_root.filePath(QStringLiteral("prefix"));
        const Run r = install(m_prefix);
        QVERIFY2(r.code == 0, qPrintable(r.out));
        m_stage = m_root.filePath(QStringLiteral("stage"));
        const Run staged = install(QStringLiteral("/usr"), m_stage);
        QVERIFY2(staged.code == 0, qPrintable(staged.out));
    }

    void installsOnlyWhatItNames_data()
    {
        QTest::addColumn<bool>("staged");
        QTest::newRow("direct") << false;
        QTest::newRow("staged") << true;
    }

    // Compares both ways: a file on the disk that expectedFiles() lacks, and a listed file that is
    // not on the disk. Names are gathered before the check, so a failure shows the whole list at
    // once.
    void installsOnlyWhatItNames()
    {
        QFETCH(bool, staged);
        const QString root = staged ? m_stage + QStringLiteral("/usr") : m_prefix;
        const QStringList expected = expectedFiles();
        QStringList unexpected;
        // For example, share/mime/mime.cache passes in the direct install and fails in the staged
        // one, while a stray file in share/mime/packages fails in both.
        for (const QString &file : filesUnder(root)) {
            // A direct install also refreshes the desktop's caches of its prefix.
            const bool cache = !staged
                && ((file.startsWith(QLatin1String("share/mime/"))
                        && !file.startsWith(QLatin1String("share/mime/packages/")))
                    || file == QLatin1String("share/applications/mimeinfo.cache"));
            if (!cache && !expected.contains(file))
                unexpected << file;
        }
        QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("not named: ") + unexpected.join(' ')));
        QStringList missing;
        for (const QString &file : expected) {
            if (!QFileInfo::exists(root + QLatin1Char('/') + file))
                missing << file;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(' ')));
    }

    void installsProgramsIconsAndHelp()
    {
        for (const char *bin : { "bin/Trendolyx", "bin/trendolyx-convert" })
            QVERIFY2(QFileInfo(m_prefix + QLatin1Char('/') + QLatin1String(bin)).isExecutable(), bin);
        for (int size : { 16, 22, 24, 32, 48, 64, 128, 256, 512 }) {
            const QImage icon(share(QStringLiteral("icons/hicolor/%1x%1/apps/trendolyx.png").arg(size)));
            QCOMPARE(icon.size(), QSize(size, size));
            // The right size alone would let a fully transparent picture pass, so the middle pixel
            // must be opaque.
            QVERIFY(icon.pixelColor(size / 2, size / 2).alpha() == 255);
        }
        QVERIFY(QFileInfo::exists(share(QStringLiteral("icons/hicolor/scalable/apps/trendolyx.svg"))));

        // Where the help window of an installed program looks: ../share/trendolyx/help.
        for (const char *lang : { "en", "de" }) {
            const QString help = share(QStringLiteral("trendolyx/help/%1/").arg(QLatin1String(lang)));
            for (const char *page : { "index.html", "search.html", "choose.html", "settings.html" })
                QVERIFY2(
                    QFileInfo::exists(help + QLatin1String(page)), qPrintable(help + QLatin1String(page)));
            QVERIFY(!QImage(help + QStringLiteral("images/mainwindow.png")).isNull());
        }
    }

    // The doubled backslash in the source is a single one in the page, where \- is the roff form
    // of a minus sign. An empty link means that the page has no second name to check.
    void manualPage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("link");
        QTest::newRow("converter") << "trendolyx-convert.1" << QByteArray(".TH TRENDOLYX\\-CONVERT 1 ")
                                   << QByteArray("\n.SH EXIT STATUS\n") << QByteArray("\\-\\-orientation")
                                   << QString();
        // The command is bin/Trendolyx.
        QTest::newRow("program") << "trendolyx.1" << QByteArray(".TH TRENDOLYX 1 ")
                                 << QByteArray("\n.SH FILES\n") << QByteArray("Vestrik GmbH/Trendolyx.ini")
                                 << "Trendolyx.1";
    }

    void manualPage()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, content);
        QFETCH(QString, link);
        const QString page = share(QStringLiteral("man/man1/") + name);
        // symLinkTarget() gives an absolute path, so the link must lead to the page inside this
        // prefix, not just to one of the same name.
        if (!link.isEmpty())
            QCOMPARE(QFileInfo(share(QStringLiteral("man/man1/") + link)).symLinkTarget(), page);
        const QByteArray man = readAll(page);
        QVERIFY(man.startsWith(header));
        QVERIFY(man.contains("\"Trendolyx " + QByteArray(TX_VERSION) + '"'));
        QVERIFY(man.contains(section));
        QVERIFY(man.contains(content));
        QVERIFY2(!man.contains("build/tools"), "the page names the installed command");
        const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
        // groff is optional: without it the page is judged by its text alone.
        if (!groff.isEmpty()) {
            // With -ww groff gives its warnings and with -z it prints no formatted page, so text
            // in the output is a complaint. That is why both code and output are checked.
            const Run g
                = run(groff, { QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"), page });
            QCOMPARE(g.code, 0);
            QCOMPARE(g.out, QString());
        }
    }

    void installedConverterRendersTheDemo()
    {
        const QString pdf = m_root.filePath(QStringLiteral("demo.pdf"));
        const Run r = run(m_prefix + QStringLiteral("/bin/trendolyx-convert"),
            { sourceDir() + QStringLiteral("/examples/demo.gpx"), pdf });
        QVERIFY2(r.code == 0, qPrintable(r.out));
        const QByteArray bytes = readAll(pdf);
        // An exit code of 0 would not show an empty output. The file must begin as a PDF, and the
        // limit of 10000 bytes catches a document with next to nothing in it.
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.size() > 10000);
    }

    void desktopEntryIsValidAndStartsTheInstalledProgram()
    {
        const QString path = share(QStringLiteral("applications/trendolyx.desktop"));
        const Run v = run(QStringLiteral("desktop-file-validate"), { path });
        // Output counts as a failure too, so a warning that leaves the exit code at 0 does not
        // slip through.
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

    // The validator covers the rules of the format. The loop then gathers names from the file, to
    // hold them against what the install and the build really contain.
    void metainfoIsValidAndNamesWhatIsInstalled()
    {
        const QString path = share(QStringLiteral("metainfo/example.vestrik.trendolyx.metainfo.xml"));
        const QString appstreamcli = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        if (appstreamcli.isEmpty())
            QSKIP("appstreamcli (Debian package appstream) is missing");
        // --no-net keeps the check from following the links in the file, so it works offline.
        const Run v = run(appstreamcli, { QStringLiteral("validate"), QStringLiteral("--no-net"), path });
        QVERIFY2(v.code == 0, qPrintable(v.out));

        QXmlStreamReader xml(readAll(path));
        QStringList releases, launchables, mediatypes, binaries;
        QStringList shots;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto name = xml.name();
            if (name == QLatin1String("release")) {
                releases << xml.attributes().value(QLatin1String("version")).toString();
            } else if (name == QLatin1String("image")) {
                // The attributes are read first, because readElementText() moves the reader on to
                // the end of the element.
                const QString size = xml.attributes().value(QLatin1String("width")) + QLatin1Char('x')
                    + xml.attributes().value(QLatin1String("height"));
                // Keeps the part after the last slash and adds the size, as in "name.png 800x600".
                // The check at the end splits this at the space again, so the file names must not
                // hold one.
                shots << xml.readElementText().section(QLatin1Char('/'), -1) + QLatin1Char(' ') + size;
            } else if (name == QLatin1String("launchable")) {
                launchables << xml.readElementText();
            } else if (name == QLatin1String("mediatype")) {
                mediatypes << xml.readElementText();
            } else if (name == QLatin1String("binary")) {
                binaries << xml.readElementText();
            }
        }
        // The loop also ends on an XML error, when the lists may be half filled.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(!releases.isEmpty());
        // The first release entry has to be the version being built, so a version change needs a
        // new entry at the top.
        QCOMPARE(releases.first(), QStringLiteral(TX_VERSION));
        QCOMPARE(launchables, QStringList { QStringLiteral("trendolyx.desktop") });
        QVERIFY(QFileInfo::exists(share(QStringLiteral("applications/") + launchables.first())));
        QCOMPARE(mediatypes, QStringList { QStringLiteral("application/x-trendolyx-project") });
        QCOMPARE(binaries.size(), 2);
        for (const QString &binary : binaries)
            QVERIFY2(
                QFileInfo(m_prefix + QStringLiteral("/bin/") + binary).isExecutable(), qPrintable(binary));

        // The screenshots the build rendered are the size that the file gives.
        QCOMPARE(shots.size(), 2);
        for (const QString &shot : shots) {
            const QImage image(qEnvironmentVariable("TX_BUILD_DIR") + QStringLiteral("/screenshots/")
                + shot.section(QLatin1Char(' '), 0, 0));
            QVERIFY2(!image.isNull(), qPrintable(shot));
            QCOMPARE(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()),
                shot.section(QLatin1Char(' '), 1));
        }
    }

    // Name and content vary separately: the project is recognised without an extension, and the
    // track gets its own type although it shares *.gpx.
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
        // The installed data folder is searched first, then the system's, in place of whatever the
        // environment held.
        env.insert(QStringLiteral("XDG_DATA_DIRS"), share(QString()) + QStringLiteral(":/usr/share"));
        // This variable sends the child into the branch at the top of main(), which prints the
        // type and runs no tests.
        env.insert(QStringLiteral("TX_MIME_OF"), file);
        const Run r = run(QCoreApplication::applicationFilePath(), { QStringLiteral("-silent") }, env);
        QVERIFY2(r.code == 0, qPrintable(r.out));
        QCOMPARE(r.out.section(QLatin1Char('\n'), 0, 0), type);
    }

    // The stage folder must not show up in the installed text: Exec names /usr/bin/Trendolyx,
    // though the program lies in usr/bin below m_stage for now.
    void stagedInstallKeepsFinalPaths()
    {
        const QString &stage = m_stage;
        QVERIFY(QFileInfo(stage + QStringLiteral("/usr/bin/Trendolyx")).isExecutable());
        const QByteArray entry = readAll(stage + QStringLiteral("/usr/share/applications/trendolyx.desktop"));
        QCOMPARE(desktopValue(entry, "Exec"), QByteArray("\"/usr/bin/Trendolyx\" %f"));
        QVERIFY(QFileInfo::exists(stage + QStringLiteral("/usr/share/mime/packages/trendolyx.xml")));
        QVERIFY2(!QFileInfo::exists(stage + QStringLiteral("/usr/share/mime/mime.cache")),
            "caches are the package manager's");
    }
};

// Written out instead of QTEST_MAIN, because the child mode must be decided before the tests
// start.
int main(int argc, char **argv)
{
    // Child mode of mimeTypeOfFile: print the type the desktop's database gives.
    const QString mimeOf = qEnvironmentVariable("TX_MIME_OF");
    if (!mimeOf.isEmpty()) {
        // QCoreApplication is enough for the MIME database and needs no display.
        QCoreApplication app(argc, argv);
        std::printf("%s\n", qPrintable(QMimeDatabase().mimeTypeForFile(mimeOf).name()));
        return 0;
    }
    QApplication app(argc, argv);
    TestInstall t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_install.moc"
