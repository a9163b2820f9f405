// The help window: which folder it reads, the page rule (the start page first),
// one window reused, geometry kept across a close, printing a selection, help
// from a modal dialog, and the pages delivered with the program.
#include "app/helpwindowclass.h"
#include "app/trendolyxclass.h"
#include "testsupport.h"
#include "ui_HelpWindow.h"
#include "ui_Trendolyx.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextCursor>
#include <QWindow>
#include <QtTest>

static void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Records whether the window system counts a window as blocked by a modal one.
struct BlockWatch : QObject {
    bool blocked = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (e->type() == QEvent::WindowUnblocked)
            blocked = false;
        return false;
    }
};

class TestHelp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_app; // stands for the program's folder, with help pages of our own
    QString appDir() const { return m_app.path(); }
    static QString source(HelpWindowClass *h) { return h->browser()->source().toString(); }

private slots:
    void initTestCase();
    void folder_data();
    void folder();
    void missingPage_data();
    void missingPage();
    void pageRule_data();
    void pageRule();
    void reuse();
    void geometryKept();
    void print_data();
    void print();
    void usableFromModalDialog();
    void closedWithMainWindow();
    void shippedPages_data();
    void shippedPages();
};

void TestHelp::initTestCase()
{
    QVERIFY(m_app.isValid());
    for (const char *lang : { "en", "de" }) {
        const QString dir = appDir() + QStringLiteral("/help/") + QLatin1String(lang) + QLatin1Char('/');
        for (const char *page : { "index", "search", "choose", "settings" })
            writeFile(dir + QLatin1String(page) + QStringLiteral(".html"),
                QStringLiteral("<html><body><h1>%1 %2</h1><p>First paragraph.</p><p>Second paragraph.</p>"
                               "<p><a href=\"settings.html\">settings</a></p></body></html>")
                    .arg(QLatin1String(page), QLatin1String(lang)));
    }
}

// The build folder's pages win; an installed program reads them from its share folder.
void TestHelp::folder_data()
{
    QTest::addColumn<bool>("besideProgram");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected");

    QTest::newRow("build tree, English") << true << 0 << "bin/help/en";
    QTest::newRow("build tree, German") << true << 1 << "bin/help/de";
    // Only English and German pages exist: every other language reads English.
    QTest::newRow("build tree, French") << true << 2 << "bin/help/en";
    QTest::newRow("build tree, Italian") << true << 3 << "bin/help/en";
    QTest::newRow("installed, German") << false << 1 << "share/trendolyx/help/de";
    QTest::newRow("installed, English") << false << 0 << "share/trendolyx/help/en";
    QTest::newRow("unknown language") << true << 4 << "bin/help/en";
    QTest::newRow("negative") << true << -1 << "bin/help/en";
}

void TestHelp::folder()
{
    QFETCH(bool, besideProgram);
    QFETCH(int, language);
    QFETCH(QString, expected);

    QTemporaryDir prefix;
    const QString bin = prefix.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    if (besideProgram)
        QDir().mkpath(bin + QStringLiteral("/help"));
    const QString folder = helpFolder(bin, language);
    QCOMPARE(folder, expected.isEmpty() ? QString() : prefix.path() + QLatin1Char('/') + expected);
}

// A new window starts on the start page and then goes to the requested one, so
// Previous and Home lead to the start page; a page without a parent is not taken.
void TestHelp::pageRule_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("previousEnabled");

    QTest::newRow("choose-data dialog") << true << "choose.html"
                                        << "choose.html" << true;
    QTest::newRow("settings dialog") << true << "settings.html"
                                     << "settings.html" << true;
    QTest::newRow("start page asked for") << true << "index.html"
                                          << "index.html" << false;
    QTest::newRow("page without parent") << false << "choose.html"
                                         << "index.html" << false;
    QTest::newRow("empty page name") << true << ""
                                     << "index.html" << false;
}

