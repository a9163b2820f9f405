// The chart configuration dialogs: their rules as tables, the dialogs on their
// own, and the document slots that run them and apply what was accepted.
#include "chart/txchartclass.h"
#include "dialogs/choosedialogclass.h"
#include "dialogs/colorbuttonclass.h"
#include "dialogs/core/setuprules.h"
#include "dialogs/settingsdialogclass.h"
#include "dialogs/settingssmalldialogclass.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QToolTip>
#include <QTranslator>
#include <QtTest>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// Drives the dialogs at three depths: rule functions called on a bare ChartSetup, dialogs
// constructed directly on the record of a Doc, and slots of a loaded document that open the
// dialogs themselves. Since such a slot does not return before its dialog closes, a test first
// registers its actions with onDialog(), then calls the slot, and checks the record afterwards.
// Message boxes and colour choices go through ScriptedDialogs, which must exist before the click
// that raises them. Widgets are found by object name, so renaming one in a form ends the run in
// child(). Several expected times suppose a local zone one hour ahead of UTC in March 2021.
static const qint64 kT0 = QDateTime(QDate(2021, 3, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
static const qint64 kMinute = 60000;

// A loaded document: `lines` lines of `samples` samples one minute apart, line i
// holding 10 (i + 1) + k % 10 with one decimal and the unit "°C", every line
// shown with a visible axis, the whole sampling chosen.
struct Doc {
    // Must stay declared before s: members are initialised in declaration order, and s binds to
    // the setup inside the object that d owns.
    std::unique_ptr<TXChartClass> d;
    // An alias of the document's own record, not a copy. A test that writes to it changes the
    // document at once, but the chart built in the constructor does not follow by itself.
    ChartSetup &s;

    Doc(int lines, int samples)
        : d(new TXChartClass(nullptr, nullptr, nullptr, nullptr))
        , s(d->setup)
    {
        fillMinuteLines(*d, lines, samples, kT0, QStringLiteral("\u00b0C"), 1);
        // The flags are set before activateLines() and buildChart(), so that both already find the
        // lines shown with their axes. Tests that need other flags overwrite them after
        // construction.
        for (int i = 0; i < lines; ++i)
            s.lineFlags[i] = kLineShown | kLineAxisVisible;
        d->activateLines();
        d->resize(1200, 800);
        d->buildChart(d.get(), false);
    }
    qint64 t(int k) const { return d->lineData[0]->time[k]; }
};

// What a test does in a dialog, as a column of a table.
using DialogAct = std::function<void(QDialog *)>;
// Lets a std::function travel through a QTest data column. It has to come before the first
// addColumn<DialogAct>() or QFETCH of that type.
Q_DECLARE_METATYPE(DialogAct)

// A column of the current data row, as an expression.
#define DATA(type, name) (*static_cast<type *>(QTest::qData(#name, ::qMetaTypeId<type>())))

static QByteArray raw(const ChartSetup &s)
{
    // A deep copy of the record's bytes, so a snapshot taken before an action is unaffected by it.
    // Comparing two snapshots covers fields that a test does not name, and also the bytes behind
    // the terminator of a text field.
    return QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
}

// Searches the whole widget tree below w. Both the object name and the type have to match, so a
// widget that changed its class is reported as missing as well.
template <typename T> static T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    // Ends the whole test program rather than returning null, which is why callers use the result
    // without checking it.
    if (!c)
        qFatal("no widget %s", name);
    return c;
}

static QPushButton *button(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    // Relies on each dialog naming its button box "buttonBox". QDialogButtonBox::button() gives
    // null for a button the box does not have, and the callers click the result straight away.
    return child<QDialogButtonBox>(dialog, "buttonBox")->button(which);
}

// Acts on the dialog of type D once it is shown; the progress window before it may
// process events first, so the watch looks again every 10 ms for five seconds. A
// dialog still open five seconds after the act is rejected, so a failing test
// cannot hang. The test's cleanup() ends its watches, timers included, and fails
// the test for every watch whose dialog never opened.
class DialogWatch
{
public:
    // The dialog type appears in this constructor but not in the class, so watches for different
    // dialogs fit into one vector. D is deduced from the parameter type of act, and the lambda
    // below keeps both.
    template <typename D>
    explicit DialogWatch(const std::function<void(D *)> &act)
        : type(D::staticMetaObject.className())
    {
        // m_look is sender and context at once: destroying the watch ends the connection, so the
        // captured this cannot be used after the watch is gone.
        QObject::connect(&m_look, &QTimer::timeout, &m_look, [this, act] {
            m_look.setInterval(10);
            // A dialog already counts as a top-level widget between its construction and its
            // show(), hence the test for visibility. Acting earlier would click into a dialog
            // whose event loop has not started.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<D *>(w); d && d->isVisible()) {
                    // Stopped before acting, because the act may process events itself. A timer
                    // still running would find the same visible dialog again and act on it a
                    // second time.
                    m_look.stop();
                    // Set before the act runs, so a check that fails inside the act is not also
                    // reported as a dialog that did not open.
                    acted = true;
                    act(d);
                    // The dialog is usually closed and destroyed long before this fires, so it is
                    // held by a QPointer that turns null with it. With m_look as context the
                    // pending call is dropped as soon as cleanup() destroys the watch.
                    QTimer::singleShot(5000, &m_look, [d = QPointer<D>(d)] {
                        if (d)
                            d->reject();
                    });
                    return;
                }
            // The first look comes at once and the following ones 10 ms apart, so 500 looks take
            // about five seconds. After that the timer stops with acted still false, which is what
            // cleanup() reports.
            if (++m_tries == 500)
                m_look.stop();
        });
        // An interval of 0 does not act here: the first look waits until events are processed,
        // which normally happens inside the slot the test calls next.
        m_look.start(0);
    }
    // The timer's lambda holds the address of this watch, so the watch must stay where it was
    // built. The vector stores unique_ptrs for the same reason: growing it moves the pointers and
    // not the watches.
    DialogWatch(const DialogWatch &) = delete;
    DialogWatch &operator=(const DialogWatch &) = delete;

    // Points to the class name in the static meta object, which outlives the watch. Used for the
    // message in cleanup().
    const char *const type;
    bool acted = false;

private:
    // Has two jobs: it paces the search for the dialog, and its lifetime limits the delayed
    // reject().
    QTimer m_look;
    int m_tries = 0;
};

// Kept in order of registration, which gives the number in the failure message. Two watches for
// the same type waiting together would both act on the first such dialog, so a test that opens a
// dialog twice registers the second watch after the first slot has returned.
static std::vector<std::unique_ptr<DialogWatch>> dialogWatches; // of the running test

// Call it before the slot that opens the dialog; registered later, it would come too late, as the
// slot blocks until the dialog closes. What act captures by reference has to live until that slot
// returns.
template <typename D> static void onDialog(const std::function<void(D *)> &act)
{
    dialogWatches.push_back(std::make_unique<DialogWatch>(act));
}

// Connections of a signal of an object, through a member pointer to its protected counter.
static int connectionCount(const QObject *o, const char *signal)
{
    // The using declaration makes the protected member accessible through Peek, yet the type of
    // &Peek::receivers is still a pointer to a member of QObject. It can therefore be applied to o
    // directly, with no cast to a class that o is not. The signal has to be given in the form the
    // SIGNAL() macro produces.
    struct Peek : QObject {
        using QObject::receivers;
    };
    return (o->*(&Peek::receivers))(signal);
}

// QTest runs the private slots in declaration order and calls each name_data() before its name().
// A new test has to be declared among these slots to run at all.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    // Rules without widgets
    void axisWidening_data();
    void axisWidening();
    void storedLineFields();
    void setupCheck_data();
    void setupCheck();
    void rangeEdits_data();
    void rangeEdits();
    void preselection_data();
    void preselection();
    void chosenRows_data();
    void chosenRows();
    void columnShare_data();
    void columnShare();

    // Chart settings dialog
    void settingsShowsRecord_data();
    void settingsShowsRecord();
    void lineSwitchingKeepsEdits();
    void valuesKeepTheirOwnDecimals();
    void untouchedOkKeepsRecord();
    void settingsRefusals_data();
    void settingsRefusals();
    void chartFieldsOnOk();
    void colourThroughSeam();

    // Line settings dialog
    void lineRefusals_data();
    void lineRefusals();
    void latin1Texts_data();
    void latin1Texts();
    void lineDialogChangesOnlyItsLine();

    // Choose-data dialog
    void tableCells();
    void headerNamesWhole();
    void columnsShareWidth();

    // Document slots
    void settingsOkCancel_data();
    void settingsOkCancel();
    void chooseRowsWithMouse();
    void chooseRowCount_data();
    void chooseRowCount();
    void chooseChangedEndOnly();
    void chooseKeepsTheView_data();
    void chooseKeepsTheView();
    void chooseWithoutLines();
    void helpFromEveryDialog_data();
    void helpFromEveryDialog();

    void germanTexts();
};

