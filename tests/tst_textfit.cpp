// Every window of the program, in English and in German, at its default size:
// no button, label, group title or menu bar shows less than its whole text.
#include "app/aboutdialogclass.h"
#include "app/helpwindowclass.h"
#include "app/trendolyxclass.h"
#include "chart/txchartclass.h"
#include "dialogs/choosedialogclass.h"
#include "dialogs/settingsdialogclass.h"
#include "dialogs/settingssmalldialogclass.h"
#include "import/importdialogclass.h"
#include "testsupport.h"
#include "ui/progressdialogclass.h"
#include "update/txupdateclass.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QtTest>
#include <functional>

// The texts in and below `root` that do not fit their widget, as "name: text".
static QStringList clippedTexts(QWidget *root)
{
    // A layout that still has a pending update would leave old widths on the widgets. Activating
    // it first means the sizes measured below are those the user sees.
    if (root->layout())
        root->layout()->activate();
    QStringList clipped;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren searches the whole tree below `root` but leaves out `root` itself, whose own
    // text is to be measured too.
    widgets.prepend(root);
    for (QWidget *w : qAsConst(widgets)) {
        // Widgets hidden inside the window, such as pages that are not in front, may have no real
        // size yet and show nothing, so they are skipped. The root is measured in either case.
        if (!w->isVisibleTo(root) && w != root)
            continue;
        QString text;
        bool fits = true;
        // The order of the casts matters: a QPushButton is also a QAbstractButton and would be
        // judged by its size hint if the general branch came first.
        if (auto *push = qobject_cast<QPushButton *>(w)) {
            // The text is drawn inside the frame; the style's minimum width and
            // padding are no text of their own.
            text = push->text();
            const int margin = push->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
            // With a text of 60 pixels, an icon 16 wide and a frame of 2, the button needs 60 + 20
            // + 4 = 84 pixels; at a width of 83 it is reported.
            const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
            fits = push->fontMetrics().horizontalAdvance(text) + icon + 2 * margin <= push->width()
                && push->fontMetrics().height() <= push->height();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            text = button->text();
            // For check boxes, radio buttons and the like the hint includes the indicator beside
            // the text. A button without text has nothing to cut off and passes.
            const QSize hint = button->sizeHint();
            fits = text.isEmpty() || (hint.width() <= button->width() && hint.height() <= button->height());
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            text = label->text();
            // An empty label or one that shows a picture has no text to lose.
            if (text.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
                continue;
            // A wrapped label can use more lines, so its width is given and its height decides. An
            // unwrapped label is judged by its width alone.
            fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                     : label->sizeHint().width() <= label->width();
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            text = group->title();
            fits = group->fontMetrics().horizontalAdvance(text) + 16 <= group->width();
        } else if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            // Menus that do not fit go into the bar's extension button.
            text = QStringLiteral("menu bar");
            int needed = 0;
            for (QAction *a : bar->actions())
                needed += bar->actionGeometry(a).width();
            fits = needed <= bar->width();
        }
        // The object name tells which widget of the form to widen.
        if (!fits)
            clipped << w->objectName() + QStringLiteral(": ") + text;
    }
    return clipped;
}

// One test function runs once for each row: two languages times ten windows make 20 rows, each
// with a main window of its own.
class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    void windows_data();
    void windows();
};

// The strings in the "window" column are the keys that windows() compares against, so a new window
// needs an entry here and a branch there. Its final else branch takes what no other branch names,
// which is now "help".
void TestTextFit::windows_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("window");
    for (const bool german : { false, true })
        for (const char *window : { "main window", "import chooser", "progress", "chart settings",
                 "line settings", "choose data", "update", "about", "licence", "help" })
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(german ? "German" : "English", window)))
                << german << QString::fromLatin1(window);
}

void TestTextFit::windows()
{
    QFETCH(bool, german);
    QFETCH(QString, window);
    const QString appDir = QDir::tempPath();
    TrendolyxClass w(&appDir);
    // The language is set before the project is opened and before any dialog is built, so that
    // their texts are created in it.
    if (german)
        w.s_deutsch();
    else
        w.s_english();
    ScriptedDialogs dialogs;
    QString demo = qEnvironmentVariable("TX_SOURCE_DIR") + QStringLiteral("/examples/demo.gpx");
    w.s_openProject(&demo);
    QVERIFY(w.document());
    TXChartClass *doc = w.document();
    // A reference into the document, not a copy: the settings dialogs get its address, so the
    // document has to stay open while they exist.
    ChartSetup &setup = doc->setup;

    QStringList clipped;
    // Showing and then processing events lets the window receive its pending polish and layout
    // events; measuring before that would see sizes that are not final.
    const auto check = [&clipped](QWidget *shown) {
        shown->show();
        QCoreApplication::processEvents();
        clipped = clippedTexts(shown);
    };
    if (window == QLatin1String("main window")) {
        check(&w);
    } else if (window == QLatin1String("import chooser")) {
        ImportDialogClass d(&w);
        check(&d);
    } else if (window == QLatin1String("progress")) {
        ProgressDialogClass d(&w, QStringLiteral("Creating Table..."), QStringLiteral("Chart Data..."));
        check(&d);
    } else if (window == QLatin1String("chart settings")) {
        SettingsDialogClass d(&w, &setup);
        check(&d);
    } else if (window == QLatin1String("line settings")) {
        SettingsSmallDialogClass d(&w, &setup, 0);
        check(&d);
    } else if (window == QLatin1String("choose data")) {
        ChooseDialogClass d(&w, &setup);
        // The table is filled from the data handed over here, so every line's data goes in before
        // fillTable().
        for (int i = 0; i < setup.lineCount; ++i)
            d.setLineData(i, doc->lineData[i]);
        d.fillTable();
        check(&d);
    } else if (window == QLatin1String("update")) {
        // An address that is refused at once: the dialog stays without network.
        UpdateSettings refused;
        refused.url = QStringLiteral("http://127.0.0.1:1");
        const QString version = QStringLiteral("1.7.200");
        TXUpdateClass d(&w, &version, &appDir, refused);
        check(&d);
    } else if (window == QLatin1String("about") || window == QLatin1String("licence")) {
        // s_about() does not return while its dialog is open. The timer is therefore set first and
        // fires inside that dialog's event loop; the captured locals are still alive then.
        QTimer::singleShot(0, [&] {
            auto *about = qobject_cast<AboutDialogClass *>(QApplication::activeModalWidget());
            QVERIFY(about);
            if (window == QLatin1String("licence")) {
                about->s_licence();
                check(about->licenceWindow());
            } else {
                check(about);
            }
            // Closing the dialog ends its loop and lets s_about() below return.
            about->close();
        });
        w.s_about();
    } else {
        const QString page = QStringLiteral("index.html");
        HelpWindowClass h(&appDir, nullptr, &page, german ? 1 : 0);
        check(&h);
    }
    // The failure message joins all clipped texts of the window, so one run shows everything that
    // has to be widened.
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(" | "))));
}

QTEST_MAIN(TestTextFit)

#include "tst_textfit.moc"