void TestHelp::missingPage_data()
{
    QTest::addColumn<bool>("folder"); // the help folder exists
    QTest::addColumn<QString>("page");
    QTest::newRow("page missing") << true << "choose.html";
    QTest::newRow("folder missing") << false << "choose.html";
    QTest::newRow("outside the folder") << true << "../../outside.html";
}

// A page that is not in the help folder shows a short note, never a file of
// that name from the working directory or elsewhere.
void TestHelp::missingPage()
{
    QFETCH(bool, folder);
    QFETCH(QString, page);
    QTemporaryDir app;
    if (folder)
        writeFile(app.filePath(QStringLiteral("help/en/index.html")), QStringLiteral("<p>start page</p>"));
    QTemporaryDir work;
    const QString planted = QStringLiteral("<p>PLANTED</p>");
    writeFile(work.filePath(QStringLiteral("choose.html")), planted);
    writeFile(work.filePath(QStringLiteral("index.html")), planted);
    writeFile(app.filePath(QStringLiteral("outside.html")), planted);
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    const QString dir = app.path();
    HelpWindowClass h(&dir, nullptr, &page, 0);
    QDir::setCurrent(before);
    const QString text = h.browser()->toPlainText();
    QVERIFY2(!text.contains(QLatin1String("PLANTED")), qPrintable(text));
    QVERIFY2(text.startsWith(QLatin1String("Page not found")), qPrintable(text));
    h.form()->actionHome->trigger();
    QCOMPARE(h.browser()->toPlainText().contains(QLatin1String("start page")), folder);
}

void TestHelp::pageRule()
{
    QFETCH(bool, withParent);
    QFETCH(QString, page);
    QFETCH(QString, shown);
    QFETCH(bool, previousEnabled);

    const QString dir = appDir();
    TrendolyxClass w(&dir);
    QWidget dialog;
    w.s_help(withParent ? &dialog : nullptr, &page);
    HelpWindowClass *h = w.help();
    QVERIFY(h);
    QVERIFY(h->isVisible());
    QCOMPARE(source(h), shown);
    QVERIFY(h->browser()->toPlainText().contains(QFileInfo(shown).baseName()));
    QCOMPARE(h->form()->actionPrevious->isEnabled(), previousEnabled);
    QVERIFY(!h->form()->actionNext->isEnabled());

    if (previousEnabled) {
        h->form()->actionPrevious->trigger();
        QCOMPARE(source(h), QStringLiteral("index.html"));
        QVERIFY(h->form()->actionNext->isEnabled());
        h->form()->actionNext->trigger();
        QCOMPARE(source(h), shown);
    }
    h->form()->actionSearch->trigger();
    QCOMPARE(source(h), QStringLiteral("search.html"));
    h->form()->actionHome->trigger();
    QCOMPARE(source(h), QStringLiteral("index.html"));
}

// F1 while a help window shows a dialog's page: the same window, back on the start
// page, restored and in front.
void TestHelp::reuse()
{
    const QString dir = appDir();
    TrendolyxClass w(&dir);
    QCOMPARE(w.form()->actionHelp->shortcut(), QKeySequence(Qt::Key_F1));

    QWidget dialog;
    QString settings = QStringLiteral("settings.html");
    w.s_help(&dialog, &settings);
    QPointer<HelpWindowClass> first = w.help();
    QVERIFY(first);
    first->showMinimized();
    QVERIFY(first->isMinimized());

    w.form()->actionHelp->trigger();
    QCOMPARE(w.help(), first.data());
    QCOMPARE(source(first), QStringLiteral("index.html"));
    QVERIFY(!first->isMinimized());
    QVERIFY(first->isVisible());

    QString choose = QStringLiteral("choose.html");
    w.s_help(&dialog, &choose);
    QCOMPARE(w.help(), first.data());
    QCOMPARE(source(first), choose);

    const QList<HelpWindowClass *> all = [] {
        QList<HelpWindowClass *> l;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<HelpWindowClass *>(t))
                l << h;
        return l;
    }();
    QCOMPARE(all.size(), 1);
}