// QTest calls this by its name after each test function and each data row, including those that
// failed and returned early.
void TestDialogs::cleanup()
{
    // qFail() records a failure without leaving the loop, so one run names all the watches whose
    // dialog did not open.
    for (size_t i = 0; i < dialogWatches.size(); ++i)
        if (!dialogWatches[i]->acted)
            QTest::qFail(qPrintable(QStringLiteral("dialog watch %1: no %2 opened")
                                        .arg(i + 1)
                                        .arg(QLatin1String(dialogWatches[i]->type))),
                __FILE__, __LINE__);
    // Destroys the timers too, so that no watch left over from this row can act on a dialog of the
    // next one.
    dialogWatches.clear();
}

// ---- rules -----------------------------------------------------------------

void TestDialogs::axisWidening_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("storedMin");
    QTest::addColumn<double>("storedMax");
    // A span below 1 is widened by 0.5 on both sides: 5.0 to 5.4 spans 0.4 and becomes 4.5 to 5.9,
    // which is 1.4 wide.
    QTest::newRow("narrower than 1") << 5.0 << 5.4 << 4.5 << 5.9;
    // A maximum below the minimum is first taken as equal to it, so 3 is dropped and 10 to 10
    // widens to 9.5 to 10.5. The two values are not swapped.
    QTest::newRow("max below min") << 10.0 << 3.0 << 9.5 << 10.5;
    // The boundary case: a span of exactly 1 is wide enough and stays as entered.
    QTest::newRow("exactly 1") << 0.0 << 1.0 << 0.0 << 1.0;
    QTest::newRow("equal, negative") << -2.0 << -2.0 << -2.5 << -1.5;
    QTest::newRow("wide") << -40.0 << 80.0 << -40.0 << 80.0;
}

void TestDialogs::axisWidening()
{
    QFETCH(double, min);
    QFETCH(double, max);
    ChartSetup s;
    ChartData::initSetup(s);
    LineWidgetValues v;
    v.min = min;
    v.max = max;
    storeLineValues(s, 2, v);
    QCOMPARE(s.axisMin[2], DATA(double, storedMin));
    QCOMPARE(s.axisMax[2], DATA(double, storedMax));
}

void TestDialogs::storedLineFields()
{
    ChartSetup s;
    ChartData::initSetup(s);
    s.lineFlags[1] = 0x7fff; // bits the dialogs do not know are dropped
    // Fills the fields with older, longer texts. If the new text were merely written over the
    // start, the leftover x and y bytes would show up in the comparison of the whole fields below.
    std::memset(s.lineName[1], 'x', 31);
    std::memset(s.lineUnit[1], 'y', 7);
    LineWidgetValues v;
    v.shown = true;
    v.axisRight = true;
    v.width = 5;
    v.color = 0x80123456;
    v.name = QStringLiteral("R\u00e4um \u20ac"); // the euro sign is not Latin-1
    v.unit = QStringLiteral("%");
    v.decimals = 3;
    storeLineValues(s, 1, v);
    // Exactly the two bits set through v remain. The visible-axis bit, which 0x7fff had set, is
    // gone as well, so the flags are replaced and not merged into the old ones.
    QCOMPARE(s.lineFlags[1], kLineShown | kLineAxisRight);
    QCOMPARE(int(s.lineWidth[1]), 5);
    QCOMPARE(s.lineColor[1], 0x80123456u);
    // Compares the full 32 bytes against a text padded with zeros, so the unused tail must be
    // cleared. Byte-wise comparisons of whole records depend on that.
    QCOMPARE(QByteArray(s.lineName[1], 32), QByteArray("R\xe4um ?").leftJustified(32, '\0'));
    QCOMPARE(QByteArray(s.lineUnit[1], 8), QByteArray("%").leftJustified(8, '\0'));
    QCOMPARE(int(s.lineDecimals[1]), 3);
}

void TestDialogs::setupCheck_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QVector<int>>("flags");
    QTest::addColumn<int>("result");
    const int axis = kLineShown | kLineAxisVisible;
    const int ok = int(SetupCheck::Ok), none = int(SetupCheck::NoLineShown), noAxis = int(SetupCheck::NoAxis),
              many = int(SetupCheck::TooManyAxes);
    QTest::newRow("no lines in use") << 0 << QVector<int> { axis } << none;
    QTest::newRow("nothing shown") << 2 << QVector<int> { kLineAxisVisible, 0 } << none;
    QTest::newRow("shown without axis") << 1 << QVector<int> { kLineShown } << noAxis;
    QTest::newRow("axis of a hidden line") << 2 << QVector<int> { kLineShown, kLineAxisVisible } << noAxis;
    QTest::newRow("one axis") << 2 << QVector<int> { kLineShown, axis } << ok;
    // Six axes are the most that pass. The seventh line is shown without an axis, so the limit
    // concerns axes and not shown lines.
    QTest::newRow("six axes") << 7 << QVector<int> { axis, axis, axis, axis, axis, axis, kLineShown } << ok;
    QTest::newRow("seven axes") << 7 << QVector<int> { axis, axis, axis, axis, axis, axis, axis } << many;
    QTest::newRow("lines not in use do not count")
        << 1 << QVector<int> { kLineShown, axis, axis, axis, axis, axis, axis, axis } << noAxis;
}

void TestDialogs::setupCheck()
{
    QFETCH(int, lineCount);
    QFETCH(QVector<int>, flags);
    ChartSetup s;
    ChartData::initSetup(s);
    s.lineCount = lineCount;
    // Clears the lines the row does not list, so its result cannot depend on the flags initSetup()
    // gives them.
    for (int i = 0; i < kLineCount; ++i)
        s.lineFlags[i] = i < flags.size() ? flags[i] : 0;
    QCOMPARE(int(checkSetup(s)), DATA(int, result));
}

void TestDialogs::rangeEdits_data()
{
    // Log 1000..9000, chosen 2000..8000, visible 3000..7000.
    QTest::addColumn<qint64>("begin");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("rangeBegin");
    QTest::addColumn<qint64>("rangeEnd");
    QTest::addColumn<qint64>("viewBegin");
    QTest::addColumn<qint64>("viewEnd");
    // With both bounds as stored, the zoomed view 3000 to 7000 survives. In the rows below the
    // range changes, and the view is set to the whole new range.
    QTest::newRow("unchanged keeps the view") << 2000LL << 8000LL << 2000LL << 8000LL << 3000LL << 7000LL;
    QTest::newRow("narrowed") << 2500LL << 6000LL << 2500LL << 6000LL << 2500LL << 6000LL;
    // A bound outside the log is moved to the log's edge: 500 becomes 1000. That differs from the
    // stored 2000, so the view is reset too.
    QTest::newRow("begin before the log") << 500LL << 8000LL << 1000LL << 8000LL << 1000LL << 8000LL;
    QTest::newRow("end after the log") << 2000LL << 9500LL << 2000LL << 9000LL << 2000LL << 9000LL;
    // A reversed range is not clamped or swapped but replaced by the whole log, 1000 to 9000. The
    // next row shows that an empty range is treated the same way.
    QTest::newRow("end before begin") << 6000LL << 4000LL << 1000LL << 9000LL << 1000LL << 9000LL;
    QTest::newRow("begin equals end") << 4000LL << 4000LL << 1000LL << 9000LL << 1000LL << 9000LL;
}

void TestDialogs::rangeEdits()
{
    ChartSetup s;
    ChartData::initSetup(s);
    s.logStart = 1000;
    s.logEnd = 9000;
    s.rangeBegin = 2000;
    s.rangeEnd = 8000;
    s.viewBegin = 3000;
    s.viewEnd = 7000;
    QFETCH(qint64, begin);
    QFETCH(qint64, end);
    applyRangeEdits(s, begin, end);
    QCOMPARE(s.rangeBegin, DATA(qint64, rangeBegin));
    QCOMPARE(s.rangeEnd, DATA(qint64, rangeEnd));
    QCOMPARE(s.viewBegin, DATA(qint64, viewBegin));
    QCOMPARE(s.viewEnd, DATA(qint64, viewEnd));
}

