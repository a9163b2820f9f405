// The Debian package: ./scripts/package builds it from a copy of these sources
// and lintian finds no error in it. Unpacked, its converter renders the demo;
// its Depends name the libraries the programs link (computed from the
// binaries, so a library linked by a build tool alone stays out); and it holds
// what the install rules name, with the package's own documents, nothing more.
// Skipped where the Debian packaging tools are missing.
#include "programs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Package names of a Depends field, without versions and alternatives apart.
QStringList dependencyNames(const QString &depends)
{
    // For "zlib1g (>= 1:1.2), libssl3:any | libssl-dev" the result is zlib1g, libssl3, libssl-dev.
    // Trimming comes first because an entry after a comma starts with a space, and its first
    // section would be empty.
    QStringList names;
    for (const QString &alternatives : depends.split(QLatin1Char(',')))
        for (const QString &one : alternatives.split(QLatin1Char('|')))
            names << one.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
    return names;
}

} // namespace

// Qt Test runs initTestCase() first and once: it builds the package, sets m_deb and m_unpacked and
// unpacks the files. The tests after it only read these paths, so they don't depend on each
// other's order, and a skip or failure there keeps them from running.
class TestPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_deb;
    QString m_unpacked;

    // Asks dpkg-deb for a single field, which it prints without the field's name. A failed call
    // gives an empty string, so callers that expect a value fail on it.
    QString field(const QString &name) const
    {
        const Run r = run(QStringLiteral("dpkg-deb"), { QStringLiteral("-f"), m_deb, name });
        return r.code == 0 ? r.out.trimmed() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // A skip inside initTestCase() skips the whole class, not just this step.
        for (const char *tool : { "dpkg-buildpackage", "dh", "lintian" }) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP("the Debian packaging tools are missing (./scripts/package installs them)");
        }
        const QString source = qEnvironmentVariable("TX_SOURCE_DIR");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The work folder lies in the build directory, not in m_root, so it isn't deleted together
        // with the temporary directory.
        env.insert(QStringLiteral("TX_PACKAGE_WORK"),
            qEnvironmentVariable("TX_BUILD_DIR") + QStringLiteral("/package"));
        // A package build compiles the whole program.
        const Run built = run(source + QStringLiteral("/scripts/package"),
            { QStringLiteral("--out"), m_root.filePath(QStringLiteral("out")) }, env, -1);
        // The end of the output is printed apart, as the check below carries a fixed message only.
        if (built.code != 0)
            qWarning("%s", qPrintable(built.out.right(4000)));
        QVERIFY2(built.code == 0, "./scripts/package failed");

        const QString arch
            = run(QStringLiteral("dpkg"), { QStringLiteral("--print-architecture") }).out.trimmed();
        // Version 1.2 on amd64 gives out/trendolyx_1.2_amd64.deb. The path is checked before
        // unpacking, so a wrong name shows up as the missing path.
        m_deb = m_root.filePath(
            QStringLiteral("out/trendolyx_%1_%2.deb").arg(QStringLiteral(TX_VERSION), arch));
        QVERIFY2(QFileInfo::exists(m_deb), qPrintable(m_deb));
        m_unpacked = m_root.filePath(QStringLiteral("unpacked"));
        // Extracts the file tree alone, without the control files, so the file lists can be
        // compared directly; nothing gets installed on the system.
        const Run x = run(QStringLiteral("dpkg-deb"), { QStringLiteral("-x"), m_deb, m_unpacked });
        QVERIFY2(x.code == 0, qPrintable(x.out));
    }

    void controlFields()
    {
        QCOMPARE(field(QStringLiteral("Package")), QStringLiteral("trendolyx"));
        QCOMPARE(field(QStringLiteral("Version")), QStringLiteral(TX_VERSION));
        QVERIFY(QStringList({ QStringLiteral("science"), QStringLiteral("utils") })
                    .contains(field(QStringLiteral("Section"))));
        QVERIFY(field(QStringLiteral("Maintainer")).contains(QLatin1Char('@')));
    }

    void dependsOnTheLinkedLibraries_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("needed");
        QTest::newRow("Qt Core") << "libqt5core5a" << true;
        QTest::newRow("Qt Gui") << "libqt5gui5" << true;
        QTest::newRow("Qt Widgets") << "libqt5widgets5" << true;
        QTest::newRow("Qt Network") << "libqt5network5" << true;
        QTest::newRow("Qt Print Support") << "libqt5printsupport5" << true;
        QTest::newRow("Qt Charts") << "libqt5charts5" << true;
        QTest::newRow("zlib") << "zlib1g" << true;
        QTest::newRow("libdeflate") << "libdeflate0" << true;
        QTest::newRow("OpenSSL") << "libssl3" << true;
        QTest::newRow("muParser") << "libmuparser2v5" << true;
        // Only the icon renderer of the build links Qt Svg.
        QTest::newRow("not Qt Svg") << "libqt5svg5" << false;
    }

    void dependsOnTheLinkedLibraries()
    {
        QFETCH(QString, package);
        QFETCH(bool, needed);
        const QString depends = field(QStringLiteral("Depends"));
        // Without this check the "not Qt Svg" row would pass on an empty field, since an empty
        // list doesn't contain the package either.
        QVERIFY(!depends.isEmpty());
        // Whole names are compared: libssl3 doesn't match libssl3t64, so a renamed library package
        // needs its row changed.
        QCOMPARE(dependencyNames(depends).contains(package), needed);
    }

    void holdsWhatTheInstallNames()
    {
        // The install rules' files, staged as the package build stages them.
        const QString stage = m_root.filePath(QStringLiteral("stage"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // DESTDIR is put in front of the prefix, so files land in stage/usr and the lists of both
        // trees start with "usr/".
        env.insert(QStringLiteral("DESTDIR"), stage);
        const Run r = run(qEnvironmentVariable("TX_CMAKE"),
            { QStringLiteral("--install"), qEnvironmentVariable("TX_BUILD_DIR"), QStringLiteral("--prefix"),
                QStringLiteral("/usr") },
            env);
        QVERIFY2(r.code == 0, qPrintable(r.out));
        QStringList expected;
        for (QString file : filesUnder(stage)) {
            // Manual pages go compressed.
            if (file.startsWith(QLatin1String("usr/share/man/")))
                file += QStringLiteral(".gz");
            expected << file;
        }
        expected << QStringLiteral("usr/share/doc/trendolyx/changelog.gz")
                 << QStringLiteral("usr/share/doc/trendolyx/copyright");
        // The comparison depends on order, and the two documents were appended at the end. A
        // missing file fails it just as an extra one does.
        expected.sort();
        QCOMPARE(filesUnder(m_unpacked), expected);

        const QByteArray copyright = [&] {
            QFile f(m_unpacked + QStringLiteral("/usr/share/doc/trendolyx/copyright"));
            // An unreadable file gives an empty array, which fails the check of the first line.
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(copyright.startsWith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
        // The line breaks on both sides demand a line with exactly this text.
        QVERIFY(copyright.contains("\nLicense: GPL-3+\n"));
    }

    void unpackedConverterRendersTheDemo()
    {
        const QString pdf = m_root.filePath(QStringLiteral("demo.pdf"));
        const Run r = run(m_unpacked + QStringLiteral("/usr/bin/trendolyx-convert"),
            { qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/demo.gpx"), pdf });
        QVERIFY2(r.code == 0, qPrintable(r.out));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        // The first five bytes alone would also accept a file cut off after its header.
        QVERIFY(f.size() > 10000);
    }
};

// Creates a QCoreApplication, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestPackage)

#include "tst_package.moc"