// Closing hands size, position and tool bar layout to the main window, and the
// next help window comes up the same.
void TestHelp::geometryKept()
{
    const QString dir = appDir();
    TrendolyxClass w(&dir);
    w.s_help();
    QPointer<HelpWindowClass> h = w.help();
    h->setGeometry(130, 90, 700, 520);
    h->removeToolBar(h->form()->ToolBarHelp);
    h->addToolBar(Qt::LeftToolBarArea, h->form()->ToolBarHelp);
    h->form()->ToolBarHelp->show();
    QApplication::processEvents();
    const QRect before = h->geometry();

    h->close();
    QVERIFY(!w.help());
    QTRY_VERIFY(h.isNull()); // released once the event loop runs

    w.s_help();
    HelpWindowClass *again = w.help();
    QVERIFY(again);
    QApplication::processEvents();
    QCOMPARE(again->size(), before.size());
    QCOMPARE(again->toolBarArea(again->form()->ToolBarHelp), Qt::LeftToolBarArea);
}

// The print dialog offers "selection only" exactly while text is selected, and
// a selection prints alone.
void TestHelp::print_data()
{
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("secondPrinted");

    QTest::newRow("whole page") << false << true << "" << true;
    QTest::newRow("selection only") << true << true << "selection" << false;
    QTest::newRow("cancelled") << true << false << "selection" << false;
}

void TestHelp::print()
{
    QFETCH(bool, select);
    QFETCH(bool, accept);
    QFETCH(QString, offered);
    QFETCH(bool, secondPrinted);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils) is needed to read the printed page");

    QTemporaryDir out;
    const QString pdf = out.path() + QStringLiteral("/help.pdf");
    const QString dir = appDir();
    const QString index = QStringLiteral("index.html");
    HelpWindowClass h(&dir, nullptr, &index, 0);
    if (select) {
        QTextCursor c = h.browser()->document()->find(QStringLiteral("First paragraph."));
        QVERIFY(!c.isNull());
        h.browser()->setTextCursor(c);
    }

    ScriptedDialogs dialogs;
    if (accept)
        dialogs.script.answers << QMessageBox::Yes;
    dialogs.script.fileNames << pdf;
    h.form()->actionPrint->trigger();

    QCOMPARE(dialogs.script.shown.size(), 1);
    QCOMPARE(dialogs.script.shown[0].kind, DialogSeam::Shown::Print);
    QCOMPARE(dialogs.script.shown[0].title, QStringLiteral("Print Help Document"));
    QCOMPARE(dialogs.script.shown[0].text, offered);
    QCOMPARE(QFileInfo::exists(pdf), accept);
    if (!accept)
        return;

    QProcess p;
    p.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("First paragraph.")), qPrintable(text));
    QCOMPARE(text.contains(QStringLiteral("Second paragraph.")), secondPrinted);
}

// The dialogs run modally; the help they ask for must still take input.
void TestHelp::usableFromModalDialog()
{
    const QString dir = appDir();
    TrendolyxClass w(&dir);
    w.s_help(); // opened before the dialog: blocked by it at first
    BlockWatch watch;
    w.help()->windowHandle()->installEventFilter(&watch);

    QDialog dialog(&w);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QVERIFY(watch.blocked);

    QString page = QStringLiteral("choose.html");
    w.s_help(&dialog, &page);
    QVERIFY(!watch.blocked);
    QCOMPARE(source(w.help()), page);

    dialog.hide();
    w.s_help();
    QVERIFY(!watch.blocked);
    QCOMPARE(w.help()->windowHandle()->transientParent(), nullptr);
}

// Closing the main window closes its help window first.
void TestHelp::closedWithMainWindow()
{
    const QString dir = appDir();
    TrendolyxClass w(&dir);
    w.s_help();
    QPointer<HelpWindowClass> h = w.help();
    QVERIFY(w.close());
    QVERIFY(!w.help());
    QTRY_VERIFY(h.isNull());
}