void TestDialogs::preselection_data()
{
    // Rows at times 10, 20, ..., 100.
    QTest::addColumn<int>("rows");
    QTest::addColumn<qint64>("rangeBegin");
    QTest::addColumn<qint64>("rangeEnd");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::newRow("whole log") << 10 << 10LL << 100LL << 0 << 9;
    QTest::newRow("inner rows") << 10 << 30LL << 70LL << 2 << 6;
    // Both bounds take the last row at or before them: 35 gives row 2 at time 30, and 75 gives row
    // 6 at time 70. The first chosen row can thus lie slightly before the range's begin.
    QTest::newRow("between samples") << 10 << 35LL << 75LL << 2 << 6;
    QTest::newRow("wider than the log") << 10 << 0LL << 500LL << 0 << 9;
    // No row lies at or before 5, so the bottom falls back to the last row instead of giving an
    // empty selection.
    QTest::newRow("end before every row") << 10 << 0LL << 5LL << 0 << 9;
    // A bottom of -1 below a top of 0 stands for an empty block. Code that counts rows as bottom -
    // top + 1 gets 0 from it.
    QTest::newRow("no rows") << 0 << 10LL << 100LL << 0 << -1;
}

void TestDialogs::preselection()
{
    QFETCH(int, rows);
    QFETCH(qint64, rangeBegin);
    QFETCH(qint64, rangeEnd);
    int64_t times[10];
    for (int k = 0; k < 10; ++k)
        times[k] = 10 * (k + 1);
    // The array is filled with ten times in every case; the rows argument alone says how many may
    // be used, so 0 rows needs no separate array.
    const RowBlock b = preselectedRows(times, rows, rangeBegin, rangeEnd);
    QCOMPARE(b.top, DATA(int, top));
    QCOMPARE(b.bottom, DATA(int, bottom));
}

void TestDialogs::chosenRows_data()
{
    // 300 rows at times 0, 1000, ...; chosen 10500..289000, which preselects
    // rows 10..289 (the begin lies between two samples), visible 20000..200000.
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("rangeBegin");
    QTest::addColumn<qint64>("rangeEnd");
    QTest::addColumn<qint64>("viewBegin");
    QTest::addColumn<qint64>("viewEnd");
    QTest::newRow("rows 100..199") << 100 << 199 << true << 100000LL << 199000LL << 100000LL << 199000LL;
    // The top is still the preselected row 10, so the begin stays 10500 and does not snap to that
    // row's own time, 10000. The bottom changed, so range end and view end both become 199000.
    QTest::newRow("end only") << 10 << 199 << true << 10500LL << 199000LL << 20000LL << 199000LL;
    // The mirrored case: row 50 moves range begin and view begin to 50000, while the kept end
    // leaves the view's end at 200000, which is still inside the range.
    QTest::newRow("begin only") << 50 << 289 << true << 50000LL << 289000LL << 50000LL << 200000LL;
    QTest::newRow("preselected rows unchanged")
        << 10 << 289 << true << 10500LL << 289000LL << 20000LL << 200000LL;
    // Both rows are included, so 100 to 115 makes 115 - 100 + 1 = 16 rows, the smallest block
    // accepted. The next row has 15 and leaves the record as it was.
    QTest::newRow("16 rows") << 100 << 115 << true << 100000LL << 115000LL << 100000LL << 115000LL;
    QTest::newRow("15 rows") << 100 << 114 << false << 10500LL << 289000LL << 20000LL << 200000LL;
    // The last of 300 rows is 299. A bottom of 300 is refused although the block is long enough,
    // and nothing is written.
    QTest::newRow("past the last row") << 100 << 300 << false << 10500LL << 289000LL << 20000LL << 200000LL;
    // A kept side outside the new range goes to that side's bound.
    QTest::newRow("kept begin inside the new range")
        << 10 << 30 << true << 10500LL << 30000LL << 20000LL << 30000LL;
    // The old view end, 200000, lies before the new begin, 250000. It moves to the range end and
    // not to the nearer bound, because the latter would leave a view of no width.
    QTest::newRow("kept end before the new begin")
        << 250 << 289 << true << 250000LL << 289000LL << 250000LL << 289000LL;
}

void TestDialogs::chosenRows()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    QVector<int64_t> times(300);
    for (int k = 0; k < 300; ++k)
        times[k] = 1000LL * k;
    ChartSetup s;
    ChartData::initSetup(s);
    s.rangeBegin = 10500;
    s.rangeEnd = 289000;
    s.viewBegin = 20000;
    s.viewEnd = 200000;
    // Has to be computed from the record before the change, since comparing the chosen rows with
    // it tells which side the user really moved.
    const RowBlock preselected = preselectedRows(times.constData(), 300, s.rangeBegin, s.rangeEnd);
    QCOMPARE(applyChosenRows(s, times.constData(), 300, top, bottom, preselected), DATA(bool, accepted));
    QCOMPARE(s.rangeBegin, DATA(qint64, rangeBegin));
    QCOMPARE(s.rangeEnd, DATA(qint64, rangeEnd));
    QCOMPARE(s.viewBegin, DATA(qint64, viewBegin));
    QCOMPARE(s.viewEnd, DATA(qint64, viewEnd));
}

void TestDialogs::columnShare_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("width");
    QTest::newRow("even") << 1000 << 4 << 250;
    QTest::newRow("thirds") << 1000 << 3 << 333; // 1000 * 21845 >> 16
    QTest::newRow("time column only") << 977 << 1 << 977;
    // Shares are rounded down: 17 columns of 58 pixels take 986 of 1000. The columns together
    // therefore fit the width, and the pixels left over go to the stretched last column.
    QTest::newRow("17 columns") << 1000 << 17 << 58;
    QTest::newRow("beyond 32 bits") << 40000 << 2 << 20000;
}

void TestDialogs::columnShare()
{
    QCOMPARE(sharedColumnWidth(DATA(int, w), DATA(int, n)), DATA(int, width));
}

// ---- chart settings dialog ---------------------------------------------------

void TestDialogs::settingsShowsRecord_data()
{
    QTest::addColumn<int>("legendPos");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("chartType");
    QTest::addColumn<QString>("typeRadio");
    QTest::newRow("top, lines") << 1 << "radioTop" << 1 << "radioLine";
    QTest::newRow("right, splines") << 2 << "radioRight" << 2 << "radioSpline";
    QTest::newRow("bottom") << 3 << "radioBottom" << 1 << "radioLine";
    // Positions 1 to 4 have their own radio buttons, and the values 0 and 5 below select "none".
    // Of the chart types tried here, 2 selects splines while 0, 1 and 3 show as lines.
    QTest::newRow("left, type 0") << 4 << "radioLeft" << 0 << "radioLine";
    QTest::newRow("0 is none") << 0 << "radioNone" << 3 << "radioLine";
    QTest::newRow("5 is none") << 5 << "radioNone" << 1 << "radioLine";
}

void TestDialogs::settingsShowsRecord()
{
    Doc doc(3, 100);
    doc.s.legendPos = uint8_t(DATA(int, legendPos));
    doc.s.chartType = uint8_t(DATA(int, chartType));
    // The title is hidden but its text is still set, so the dialog has to show the text next to an
    // unchecked box instead of dropping it.
    doc.s.flags &= ~kFlagTitle;
    setFieldText(doc.s.title, 128, QStringLiteral("Keller S\u00fcd"));
    SettingsDialogClass dialog(nullptr, &doc.s);
    QVERIFY(child<QRadioButton>(&dialog, qPrintable(DATA(QString, radio)))->isChecked());
    QVERIFY(child<QRadioButton>(&dialog, qPrintable(DATA(QString, typeRadio)))->isChecked());
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditDescription")->text(), QStringLiteral("Keller S\u00fcd"));
    QVERIFY(!child<QCheckBox>(&dialog, "checkTitle")->isChecked());
    auto *index = child<QSpinBox>(&dialog, "spinIndex");
    QCOMPARE(index->minimum(), 1);
    QCOMPARE(index->maximum(), 3);
    QCOMPARE(index->value(), 1);
    QCOMPARE(child<QDateEdit>(&dialog, "dateBegin")->date(), QDate(2021, 3, 1));
    QCOMPARE(child<QDateEdit>(&dialog, "dateEnd")->date(), QDate(2021, 3, 1)); // 99 minutes later
    // The disabled time fields show the range's times, not midnight.
    QCOMPARE(child<QTimeEdit>(&dialog, "timeBegin")->time(), QTime(1, 0));
    // 100 samples end 99 minutes after the first: 01:00 local time plus 1:39 gives 02:39.
    QCOMPARE(child<QTimeEdit>(&dialog, "timeEnd")->time(), QTime(2, 39));
    QCOMPARE(child<QTimeEdit>(&dialog, "timeEnd")->text(), QStringLiteral("02:39:00"));
    QCOMPARE(child<QLineEdit>(&dialog, "editName")->text(), QStringLiteral("Line 0"));
    // Each limit is one less than the size of the record's field, 31 of 32, 7 of 8 and 127 of 128,
    // which leaves room for the terminating zero.
    QCOMPARE(child<QLineEdit>(&dialog, "editName")->maxLength(), 31);
    QCOMPARE(child<QLineEdit>(&dialog, "editUnit")->maxLength(), 7);
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditDescription")->maxLength(), 127);
    // The colour button sits between "Color:" and "Size:".
    auto *layout = child<QHBoxLayout>(&dialog, "lineLayout");
    QVERIFY(qobject_cast<ColorButtonClass *>(layout->itemAt(1)->widget()));
    QCOMPARE(layout->stretch(1), 2);
    QCOMPARE(static_cast<ColorButtonClass *>(layout->itemAt(1)->widget())->color(), doc.s.lineColor[0]);
}

void TestDialogs::lineSwitchingKeepsEdits()
{
    Doc doc(3, 100);
    SettingsDialogClass dialog(nullptr, &doc.s);
    auto *index = child<QSpinBox>(&dialog, "spinIndex");
    auto *name = child<QLineEdit>(&dialog, "editName");
    auto *enabled = child<QCheckBox>(&dialog, "checkEnabled");
    auto *right = child<QCheckBox>(&dialog, "checkRight");

    name->setText(QStringLiteral("Inside"));
    right->setChecked(true);
    index->setValue(2);
    QCOMPARE(name->text(), QStringLiteral("Line 1"));
    QVERIFY(!right->isChecked());
    name->setText(QStringLiteral("Outside"));
    enabled->setChecked(false);
    index->setValue(1);
    QCOMPARE(name->text(), QStringLiteral("Inside"));
    QVERIFY(right->isChecked());
    index->setValue(2);
    QCOMPARE(name->text(), QStringLiteral("Outside"));
    child<QSpinBox>(&dialog, "spinSize")->setValue(4); // edited while line 2 is shown, stored by OK

    button(&dialog, QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The outcome is read from the dialog's record through chartSetup(); these dialogs do not put
    // it into the document, which is left to the slots.
    const ChartSetup &s = *dialog.chartSetup();
    QCOMPARE(fieldText(s.lineName[0], 32), QStringLiteral("Inside"));
    QCOMPARE(s.lineFlags[0], kLineShown | kLineAxisVisible | kLineAxisRight);
    QCOMPARE(fieldText(s.lineName[1], 32), QStringLiteral("Outside"));
    // Hiding a line clears just its shown bit. The axis bit stays, so the line gets its axis back
    // when it is shown again.
    QCOMPARE(s.lineFlags[1], kLineAxisVisible);
    QCOMPARE(int(s.lineWidth[1]), 4);
    QCOMPARE(fieldText(s.lineName[2], 32), QStringLiteral("Line 2"));
}

void TestDialogs::valuesKeepTheirOwnDecimals()
{
    Doc doc(2, 100);
    doc.s.axisMin[0] = 12.3456;
    doc.s.lineDecimals[0] = 3;
    doc.s.axisMin[1] = 1.25;
    doc.s.axisMax[1] = 7.75;
    doc.s.lineDecimals[1] = 2;
    SettingsDialogClass dialog(nullptr, &doc.s);
    auto *min = child<QDoubleSpinBox>(&dialog, "spinMin");
    QCOMPARE(min->decimals(), 3);
    // A QDoubleSpinBox rounds what it is given to its number of decimals, so 12.3456 is held as
    // 12.346. Storing the line then writes the rounded value, as the check of axisMin[0] below
    // expects.
    QCOMPARE(min->text(), QStringLiteral("12.346"));
    child<QSpinBox>(&dialog, "spinIndex")->setValue(2);
    QCOMPARE(min->text(), QStringLiteral("1.25"));
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "spinMax")->text(), QStringLiteral("7.75"));
    // Changed decimals apply to both axis boxes at once.
    child<QSpinBox>(&dialog, "spinDecimals")->setValue(3);
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "spinMax")->decimals(), 3);
    // Needs the third decimal that was just allowed: with two decimals the box would round 1.125
    // and the stored value would differ.
    min->setValue(1.125);
    button(&dialog, QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.chartSetup()->axisMin[0], 12.346);
    QCOMPARE(dialog.chartSetup()->axisMin[1], 1.125);
    QCOMPARE(dialog.chartSetup()->axisMax[1], 7.75);
    QCOMPARE(int(dialog.chartSetup()->lineDecimals[1]), 3);
}