// The pages beside the built program: the same set in each language, every link,
// anchor and picture there, every page reachable from the start and search pages,
// and the picture of the main window rendered at build time.
void TestHelp::shippedPages_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("untrue"); // a claim no page may make: a project opens with its whole range
    QTest::newRow("English") << "en"
                             << "visible window is saved";
    QTest::newRow("German") << "de"
                            << "sichtbare Zeitraum wird mit dem";
}

void TestHelp::shippedPages()
{
    QFETCH(QString, lang);
    const QString root = QCoreApplication::applicationDirPath() + QStringLiteral("/../help/");
    const QDir dir(root + lang);
    QVERIFY2(dir.exists(), qPrintable(dir.path()));

    const QStringList pages = dir.entryList({ QStringLiteral("*.html") }, QDir::Files, QDir::Name);
    QCOMPARE(pages,
        QDir(root + QStringLiteral("en")).entryList({ QStringLiteral("*.html") }, QDir::Files, QDir::Name));
    for (const char *required : { "index.html", "search.html", "choose.html", "settings.html" })
        QVERIFY2(pages.contains(QLatin1String(required)), required);

    const QRegularExpression link(QStringLiteral("(href|src)=\"([^\"]+)\""));
    const QRegularExpression anchor(QStringLiteral("<a name=\"([^\"]+)\""));
    QHash<QString, QString> html;
    QHash<QString, QSet<QString>> anchors;
    for (const QString &page : pages) {
        QFile f(dir.filePath(page));
        QVERIFY(f.open(QIODevice::ReadOnly));
        html[page] = QString::fromUtf8(f.readAll());
        for (auto m = anchor.globalMatch(html[page]); m.hasNext();)
            anchors[page].insert(m.next().captured(1));
    }

    QFETCH(QString, untrue);
    QHash<QString, QSet<QString>> linked; // page -> pages it links to
    for (const QString &page : pages) {
        QVERIFY2(!QString(html[page]).replace(QLatin1Char('\n'), QLatin1Char(' ')).contains(untrue),
            qPrintable(page));
        QVERIFY2(html[page].contains(QStringLiteral("charset=utf-8")), qPrintable(page));
        for (auto m = link.globalMatch(html[page]); m.hasNext();) {
            const auto hit = m.next();
            const QString target = hit.captured(2);
            if (target.startsWith(QLatin1String("http")) || target.startsWith(QLatin1String("mailto:")))
                continue;
            const QString file = target.section(QLatin1Char('#'), 0, 0);
            const QString frag = target.section(QLatin1Char('#'), 1);
            const QString where = page + QStringLiteral(" -> ") + target;
            const QString targetPage = file.isEmpty() ? page : file;
            QVERIFY2(QFileInfo::exists(dir.filePath(targetPage)), qPrintable(where));
            if (!frag.isEmpty())
                QVERIFY2(anchors[targetPage].contains(frag), qPrintable(where));
            if (hit.captured(1) == QLatin1String("src"))
                QVERIFY2(!QImage(dir.filePath(targetPage)).isNull(), qPrintable(where));
            else
                linked[page].insert(targetPage);
        }
    }
    for (const QString &page : pages) {
        if (page != QLatin1String("index.html"))
            QVERIFY2(linked[QStringLiteral("index.html")].contains(page), qPrintable("index misses " + page));
        if (page != QLatin1String("search.html"))
            QVERIFY2(
                linked[QStringLiteral("search.html")].contains(page), qPrintable("search misses " + page));
        QVERIFY2(linked[page].contains(QStringLiteral("index.html")) || page == QLatin1String("index.html"),
            qPrintable(page + " has no way back to the start page"));
    }

    // The start page shows the main window, large enough to read.
    QVERIFY(html[QStringLiteral("index.html")].contains(QStringLiteral("images/mainwindow.png")));
    const QImage shot(dir.filePath(QStringLiteral("images/mainwindow.png")));
    QVERIFY(shot.width() >= 500 && shot.height() >= 300);
}

QTEST_MAIN(TestHelp)

#include "tst_help.moc"