void TestDialogs::untouchedOkKeepsRecord()
{
    Doc doc(4, 500);
    doc.s.viewBegin = doc.t(50);
    doc.s.viewEnd = doc.t(300);
    doc.s.rangeBegin = doc.t(10) + 30000; // between two samples, not at midnight
    doc.s.axisMin[2] = -12.5;
    doc.s.axisMax[2] = 37.5;
    doc.s.lineColor[3] = 0xff123456;
    doc.s.lineWidth[3] = 3;
    doc.s.lineDecimals[3] = 0;
    // Zeroed so that a fresh stamp from OK can be recognised. It is the one field that OK may
    // change in this test, so it is zeroed again before the records are compared.
    doc.s.saveTime = 0;
    ChartSetup before = doc.s;
    SettingsDialogClass dialog(nullptr, &doc.s);
    // Sends the lines through the widgets and back, so a value that one of the boxes rounds,
    // clamps or drops on the way shows up as a changed byte.
    for (int n = 1; n <= 4; ++n)
        child<QSpinBox>(&dialog, "spinIndex")->setValue(n);
    button(&dialog, QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    ChartSetup after = *dialog.chartSetup();
    QVERIFY(after.saveTime >= currentSaveTime() - 5);
    after.saveTime = 0;
    QCOMPARE(raw(after).toHex(), raw(before).toHex());
}

void TestDialogs::settingsRefusals_data()
{
    QTest::addColumn<QVector<int>>("flags");
    QTest::addColumn<QString>("message");
    const int axis = kLineShown | kLineAxisVisible;
    QTest::newRow("nothing shown") << QVector<int> { 0, 0, 0, 0, 0, 0, 0 }
                                   << "At least 1 set of data must be displayed !";
    QTest::newRow("shown line without axis")
        << QVector<int> { kLineShown, 0, 0, 0, 0, 0, 0 } << "At least 1 axis must be displayed !";
    QTest::newRow("seven axes") << QVector<int> { axis, axis, axis, axis, axis, axis, axis }
                                << "It's not possible displaying more than 6 axis !";
}

void TestDialogs::settingsRefusals()
{
    QFETCH(QVector<int>, flags);
    Doc doc(7, 100);
    // Overwrites the flags Doc has set, after the chart was built. That is enough here, because
    // the dialog reads the record and not the chart.
    for (int i = 0; i < 7; ++i)
        doc.s.lineFlags[i] = flags[i];
    // Takes the place of the real message boxes, which would wait for a click, and records kind,
    // title and text of each.
    ScriptedDialogs dialogs;
    SettingsDialogClass dialog(nullptr, &doc.s);
    // The dialog has to be visible first, or the check that a refused OK leaves it open would mean
    // nothing.
    dialog.show();
    button(&dialog, QDialogButtonBox::Ok)->click();
    QCOMPARE(dialogs.script.shown.size(), 1);
    QCOMPARE(dialogs.script.shown[0].kind, DialogSeam::Shown::Critical);
    QCOMPARE(dialogs.script.shown[0].title, QStringLiteral("Error"));
    QCOMPARE(dialogs.script.shown[0].text, DATA(QString, message));
    QVERIFY(dialog.isVisible());

    // Hiding the last line's axis (or showing it with one) lets OK pass.
    child<QSpinBox>(&dialog, "spinIndex")->setValue(7);
    child<QCheckBox>(&dialog, "checkEnabled")->setChecked(true);
    child<QCheckBox>(&dialog, "checkAxis")->setChecked(flags[0] == 0 || flags[0] == kLineShown);
    button(&dialog, QDialogButtonBox::Ok)->click();
    QCOMPARE(dialogs.script.shown.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestDialogs::chartFieldsOnOk()
{
    Doc doc(2, 3000); // two days and a bit
    SettingsDialogClass dialog(nullptr, &doc.s);
    child<QLineEdit>(&dialog, "lineEditDescription")->setText(QStringLiteral("Dachboden \u2013 Nord"));
    child<QCheckBox>(&dialog, "checkTitle")->setChecked(false);
    child<QRadioButton>(&dialog, "radioSpline")->setChecked(true);
    child<QRadioButton>(&dialog, "radioLeft")->setChecked(true);
    child<QDateEdit>(&dialog, "dateBegin")->setDate(QDate(2021, 3, 2));
    button(&dialog, QDialogButtonBox::Ok)->click();
    const ChartSetup &s = *dialog.chartSetup();
    // The text box refuses the dash when it is typed, but setText() bypasses that. What reaches
    // the record is then converted to Latin-1, with "?" for the dash.
    QCOMPARE(QByteArray(s.title), QByteArray("Dachboden ? Nord"));
    QCOMPARE(s.flags & kFlagTitle, 0u);
    QCOMPARE(int(s.chartType), 2);
    QCOMPARE(int(s.legendPos), 4);
    // The new begin keeps the time of the old one (midnight local time is 23:00 UTC).
    const qint64 begin = QDateTime(QDate(2021, 3, 2), QTime(1, 0)).toMSecsSinceEpoch();
    // The new begin lies one day into a log of 2999 minutes, so it is not clamped. As the range
    // changed, the view begins with it.
    QCOMPARE(s.rangeBegin, begin);
    QCOMPARE(s.viewBegin, begin);
    QCOMPARE(s.rangeEnd, doc.s.logEnd);
    QCOMPARE(s.viewEnd, doc.s.logEnd);
}

void TestDialogs::colourThroughSeam()
{
    Doc doc(2, 100);
    doc.s.lineColor[0] = 0x00336699; // no alpha: the dialog still starts opaque
    ScriptedDialogs dialogs;
    // One colour for two clicks: the first click takes it, and the second finds the list empty and
    // counts as cancelled.
    dialogs.script.colors << QColor(10, 20, 30);
    SettingsDialogClass dialog(nullptr, &doc.s);
    auto *colour
        = qobject_cast<ColorButtonClass *>(child<QHBoxLayout>(&dialog, "lineLayout")->itemAt(1)->widget());
    colour->click();
    QCOMPARE(dialogs.script.shown.size(), 1);
    QCOMPARE(dialogs.script.shown[0].kind, DialogSeam::Shown::Color);
    QCOMPARE(dialogs.script.shown[0].title, QStringLiteral("Select Color"));
    QCOMPARE(dialogs.script.shown[0].text, QStringLiteral("#336699"));
    // 10, 20 and 30 are 0a, 14 and 1e in hexadecimal, stored with full opacity.
    QCOMPARE(colour->color(), 0xff0a141eu);
    colour->click(); // cancelled: no colour left in the script
    QCOMPARE(colour->color(), 0xff0a141eu);

    // The swatch is painted opaque inside a 4 pixel border.
    colour->resize(60, 30);
    // The alpha of 0x20 has to survive in the value although the swatch is painted opaque. The
    // final check of lineColor[0] finds it unchanged in the record.
    colour->setColor(0x20ff0000);
    const QImage image = colour->grab().toImage();
    QCOMPARE(image.pixel(30, 15) & 0xffffffu, 0xff0000u);
    QVERIFY((image.pixel(1, 1) & 0xffffffu) != 0xff0000u);

    button(&dialog, QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.chartSetup()->lineColor[0], 0x20ff0000u);
}

// ---- line settings dialog ------------------------------------------------------

void TestDialogs::lineRefusals_data()
{
    QTest::addColumn<QVector<int>>("flags");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("message");
    const int axis = kLineShown | kLineAxisVisible;
    QTest::newRow("only shown line hidden") << QVector<int> { axis, 0, 0, 0, 0, 0, 0 } << 0 << "checkEnabled"
                                            << false << "At least 1 set of data must be displayed !";
    QTest::newRow("only axis hidden") << QVector<int> { kLineShown, axis, kLineShown, 0, 0, 0, 0 } << 1
                                      << "checkAxis" << false << "At least 1 axis must be displayed !";
    QTest::newRow("seventh axis") << QVector<int> { axis, axis, axis, axis, axis, axis, kLineShown } << 6
                                  << "checkAxis" << true << "It's not possible displaying more than 6 axis !";
}

void TestDialogs::lineRefusals()
{
    QFETCH(QVector<int>, flags);
    QFETCH(int, line);
    Doc doc(7, 100);
    for (int i = 0; i < 7; ++i)
        doc.s.lineFlags[i] = flags[i];
    ScriptedDialogs dialogs;
    // Takes the line counted from 0, unlike the spin box of the chart settings, which starts at 1.
    SettingsSmallDialogClass dialog(nullptr, &doc.s, line);
    dialog.show();
    button(&dialog, QDialogButtonBox::Ok)->click(); // the record as it is passes
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The first OK accepted and hid the dialog. Clearing the result and showing it again makes the
    // later checks speak for the second OK alone.
    dialog.setResult(0);
    dialog.show();
    child<QCheckBox>(&dialog, qPrintable(DATA(QString, box)))->setChecked(DATA(bool, check));
    button(&dialog, QDialogButtonBox::Ok)->click();
    QCOMPARE(dialogs.texts(), QStringList { DATA(QString, message) });
    QCOMPARE(dialogs.script.shown[0].title, QStringLiteral("Error"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
}

void TestDialogs::latin1Texts_data()
{
    QTest::addColumn<bool>("lineDialog");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("accepted"); // a text the box takes (within its length)
    QTest::newRow("title") << false << "lineEditDescription"
                           << QStringLiteral("Keller M\u00fcller Okt. 2024");
    QTest::newRow("line name") << false << "editName" << QStringLiteral("Keller M\u00fcller");
    QTest::newRow("unit") << false << "editUnit" << QStringLiteral("\u00b0C");
    QTest::newRow("line dialog: name") << true << "editName" << QStringLiteral("Au\u00dfen \u00b0C");
    QTest::newRow("line dialog: unit") << true << "editUnit" << QStringLiteral("g/m\u00b3");
}

// The record holds Latin-1: other characters are refused where they are typed
// or pasted, with a note, instead of becoming "?" on Ok.
void TestDialogs::latin1Texts()
{
    QFETCH(bool, lineDialog);
    QFETCH(QString, box);
    QFETCH(QString, accepted);
    Doc doc(2, 100);
    std::unique_ptr<QDialog> dialog;
    if (lineDialog)
        dialog.reset(new SettingsSmallDialogClass(nullptr, &doc.s, 0));
    else
        dialog.reset(new SettingsDialogClass(nullptr, &doc.s));
    dialog->show();
    auto *edit = child<QLineEdit>(dialog.get(), qPrintable(box));
    const QString before = edit->text();
    edit->selectAll();
    // insert() is checked like typed or pasted text, whereas setText() is not. The text is 4
    // UTF-16 units long, the emoji taking two, so even the unit's limit of 7 cannot be the cause
    // of the refusal. With everything selected, the old text would be lost if the insertion were
    // only half undone.
    edit->insert(QStringLiteral("\u2013 \U0001F321")); // an en dash and an emoji: short enough for the unit
    QCOMPARE(edit->text(), before);
    QVERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(QStringLiteral("\u2013 \U0001F321")), qPrintable(QToolTip::text()));
    // Removes the note before the accepted text is entered, so that it does not linger into the
    // rest of the run.
    QToolTip::hideText();

    edit->selectAll();
    edit->insert(accepted);
    QCOMPARE(edit->text(), accepted);
    button(dialog.get(), QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // The casts are sound because lineDialog also chose which class was constructed above.
    const ChartSetup &after = lineDialog
        ? *static_cast<SettingsSmallDialogClass *>(dialog.get())->chartSetup()
        : *static_cast<SettingsDialogClass *>(dialog.get())->chartSetup();
    const QString stored = box == QLatin1String("lineEditDescription") ? fieldText(after.title, 128)
        : box == QLatin1String("editName")                             ? fieldText(after.lineName[0], 32)
                                                                       : fieldText(after.lineUnit[0], 8);
    QCOMPARE(stored, accepted);
}

void TestDialogs::lineDialogChangesOnlyItsLine()
{
    Doc doc(3, 100);
    doc.s.saveTime = 0;
    SettingsSmallDialogClass dialog(nullptr, &doc.s, 2);
    QCOMPARE(child<QLineEdit>(&dialog, "editName")->text(), QStringLiteral("Line 2"));
    child<QLineEdit>(&dialog, "editName")->setText(QStringLiteral("Zone"));
    child<QCheckBox>(&dialog, "checkRight")->setChecked(true);
    // The minimum is 0, so -3 is below it and is taken as 0. The empty span is then widened by 0.5
    // on both sides, which gives the -0.5 and 0.5 expected below.
    child<QDoubleSpinBox>(&dialog, "spinMax")->setValue(-3); // below the minimum 0
    button(&dialog, QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // Copying the document's record after OK still gives the old values, since the dialog works on
    // a copy of its own. Just the expected differences are then entered by hand.
    ChartSetup expected = doc.s;
    setFieldText(expected.lineName[2], 32, QStringLiteral("Zone"));
    expected.lineFlags[2] |= kLineAxisRight;
    expected.axisMin[2] = -0.5;
    expected.axisMax[2] = 0.5;
    ChartSetup after = *dialog.chartSetup();
    QVERIFY(after.saveTime != 0);
    after.saveTime = 0;
    QCOMPARE(raw(after).toHex(), raw(expected).toHex());
}

// ---- choose-data dialog ----------------------------------------------------------

void TestDialogs::tableCells()
{
    Doc doc(4, 300);
    doc.s.lineFlags[1] = 0; // hidden: no column
    doc.s.lineDecimals[2] = 2;
    doc.d->lineData[2]->value[5] = 21.5;
    doc.d->lineData[3]->value[5] = kMissingValue;
    ChooseDialogClass dialog(doc.d.get(), &doc.s);
    // Data is handed over for the hidden line too, and before fillTable(), which builds the rows
    // and picks the columns by the line flags.
    for (int i = 0; i < 4; ++i)
        dialog.setLineData(i, doc.d->lineData[i]);
    dialog.fillTable();
    // Filling may show a busy cursor; one left behind would stay on for the whole application.
    QVERIFY(!QApplication::overrideCursor());
    QAbstractItemModel *m = child<QTableView>(&dialog, "tableChoose")->model();
    QCOMPARE(m->rowCount(), 300);
    QCOMPARE(m->columnCount(), 4);
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList { "Date/Time", "Line 0", "Line 2", "Line 3" }));
    QCOMPARE(m->index(5, 0).data().toString(), QStringLiteral("01.03.2021 01:05")); // local time
    QCOMPARE(m->index(5, 1).data().toString(), QStringLiteral("15.0 \u00b0C"));
    QCOMPARE(m->index(5, 2).data().toString(), QStringLiteral("21.50 \u00b0C"));
    QCOMPARE(m->index(5, 3).data().toString(), QStringLiteral("Invalid Data"));
    QCOMPARE(m->index(5, 3).data(Qt::TextAlignmentRole).toInt(), 132);
    QCOMPARE(int(m->index(5, 0).flags()), 33);
    QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
        int(Qt::AlignCenter | Qt::TextWordWrap));
    QCOMPARE(m->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Line 2"));

    // The whole sampling is chosen: every row is preselected, over all columns.
    const QItemSelection sel = child<QTableView>(&dialog, "tableChoose")->selectionModel()->selection();
    QCOMPARE(sel.size(), 1);
    QCOMPARE(sel[0].top(), 0);
    QCOMPARE(sel[0].bottom(), 299);
    QCOMPARE(sel[0].left(), 0);
    QCOMPARE(sel[0].right(), 3);
}

// Seven columns of long names: each name breaks onto a second line of the
// header rather than losing letters at both ends.
void TestDialogs::headerNamesWhole()
{
    Doc doc(6, 100);
    for (int i = 0; i < 6; ++i)
        setFieldText(doc.s.lineName[i], 32, QStringLiteral("abs. Feuchte Aussen"));
    ChooseDialogClass dialog(nullptr, &doc.s);
    for (int i = 0; i < 6; ++i)
        dialog.setLineData(i, doc.d->lineData[i]);
    dialog.fillTable();
    dialog.show();
    // Section widths and the header's height are final only once the window has been laid out and
    // shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QHeaderView *header = child<QTableView>(&dialog, "tableChoose")->horizontalHeader();
    const QFontMetrics fm = header->fontMetrics();
    for (int c = 1; c < 7; ++c) {
        const QString name = header->model()->headerData(c, Qt::Horizontal).toString();
        const int width = header->sectionSize(c) - 8; // the style's margins
        // Guards the premise of the test: if the name fitted on one line, for instance with a
        // narrower font, the height check below would pass without proving any wrapping.
        QVERIFY2(fm.horizontalAdvance(name) > width, "the name must be too wide for one line");
        // A single word cannot be broken at a space, so each has to fit the column by itself.
        for (const QString &word : name.split(' '))
            QVERIFY(fm.horizontalAdvance(word) <= width);
        // Measures the height the name needs when wrapped to the column's width, with the same
        // flags the header uses. The header must offer that height plus 4 pixels.
        const QRect wrapped
            = fm.boundingRect(QRect(0, 0, width, 1000), Qt::AlignCenter | Qt::TextWordWrap, name);
        QVERIFY2(wrapped.height() <= header->height() - 4, qPrintable(QString::number(header->height())));
    }
}

void TestDialogs::columnsShareWidth()
{
    // A thousand rows do not fit the dialog's height, which brings up the vertical scroll bar
    // whose width is part of the sum below.
    Doc doc(3, 1000);
    ChooseDialogClass dialog(nullptr, &doc.s);
    for (int i = 0; i < 3; ++i)
        dialog.setLineData(i, doc.d->lineData[i]);
    dialog.fillTable();
    dialog.show();
    dialog.resize(1000, 500);
    QCoreApplication::processEvents();
    auto *table = child<QTableView>(&dialog, "tableChoose");
    QVERIFY(table->verticalScrollBar()->isVisible());
    const QMargins m = dialog.layout()->contentsMargins();
    // What remains of the 1000 pixels for columns after the frame on both sides, the layout's
    // margins, the scroll bar and one more pixel. Four columns share it: the time and three lines.
    const int w
        = 1000 - 2 * table->frameWidth() - 1 - m.left() - m.right() - table->verticalScrollBar()->width();
    for (int c = 0; c < 3; ++c)
        QCOMPARE(table->columnWidth(c), w / 4);
    QVERIFY(table->columnWidth(3) >= w / 4 - 4); // the last column stretches over the rest
}

// ---- document slots ----------------------------------------------------------------

// The chart settings (from the menu) and the line settings (from a line's
// button) on the document: what OK applies, and that Cancel leaves all as it was.
void TestDialogs::settingsOkCancel_data()
{
    QTest::addColumn<bool>("lineDialog");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("openLine"); // the line dialog's button, or -1: the slot called directly
    QTest::addColumn<DialogAct>("act"); // fills in and closes the dialog; null: none may open
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("names"); // the lines' boxes afterwards
    QTest::addColumn<int>("hidden"); // the line switched off, or -1
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("rangeSamples"); // recounted after the range was narrowed to 400, or -1

    const DialogAct chartOk = [](QDialog *d) {
        child<QLineEdit>(d, "editName")->setText(QStringLiteral("Vorlauf"));
        child<QCheckBox>(d, "checkEnabled")->setChecked(false);
        child<QSpinBox>(d, "spinIndex")->setValue(3);
        child<QLineEdit>(d, "editName")->setText(QStringLiteral("R\u00fccklauf"));
        button(d, QDialogButtonBox::Ok)->click();
    };
    const DialogAct chartCancel = [](QDialog *d) {
        child<QLineEdit>(d, "editName")->setText(QStringLiteral("Vorlauf"));
        child<QCheckBox>(d, "checkTitle")->setChecked(false);
        button(d, QDialogButtonBox::Cancel)->click();
    };
    const DialogAct lineOk = [](QDialog *d) {
        child<QLineEdit>(d, "editName")->setText(QStringLiteral("Au\u00dfen"));
        child<QCheckBox>(d, "checkEnabled")->setChecked(false);
        button(d, QDialogButtonBox::Ok)->click();
    };
    const DialogAct lineCancel = [](QDialog *d) {
        child<QLineEdit>(d, "editName")->setText(QStringLiteral("x"));
        d->reject();
    };
    const QStringList three { "Line 0", "Line 1", "Line 2" };
    const QStringList six = three + QStringList { "Line 3", "Line 4", "Line 5" };

    QTest::newRow("chart settings, OK")
        << false << 3 << -1 << chartOk << true
        << QStringList { "Vorlauf", "Line 1", QStringLiteral("R\u00fccklauf") } << 0 << 2 << 400;
    QTest::newRow("chart settings, Cancel")
        << false << 3 << -1 << chartCancel << false << three << -1 << 3 << -1;
    QTest::newRow("line settings, OK")
        << true << 6 << 4 << lineOk << true
        << QStringList { "Line 0", "Line 1", "Line 2", "Line 3", QStringLiteral("Au\u00dfen"), "Line 5" } << 4
        << 5 << -1;
    QTest::newRow("line settings, Cancel") << true << 6 << 1 << lineCancel << false << six << -1 << 6 << -1;
    // Called directly, the slot has no button that would tell the line. No dialog may open, so no
    // watch is registered, and one that opened would block the test.
    QTest::newRow("line settings, not from a button")
        << true << 6 << -1 << DialogAct() << false << six << -1 << 6 << -1;
}

void TestDialogs::settingsOkCancel()
{
    QFETCH(bool, lineDialog);
    QFETCH(int, lines);
    QFETCH(int, openLine);
    QFETCH(DialogAct, act);
    QFETCH(bool, accepted);
    QFETCH(QStringList, names);
    QFETCH(int, hidden);
    QFETCH(int, series);
    QFETCH(int, rangeSamples);

    Doc doc(lines, 500);
    if (rangeSamples >= 0) {
        doc.s.rangeBegin = doc.s.viewBegin = doc.t(100);
        // Spoilt on purpose: the count can be 400 afterwards only if accepting the dialog counts
        // the samples again.
        doc.s.rangeSamples = 0; // recounted
    }
    const QByteArray before = raw(doc.s);
    // Kept for its address alone. Accepting builds a new chart, so the old one must not be used
    // through this pointer afterwards.
    QChart *chart = doc.d->chart();
    QSignalSpy changed(doc.d.get(), &TXChartClass::m_projectChanged);
    int shownLine = -1;
    if (act && lineDialog) {
        // shownLine is captured by reference, which is fine because the dialog runs inside the
        // slot called below, while this function is still active.
        onDialog<SettingsSmallDialogClass>([&shownLine, act](SettingsSmallDialogClass *d) {
            shownLine = d->line();
            act(d);
        });
    } else if (act) {
        onDialog<SettingsDialogClass>([act](SettingsDialogClass *d) { act(d); });
    }
    if (!lineDialog)
        doc.d->s_formatChart();
    else if (openLine >= 0)
        doc.d->lineSetup[openLine]->click();
    else
        doc.d->s_setupLine();

    if (lineDialog)
        QCOMPARE(shownLine, act ? openLine : -1);
    QCOMPARE(changed.size(), accepted ? 1 : 0);
    for (int i = 0; i < lines; ++i) {
        QCOMPARE(doc.d->lineCheck[i]->text(), names[i]);
        // A hidden value of -1 matches no index, so in those rows all boxes have to be checked.
        QCOMPARE(doc.d->lineCheck[i]->isChecked(), i != hidden);
    }
    QCOMPARE(doc.d->chart()->series().size(), series);
    if (!accepted) {
        QCOMPARE(raw(doc.s), before);
        QCOMPARE(doc.d->chart(), chart);
        return;
    }
    QVERIFY(doc.d->chart() != chart);
    if (rangeSamples >= 0)
        QCOMPARE(doc.s.rangeSamples, rangeSamples);

    // Applying the record neither ran s_enableLine nor connected a box twice.
    QCOMPARE(doc.s.lineFlags[hidden], kLineAxisVisible);
    // Rebuilding goes over boxes that are already connected. A second connection would run the
    // slot twice for one click, and none would leave the box dead.
    for (int i = 0; i < lines; ++i)
        QCOMPARE(connectionCount(doc.d->lineCheck[i], SIGNAL(stateChanged(int))), 1);
    // Ticking the box must still reach the record, which shows that the one connection left is the
    // working one.
    doc.d->lineCheck[hidden]->setChecked(true);
    QCOMPARE(doc.s.lineFlags[hidden], kLineShown | kLineAxisVisible);
}

void TestDialogs::chooseRowsWithMouse()
{
    Doc doc(3, 1000);
    doc.s.lineFlags[2] = 0; // hidden lines follow the range all the same
    QSignalSpy changed(doc.d.get(), &TXChartClass::m_projectChanged);
    onDialog<ChooseDialogClass>([&doc](ChooseDialogClass *d) {
        auto *table = child<QTableView>(d, "tableChoose");
        // A failing QCOMPARE returns from this lambda alone and leaves the dialog open. The watch
        // then rejects it after five seconds, so the slot and the test can end.
        QCOMPARE(table->selectionModel()->selection()[0].bottom(), 999);
        auto click = [table](int row, Qt::KeyboardModifiers mods) {
            const QModelIndex i = table->model()->index(row, 1);
            // visualRect() gives a place outside the viewport for a row that is scrolled away, so
            // the row is brought into view before the click. The click goes to the viewport, where
            // the table receives its mouse events.
            table->scrollTo(i);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, mods, table->visualRect(i).center());
        };
        click(100, Qt::NoModifier);
        // Shift extends the selection from row 100 to row 199, both included, which gives the 100
        // samples checked below.
        click(199, Qt::ShiftModifier);
        button(d, QDialogButtonBox::Ok)->click();
    });
    QChart *before = doc.d->chart();
    doc.d->s_chooseData();
    QCOMPARE(doc.s.rangeBegin, doc.t(100));
    QCOMPARE(doc.s.rangeEnd, doc.t(199));
    QCOMPARE(doc.s.viewBegin, doc.t(100));
    QCOMPARE(doc.s.viewEnd, doc.t(199));
    QCOMPARE(doc.s.rangeSamples, 100);
    QVERIFY(doc.d->chart() != before);
    // Unlike an accepted settings dialog, choosing rows rebuilds the chart without emitting
    // m_projectChanged.
    QCOMPARE(changed.size(), 0);
    QVERIFY(!QApplication::overrideCursor());

    // Opened again, the dialog preselects the chosen rows.
    int top = -1, bottom = -1;
    // Registered after the first slot has returned, so it can meet nothing but the second dialog.
    onDialog<ChooseDialogClass>([&](ChooseDialogClass *d) {
        const QItemSelection sel = child<QTableView>(d, "tableChoose")->selectionModel()->selection();
        top = sel[0].top();
        bottom = sel[0].bottom();
        button(d, QDialogButtonBox::Cancel)->click();
    });
    const QByteArray kept = raw(doc.s);
    doc.d->s_chooseData();
    QCOMPARE(top, 100);
    QCOMPARE(bottom, 199);
    QCOMPARE(raw(doc.s), kept);
}

void TestDialogs::chooseRowCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("16 rows") << 16 << true;
    QTest::newRow("15 rows") << 15 << false;
    QTest::newRow("1 row") << 1 << false;
}

void TestDialogs::chooseRowCount()
{
    QFETCH(int, rows);
    QFETCH(bool, accepted);
    Doc doc(2, 200);
    ScriptedDialogs dialogs;
    bool stayedOpen = false;
    onDialog<ChooseDialogClass>([&](ChooseDialogClass *d) {
        auto *table = child<QTableView>(d, "tableChoose");
        // Selects through the model, with both corners included: 16 rows run from 50 to 65. The
        // columns 0 to 2 are the time and the two lines.
        table->selectionModel()->select(
            QItemSelection(table->model()->index(50, 0), table->model()->index(50 + rows - 1, 2)),
            QItemSelectionModel::ClearAndSelect);
        button(d, QDialogButtonBox::Ok)->click();
        // A refused OK leaves the dialog visible. It then has to be rejected here, or the slot
        // would wait until the watch gives up.
        stayedOpen = d->isVisible();
        if (stayedOpen)
            d->reject();
    });
    doc.d->s_chooseData();
    QCOMPARE(stayedOpen, !accepted);
    QCOMPARE(dialogs.texts(), accepted ? QStringList() : QStringList { "Please select at least 16 rows !" });
    if (!accepted) {
        QCOMPARE(dialogs.script.shown[0].kind, DialogSeam::Shown::Critical);
        QCOMPARE(dialogs.script.shown[0].title, QStringLiteral("Trendolyx Error"));
    }
    QCOMPARE(doc.s.rangeBegin, accepted ? doc.t(50) : doc.t(0));
}

void TestDialogs::chooseChangedEndOnly()
{
    Doc doc(2, 1000);
    doc.s.rangeBegin = doc.t(10);
    doc.s.viewBegin = doc.t(40); // zoomed in
    doc.s.viewEnd = doc.t(500);
    onDialog<ChooseDialogClass>([](ChooseDialogClass *d) {
        auto *table = child<QTableView>(d, "tableChoose");
        QCOMPARE(table->selectionModel()->selection()[0].top(), 10);
        table->selectionModel()->select(
            QItemSelection(table->model()->index(10, 0), table->model()->index(599, 2)),
            QItemSelectionModel::ClearAndSelect);
        button(d, QDialogButtonBox::Ok)->click();
    });
    doc.d->s_chooseData();
    QCOMPARE(doc.s.rangeBegin, doc.t(10));
    // The begin was not moved, so the zoomed view keeps its own begin at sample 40, which lies
    // inside the new range.
    QCOMPARE(doc.s.viewBegin, doc.t(40));
    QCOMPARE(doc.s.rangeEnd, doc.t(599));
    // The moved side takes the view along: the view ended at sample 500, inside the new range, and
    // still goes to the new end at 599.
    QCOMPARE(doc.s.viewEnd, doc.t(599));
    QCOMPARE(doc.s.rangeSamples, 590);
}

void TestDialogs::chooseKeepsTheView_data()
{
    QTest::addColumn<int>("top"); // -1: Ok without touching the preselection
    QTest::addColumn<int>("bottom");
    QTest::newRow("zoomed past the new end") << 0 << 300;
    QTest::newRow("Ok on the preselected rows") << -1 << -1;
}

// Zoomed to samples 600..900 of a range that begins half a minute after sample
// 0: the window stays inside the range and in order, and an untouched
// preselection changes nothing.
void TestDialogs::chooseKeepsTheView()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    Doc doc(2, 1000);
    doc.s.rangeBegin = doc.t(0) + 30000;
    doc.s.viewBegin = doc.t(600);
    doc.s.viewEnd = doc.t(900);
    // Moving the begin by hand leaves the stored count out of date. Without this, a recount on OK
    // would change the record and spoil the comparison for the untouched preselection.
    doc.s.rangeSamples = countRangeSamples(doc.s, *doc.d->lineData[0]);
    const QByteArray before = raw(doc.s);
    onDialog<ChooseDialogClass>([&](ChooseDialogClass *d) {
        auto *table = child<QTableView>(d, "tableChoose");
        if (top >= 0)
            table->selectionModel()->select(
                QItemSelection(table->model()->index(top, 0), table->model()->index(bottom, 2)),
                QItemSelectionModel::ClearAndSelect);
        button(d, QDialogButtonBox::Ok)->click();
    });
    doc.d->s_chooseData();
    if (top < 0) {
        QCOMPARE(raw(doc.s), before);
        return;
    }
    QCOMPARE(doc.s.rangeBegin, doc.t(0) + 30000); // row 0 is the preselected top
    QCOMPARE(doc.s.rangeEnd, doc.t(300));
    // The view began at sample 600, past the new end at 300. It moves to the range's begin, so
    // that begin stays before end.
    QCOMPARE(doc.s.viewBegin, doc.s.rangeBegin);
    QCOMPARE(doc.s.viewEnd, doc.t(300));
}

void TestDialogs::chooseWithoutLines()
{
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    const QByteArray before = raw(doc.setup);
    int rows = -1;
    bool accepted = false;
    onDialog<ChooseDialogClass>([&](ChooseDialogClass *d) {
        rows = child<QTableView>(d, "tableChoose")->model()->rowCount();
        // With no rows there is nothing to select, so the minimum of 16 rows does not apply: OK
        // closes the dialog and the record keeps its bytes.
        button(d, QDialogButtonBox::Ok)->click();
        accepted = d->result() == QDialog::Accepted;
    });
    doc.s_chooseData();
    QCOMPARE(rows, 0);
    QVERIFY(accepted);
    QCOMPARE(raw(doc.setup), before);
}

void TestDialogs::helpFromEveryDialog_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("page");
    QTest::newRow("chart settings") << 0 << "settings.html";
    QTest::newRow("line settings") << 1 << "settings.html";
    QTest::newRow("choose data") << 2 << "choose.html";
}

void TestDialogs::helpFromEveryDialog()
{
    QFETCH(int, dialog);
    Doc doc(2, 100);
    int requests = 0;
    QWidget *shown = nullptr;
    QString page;
    bool openAfterHelp = false;
    // Takes a plain QDialog pointer, so the same lambda fits the three watches below, whose
    // dialogs all derive from it.
    auto press = [&](QDialog *d) {
        // The dialog is the context object, so the connection ends with it. The page name arrives
        // as a pointer and is copied at once, which makes page independent of the sender's string.
        connect(doc.d.get(), &TXChartClass::m_showHelp, d, [&](QWidget *w, QString *name) {
            ++requests;
            shown = w;
            page = name ? *name : QString();
        });
        button(d, QDialogButtonBox::Help)->click();
        // Asking for help must not close the dialog. It is rejected afterwards so that the slot
        // returns.
        openAfterHelp = d->isVisible();
        d->reject();
    };
    if (dialog == 0) {
        onDialog<SettingsDialogClass>(press);
        doc.d->s_formatChart();
    } else if (dialog == 1) {
        onDialog<SettingsSmallDialogClass>(press);
        doc.d->lineSetup[1]->click();
    } else {
        onDialog<ChooseDialogClass>(press);
        doc.d->s_chooseData();
    }
    QCOMPARE(requests, 1);
    QVERIFY(qobject_cast<QDialog *>(shown));
    QCOMPARE(page, DATA(QString, page));
    QVERIFY(openAfterHelp);
}

// The German interface: form texts, code texts and the table, each in its own context.
void TestDialogs::germanTexts()
{
    QTranslator de;
    QVERIFY(de.load(QStringLiteral(":/new/prefix1/resources/Trendolyx_de.qm")));
    // Installed before the dialogs are constructed, since they fetch their texts while being
    // built.
    QCoreApplication::installTranslator(&de);
    // A failing check returns from the function early; the guard removes the translator even then,
    // so other tests keep their English texts. Declared after de, it runs before de is destroyed.
    auto restore = qScopeGuard([&de] { QCoreApplication::removeTranslator(&de); });

    Doc doc(2, 100);
    doc.d->lineData[1]->value[0] = kMissingValue;
    // Both lines are shown without an axis, so OK is refused in the chart settings and in the line
    // settings, and each gives its German message.
    doc.s.lineFlags[1] = kLineShown;
    doc.s.lineFlags[0] = kLineShown;
    ScriptedDialogs dialogs;
    // An invalid colour acts as a cancelled choice, but the dialog's title is recorded all the
    // same.
    dialogs.script.colors << QColor();
    {
        SettingsDialogClass d(nullptr, &doc.s);
        QCOMPARE(d.windowTitle(), QStringLiteral("Diagramm Einstellungen"));
        QCOMPARE(child<QGroupBox>(&d, "groupData")->title(), QStringLiteral("Einstellung Datenreihen"));
        QCOMPARE(child<QRadioButton>(&d, "radioSpline")->text(),
            QStringLiteral("Spline (ben\u00f6tigt schnelle CPU)"));
        QCOMPARE(child<QLabel>(&d, "labelDecimals")->text(), QStringLiteral("Dez. Stellen:"));
        qobject_cast<QPushButton *>(child<QHBoxLayout>(&d, "lineLayout")->itemAt(1)->widget())->click();
        button(&d, QDialogButtonBox::Ok)->click();
    }
    {
        SettingsSmallDialogClass d(nullptr, &doc.s, 0);
        QCOMPARE(child<QCheckBox>(&d, "checkEnabled")->text(), QStringLiteral("Anzeigen"));
        button(&d, QDialogButtonBox::Ok)->click();
    }
    // The records follow the order of the clicks: 0 is the colour choice, 1 the refused chart
    // settings, 2 the refused line settings.
    QCOMPARE(dialogs.script.shown[0].title, QStringLiteral("Farbe Einstellen"));
    QCOMPARE(dialogs.script.shown[1].title, QStringLiteral("Fehler"));
    QCOMPARE(dialogs.script.shown[1].text, QStringLiteral("Es muss mindestens 1 Achse angezeigt werden !"));
    QCOMPARE(dialogs.script.shown[2].text, QStringLiteral("Es muss mindestens 1 Achse angezeigt werden !"));

    ChooseDialogClass d(nullptr, &doc.s);
    d.setLineData(0, doc.d->lineData[0]);
    d.setLineData(1, doc.d->lineData[1]);
    d.fillTable();
    QCOMPARE(d.windowTitle(), QStringLiteral("Daten ausw\u00e4hlen"));
    QAbstractItemModel *m = child<QTableView>(&d, "tableChoose")->model();
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Datum/Uhrzeit"));
    QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("Ung\u00fcltig"));
    // One selected row is below the minimum of 16, which brings up the table dialog's own error.
    child<QTableView>(&d, "tableChoose")
        ->selectionModel()
        ->select(m->index(3, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    button(&d, QDialogButtonBox::Ok)->click();
    QCOMPARE(dialogs.script.shown.last().title, QStringLiteral("Trendolyx Fehler"));
    QCOMPARE(dialogs.script.shown.last().text, QStringLiteral("Bitte mindestens 16 Zeilen ausw\u00e4hlen !"));
}

// Supplies main() with the application object that the widgets need. The moc file included after
// it is required because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
