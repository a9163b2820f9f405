// Reading the chart: the window a box zoom selects, the history of "Zoom
// Back", the measurement cursors' figures against a plain scan of the samples,
// and all of them on the chart document and in the main window's View menu.
#include "app/trendolyxclass.h"
#include "chart/chartcursors.h"
#include "chart/core/cursorfigures.h"
#include "chart/core/legendstats.h"
#include "chart/core/pagelayout.h"
#include "chart/core/zoomhistory.h"
#include "chart/txchartclass.h"
#include "model/localtime.h"
#include "testsupport.h"
#include "ui_Trendolyx.h"

#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QTranslator>
#include <QtCharts/QXYSeries>
#include <QtTest>
#include <cfloat>
#include <cstring>
#include <memory>

QT_CHARTS_USE_NAMESPACE

static const qint64 kT0 = QDateTime(QDate(2024, 10, 14), QTime(0, 0)).toMSecsSinceEpoch();
static const qint64 kMinute = 60000;

// A document of `lines` lines of `samples` samples one minute apart; line i
// holds 10 (i + 1) + k % 10 at sample k.
struct Doc {
    std::unique_ptr<TXChartClass> d;

    explicit Doc(int lines = 2, int samples = 1000)
        : d(new TXChartClass(nullptr, nullptr, nullptr, nullptr))
    {
        fillMinuteLines(*d, lines, samples, kT0, QStringLiteral("K"), 0);
        d->activateLines();
        d->resize(1400, 990);
        d->buildChart(d.get(), false);
    }

    QChart *chart() const { return d->chart(); }
    TimeWindow window() const { return { d->setup.viewBegin, d->setup.viewEnd }; }
    qint64 timeAt(double x) const { return qint64(chart()->mapToValue(QPointF(x, 128)).x()); }
    double xOf(qint64 t) const { return chart()->mapToPosition(QPointF(t, 0)).x(); }

    // At x, half way up the plot unless y is given.
    void mouse(QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons buttons,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier, double y = -1)
    {
        const QPoint p(qRound(x), qRound(y < 0 ? chart()->plotArea().center().y() : y));
        QMouseEvent e(type, p, d->viewport()->mapToGlobal(p), button, buttons, modifiers);
        QApplication::sendEvent(d->viewport(), &e);
    }
    // Press at x0, move to x1, release there.
    void drag(double x0, double x1, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, x0, button, button, modifiers);
        mouse(QEvent::MouseMove, x1, Qt::NoButton, button, modifiers);
        mouse(QEvent::MouseButtonRelease, x1, button, Qt::NoButton, modifiers);
    }
    void key(Qt::Key k) { QTest::keyClick(d.get(), k); }
    QString legend() const
    {
        for (QAbstractSeries *s : chart()->series())
            if (auto *xy = qobject_cast<QXYSeries *>(s))
                return xy->name();
        return QString();
    }
};

Q_DECLARE_METATYPE(TimeWindow)

class TestMeasure : public QObject
{
    Q_OBJECT

private slots:
    void boxWindow_data();
    void boxWindow();
    void history();
    void cursorFigures_data();
    void cursorFigures();
    void durationText_data();
    void durationText();
    void tableText();
    void cursorTableTexts();
    void localTimes_data();
    void localTimes();
    void cursorsLeftOutByRange();

    void boxZoom_data();
    void boxZoom();
    void zoomBackThroughGestures();
    void cursorsByMouse();
    void cursorsKeptOverPanAndZoom();
    void copyAndPrint();
    void copyInGerman();
    void boxDraggedAndPrintedBeside();
    void viewMenu();
};

void TestMeasure::boxWindow_data()
{
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<qint64>("msPerPixel");
    QTest::addColumn<qint64>("rangeEnd"); // the range begins at 0
    QTest::addColumn<bool>("zooms");
    QTest::addColumn<TimeWindow>("window");
    const qint64 m = kMinute;
    QTest::newRow("left to right") << 100.0 << 200.0 << m << 1000 * m << true
                                   << TimeWindow { 100 * m, 200 * m };
    QTest::newRow("right to left") << 200.0 << 100.0 << m << 1000 * m << true
                                   << TimeWindow { 100 * m, 200 * m };
    QTest::newRow("a click") << 100.0 << 103.0 << m << 1000 * m << false << TimeWindow {};
    QTest::newRow("over the range's begin")
        << -50.0 << 100.0 << m << 1000 * m << true << TimeWindow { 0, 100 * m };
    QTest::newRow("over the range's end")
        << 900.0 << 1200.0 << m << 1000 * m << true << TimeWindow { 900 * m, 1000 * m };
    // Shorter than a second: a second around the span's middle.
    QTest::newRow("half a second") << 100.0 << 105.0 << qint64(100) << 1000 * m << true
                                   << TimeWindow { 9750, 10750 };
    QTest::newRow("half a second at the begin")
        << 0.0 << 5.0 << qint64(100) << 1000 * m << true << TimeWindow { 0, 1000 };
    QTest::newRow("half a second at the end")
        << 995.0 << 1000.0 << qint64(100) << qint64(100000) << true << TimeWindow { 99000, 100000 };
    QTest::newRow("a range shorter than a second")
        << 0.0 << 5.0 << qint64(100) << qint64(600) << true << TimeWindow { 0, 600 };
    QTest::newRow("an empty range") << 0.0 << 50.0 << m << qint64(0) << false << TimeWindow {};
}

void TestMeasure::boxWindow()
{
    QFETCH(double, x0);
    QFETCH(double, x1);
    QFETCH(qint64, msPerPixel);
    QFETCH(qint64, rangeEnd);
    QFETCH(bool, zooms);
    QFETCH(TimeWindow, window);
    TimeWindow got { -1, -1 };
    QCOMPARE(::boxWindow(
                 x0, x1, { 0, rangeEnd }, [=](double x) { return int64_t(x * msPerPixel); }, got),
        zooms);
    if (zooms) {
        QCOMPARE(qint64(got.begin), qint64(window.begin));
        QCOMPARE(qint64(got.end), qint64(window.end));
    }
}

// Runs of one gesture are one step back; a box zoom and Home always are one;
// windows outside the present range and the window shown are passed over.
void TestMeasure::history()
{
    ZoomHistory h;
    using G = ZoomHistory::Gesture;
    const TimeWindow range { 0, 1000 };
    const auto w = [](int64_t b) { return TimeWindow { b, b + 100 }; };
    h.beforeChange(G::Wheel, w(0));
    h.beforeChange(G::Wheel, w(1));
    h.beforeChange(G::Wheel, w(2));
    h.beforeChange(G::Box, w(3));
    h.beforeChange(G::Box, w(4));
    h.beforeChange(G::Drag, w(5));
    h.beforeChange(G::Drag, w(6));
    h.endGesture();
    h.beforeChange(G::Drag, w(7)); // a new drag
    h.beforeChange(G::Home, w(8));
    h.beforeChange(G::Home, range); // a second Home is a step of its own
    h.beforeChange(G::Keys, w(950)); // reaches outside the range
    QCOMPARE(h.size(), 8);

    TimeWindow back;
    QList<int64_t> begins;
    while (h.back(w(8), range, back))
        begins << back.begin;
    // w(950) lies outside the range, w(8) is on show: both passed over.
    QCOMPARE(begins, (QList<int64_t> { 0, 7, 5, 4, 3, 0 }));
    QVERIFY(!h.back(w(8), range, back));

    // Only the newest windows are kept.
    for (int k = 0; k < ZoomHistory::kDepth + 6; ++k)
        h.beforeChange(G::Box, w(k));
    QCOMPARE(h.size(), ZoomHistory::kDepth);
    int64_t oldest = -1;
    while (h.back(range, { 0, 100000 }, back))
        oldest = back.begin;
    QCOMPARE(oldest, int64_t(6));
}

namespace
{

// The figures of one line, found the plain way: every sample looked at.
struct Plain {
    bool hasA = false, hasB = false;
    double atA = 0, atB = 0;
    int count = 0;
    double min = 0, avg = 0, max = 0;
};

Plain plainScan(const ChartData &data, int line, const MeasureCursors &c)
{
    const LineData &l = *data.lineData[line];
    const ChartSetup &s = data.setup;
    Plain p;
    const auto inRange = [&](int64_t t) { return t >= s.rangeBegin && t <= s.rangeEnd; };
    const auto at = [&](int64_t t, bool &has, double &v) {
        // A cursor the chosen range has left out has no value at all.
        if (!inRange(t))
            return;
        int best = -1;
        for (int k = 0; k < l.count; ++k) {
            if (l.time[k] < s.rangeBegin || l.time[k] > s.rangeEnd)
                continue;
            if (best < 0 || std::llabs(l.time[k] - t) < std::llabs(l.time[best] - t))
                best = k;
        }
        has = best >= 0 && !isMissingValue(l.value[best]);
        v = has ? l.value[best] : 0;
    };
    if (c.hasA)
        at(c.a, p.hasA, p.atA);
    if (c.hasB)
        at(c.b, p.hasB, p.atB);
    if (!c.hasA || !c.hasB || !inRange(c.a) || !inRange(c.b))
        return p;
    double sum = 0, mn = DBL_MAX, mx = -DBL_MAX;
    for (int k = 0; k < l.count; ++k) {
        const int64_t t = l.time[k];
        if (t < std::min(c.a, c.b) || t > std::max(c.a, c.b) || t < s.rangeBegin || t > s.rangeEnd
            || isMissingValue(l.value[k]))
            continue;
        ++p.count;
        sum += l.value[k];
        mn = std::min(mn, l.value[k]);
        mx = std::max(mx, l.value[k]);
    }
    if (p.count) {
        p.min = mn;
        p.avg = sum / p.count;
        p.max = mx;
    }
    return p;
}

} // namespace

void TestMeasure::cursorFigures_data()
{
    QTest::addColumn<bool>("hasB");
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    const qint64 m = kMinute;
    QTest::newRow("A before B") << true << 100 * m + 20000 << 200 * m;
    QTest::newRow("B before A") << true << 200 * m << 100 * m + 20000;
    QTest::newRow("A on B") << true << 300 * m << 300 * m;
    QTest::newRow("no sample between") << true << 10 * m + 10000 << 10 * m + 40000;
    QTest::newRow("half way: the earlier sample") << true << 10 * m + 30000 << 20 * m + 30000;
    QTest::newRow("before the first sample") << true << -60 * m << 5 * m;
    QTest::newRow("B beyond the chosen range") << true << 650 * m << 799 * m;
    QTest::newRow("both beyond the chosen range") << true << 750 * m << 799 * m;
    QTest::newRow("in the gap of the last line") << true << 160 * m << 240 * m;
    QTest::newRow("A alone") << false << 123 * m << qint64(0);
    QTest::newRow("across whole blocks") << true << 3 * m << 699 * m + 1000;
}

// Three lines, the middle one hidden, with missing values here and there and
// a stretch of them in the last line; the chosen range ends before the samples.
void TestMeasure::cursorFigures()
{
    QFETCH(bool, hasB);
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    std::unique_ptr<ChartData> data(new ChartData);
    ChartSetup &s = data->setup;
    s.lineCount = 3;
    quint32 noise = 7;
    for (int i = 0; i < 3; ++i) {
        LineData &l = *data->lineData[i];
        l.count = 800;
        for (int k = 0; k < 800; ++k) {
            noise = noise * 1664525u + 1013904223u;
            l.time[k] = k * kMinute;
            const bool missing = (noise >> 28) == 0 || (i == 2 && k >= 150 && k <= 250);
            l.value[k] = missing ? kMissingValue : double(int(noise >> 20) % 2000 - 1000) / 8;
        }
        setFieldText(s.lineName[i], 32, QStringLiteral("L%1").arg(i));
        s.lineFlags[i] = i == 1 ? 0 : kLineShown;
    }
    s.rangeBegin = 0;
    s.rangeEnd = 700 * kMinute;

    MeasureCursors c;
    c.hasA = true;
    c.a = a;
    c.hasB = hasB;
    c.b = b;
    const CursorFigures f = ::cursorFigures(*data, c);
    QCOMPARE(f.lines.size(), 2);
    // The legend's block cache gives the same figures to the last bit.
    std::unique_ptr<LegendCache> cache(new LegendCache);
    const CursorFigures cached = ::cursorFigures(*data, c, cache.get());
    for (int j = 0; j < 2; ++j) {
        QCOMPARE(cached.lines[j].count, f.lines[j].count);
        QVERIFY(cached.lines[j].min == f.lines[j].min && cached.lines[j].avg == f.lines[j].avg
            && cached.lines[j].max == f.lines[j].max);
    }
    for (const CursorLine &l : f.lines) {
        QVERIFY(l.line != 1);
        const Plain p = plainScan(*data, l.line, c);
        QCOMPARE(l.hasA, p.hasA);
        QCOMPARE(l.hasB, p.hasB);
        QCOMPARE(l.atA, p.atA);
        QCOMPARE(l.atB, p.atB);
        QCOMPARE(l.count, p.count);
        QCOMPARE(l.min, p.min);
        QCOMPARE(l.avg, p.avg);
        QCOMPARE(l.max, p.max);
    }
    // The table leaves empty what has no figure.
    const QVector<QStringList> table = cursorTable(f, { "Line", "Unit", "Time" });
    QCOMPARE(table.size(), 4);
    for (int r = 2; r < 4; ++r) {
        const CursorLine &l = f.lines.at(r - 2);
        QCOMPARE(table[r][3].isEmpty(), !l.hasB);
        QCOMPARE(table[r][4].isEmpty(), !(l.hasA && l.hasB));
        QCOMPARE(table[r][6].isEmpty(), l.count == 0);
    }
    // No time stands in the table without its values.
    QCOMPARE(table[1][2].isEmpty(), !(a >= s.rangeBegin && a <= s.rangeEnd));
    QCOMPARE(table[1][3].isEmpty(), !(hasB && b >= s.rangeBegin && b <= s.rangeEnd));
}

// Each line's figures with its own decimals, in the given decimal separator;
// times in the hour the clocks go back through twice carry their offset.
void TestMeasure::cursorTableTexts()
{
    std::unique_ptr<ChartData> data(new ChartData);
    ChartSetup &s = data->setup;
    s.lineCount = 2;
    // 27.10.2024, Europe/Berlin: 02:00 to 03:00 is shown twice (+02, then +01).
    const qint64 t0 = QDateTime(QDate(2024, 10, 26), QTime(22, 0), Qt::UTC).toMSecsSinceEpoch();
    for (int i = 0; i < 2; ++i) {
        LineData &l = *data->lineData[i];
        l.count = 300;
        for (int k = 0; k < 300; ++k) {
            l.time[k] = t0 + k * kMinute;
            l.value[k] = 3.71 + k * 0.125 + i;
        }
        setFieldText(s.lineName[i], 32, QStringLiteral("L%1").arg(i));
        s.lineFlags[i] = kLineShown;
    }
    s.lineDecimals[0] = 1;
    s.lineDecimals[1] = 3;
    s.rangeBegin = t0;
    s.rangeEnd = t0 + 299 * kMinute;
    MeasureCursors c;
    c.hasA = c.hasB = true;
    c.a = t0 + 150 * kMinute; // 00:30 UTC: 02:30 +02
    c.b = t0 + 210 * kMinute; // 01:30 UTC: 02:30 +01
    CursorTableWords words { "Line", "Unit", "Time" };
    const CursorFigures f = ::cursorFigures(*data, c);
    QVector<QStringList> table = cursorTable(f, words);
    QCOMPARE(
        table[1].mid(2, 3), QStringList({ "27.10.2024 02:30:00 +02", "27.10.2024 02:30:00 +01", "1:00:00" }));
    // 3.71 + 150 / 8 = 22.46 and 3.71 + 210 / 8 = 29.96; the mean of samples 150..210 is 26.21.
    QCOMPARE(table[2].mid(2), QStringList({ "22.5", "30.0", "7.5", "22.5", "26.2", "30.0" }));
    QCOMPARE(table[3].mid(2), QStringList({ "23.460", "30.960", "7.500", "23.460", "27.210", "30.960" }));
    words.decimalPoint = QLatin1Char(',');
    table = cursorTable(f, words);
    QCOMPARE(table[3].mid(2, 3), QStringList({ "23,460", "30,960", "7,500" }));
    QCOMPARE(table[1][3], QString("27.10.2024 02:30:00 +01")); // the date keeps its points

    // A difference that rounds to zero has no sign.
    data->lineData[0]->value[240] = data->lineData[0]->value[150] - 0.04;
    c.b = t0 + 240 * kMinute;
    QCOMPARE(cursorTable(::cursorFigures(*data, c), words)[2][4], QString("0,0"));

    // An hour earlier and later the times are plain.
    c.a = t0 + 90 * kMinute;
    c.b = t0 + 270 * kMinute;
    table = cursorTable(::cursorFigures(*data, c), words);
    QCOMPARE(table[1].mid(2, 2), QStringList({ "27.10.2024 01:30:00", "27.10.2024 03:30:00" }));
}

void TestMeasure::localTimes_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QString>("text");
    QTest::newRow("summer") << QDateTime(QDate(2024, 7, 1), QTime(10, 0), Qt::UTC) << "01.07.2024 12:00";
    QTest::newRow("last minute before the repeat")
        << QDateTime(QDate(2024, 10, 26), QTime(23, 59), Qt::UTC) << "27.10.2024 01:59";
    QTest::newRow("first pass") << QDateTime(QDate(2024, 10, 27), QTime(0, 0), Qt::UTC)
                                << "27.10.2024 02:00 +02";
    QTest::newRow("first pass, last minute")
        << QDateTime(QDate(2024, 10, 27), QTime(0, 59), Qt::UTC) << "27.10.2024 02:59 +02";
    QTest::newRow("second pass") << QDateTime(QDate(2024, 10, 27), QTime(1, 0), Qt::UTC)
                                 << "27.10.2024 02:00 +01";
    QTest::newRow("after the repeat")
        << QDateTime(QDate(2024, 10, 27), QTime(2, 0), Qt::UTC) << "27.10.2024 03:00";
    QTest::newRow("spring: the hour left out is no repeat")
        << QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC) << "31.03.2024 03:00";
    QTest::newRow("spring, before") << QDateTime(QDate(2024, 3, 31), QTime(0, 59), Qt::UTC)
                                    << "31.03.2024 01:59";
}

void TestMeasure::localTimes()
{
    QFETCH(QDateTime, utc);
    QFETCH(QString, text);
    QCOMPARE(localTimeText(utc.toMSecsSinceEpoch(), "dd.MM.yyyy hh:mm"), text);
}

// A new chosen range that leaves the cursors out removes them: their times
// would otherwise stand beside the values of other samples, on screen and on paper.
void TestMeasure::cursorsLeftOutByRange()
{
    Doc doc;
    doc.d->placeCursor(false, kT0 + 10 * kMinute);
    doc.d->placeCursor(true, kT0 + 20 * kMinute);
    QSignalSpy changed(doc.d.get(), &TXChartClass::m_cursorsChanged);
    ChartSetup &s = doc.d->setup;
    s.rangeBegin = s.viewBegin = kT0 + 15 * kMinute;
    s.rangeEnd = s.viewEnd = kT0 + 99 * kMinute;
    doc.d->buildChart(doc.d.get(), false);
    // B stays, and still reads its own sample (20 + 20 % 10 = 20 for line 1).
    QVERIFY(!doc.d->cursors().hasA && doc.d->cursors().hasB);
    QCOMPARE(changed.count(), 1);
    QVector<QStringList> rows = doc.d->cursorTableRows();
    QCOMPARE(rows[1][2], QString());
    QCOMPARE(rows[3][3], QString("20"));
    s.rangeBegin = s.viewBegin = kT0 + 50 * kMinute;
    doc.d->buildChart(doc.d.get(), false);
    QVERIFY(!doc.d->cursors().any());
    const ChartCursors *item = ChartCursors::of(doc.chart());
    QVERIFY(!item || item->boxRect().isEmpty());
    // The printed chart has none either.
    QChartView print;
    print.resize(3500, 2400);
    doc.d->buildChart(&print, true);
    const ChartCursors *printed = ChartCursors::of(print.chart());
    QVERIFY(!printed || printed->boxRect().isEmpty());
}

void TestMeasure::durationText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "0:00:00";
    QTest::newRow("a minute and a second") << qint64(61000) << "0:01:01";
    QTest::newRow("past a day") << qint64(90061000) << "25:01:01";
    QTest::newRow("a week") << 7 * 24 * 3600000LL << "168:00:00";
    QTest::newRow("B before A") << qint64(-3600000) << "-1:00:00";
    QTest::newRow("with ms") << qint64(1500) << "0:00:01.500";
    QTest::newRow("the most negative") << std::numeric_limits<qint64>::min() << "-2562047788015:12:55.808";
}

void TestMeasure::durationText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(::durationText(ms), text);
}

// Tab-separated, a line per row; a tab or line break in a name cannot shift the cells.
void TestMeasure::tableText()
{
    const QVector<QStringList> table { { "Line", "Unit", "A" }, { "a\tb", "x\ny", "1.00" }, { "c", "", "" } };
    QCOMPARE(::cursorTableText(table), QString("Line\tUnit\tA\na b\tx y\t1.00\nc\t\t\n"));
}

void TestMeasure::boxZoom_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("right button") << int(Qt::RightButton) << int(Qt::NoModifier);
    QTest::newRow("shift and the left button") << int(Qt::LeftButton) << int(Qt::ShiftModifier);
}

// The band follows the drag; the release zooms to its span and Backspace
// goes back to the window before.
void TestMeasure::boxZoom()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    Doc doc;
    const auto b = Qt::MouseButton(button);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    const QRectF plot = doc.chart()->plotArea();
    const double x0 = plot.left() + 0.6 * plot.width(), x1 = plot.left() + 0.2 * plot.width();
    const qint64 t0 = doc.timeAt(x0), t1 = doc.timeAt(x1);
    const TimeWindow before = doc.window();

    doc.mouse(QEvent::MouseButtonPress, x0, b, b, mods);
    doc.mouse(QEvent::MouseMove, x1, Qt::NoButton, b, mods);
    const SpanBand *band = SpanBand::of(doc.chart());
    QVERIFY(band && band->isVisible());
    QVERIFY(qAbs(band->rect().left() - qRound(x1)) <= 1 && qAbs(band->rect().right() - qRound(x0)) <= 1);
    QCOMPARE(band->rect().top(), plot.top());
    QCOMPARE(doc.window(), before); // nothing moves while the span is chosen
    doc.mouse(QEvent::MouseButtonRelease, x1, b, Qt::NoButton, mods);
    QVERIFY(!SpanBand::of(doc.chart()));

    const TimeWindow zoomed = doc.window();
    QVERIFY(qAbs(zoomed.begin - t1) < kMinute);
    QVERIFY(qAbs(zoomed.end - t0) < kMinute);
    QCOMPARE(doc.legend(), legendNames(*doc.d, zoomed.begin, zoomed.end).value(0));
    QVERIFY(qAbs(doc.xOf(zoomed.begin) - doc.chart()->plotArea().left()) < 2);
    QVERIFY(qAbs(doc.xOf(zoomed.end) - doc.chart()->plotArea().right()) < 2);

    doc.key(Qt::Key_Backspace);
    QCOMPARE(doc.window(), before);
    QVERIFY(!doc.chart()->isZoomed());
    QCOMPARE(doc.legend(), legendNames(*doc.d, before.begin, before.end).value(0));
}

// Each gesture is one step back; Home stays the whole range and is a step too.
void TestMeasure::zoomBackThroughGestures()
{
    Doc doc;
    const QRectF plot = doc.chart()->plotArea();
    const TimeWindow whole = doc.window();

    // A click with the right button is no zoom.
    doc.drag(plot.center().x(), plot.center().x() + 1, Qt::RightButton);
    QCOMPARE(doc.window(), whole);
    QVERIFY(!doc.d->zoomBack());

    doc.drag(plot.left() + 100, plot.left() + 600, Qt::RightButton);
    const TimeWindow box = doc.window();
    for (int k = 0; k < 3; ++k)
        doc.key(Qt::Key_Up); // a run of key zooms
    const TimeWindow keys = doc.window();
    // A left drag pans: one step however many moves it takes.
    doc.mouse(QEvent::MouseButtonPress, 700, Qt::LeftButton, Qt::LeftButton);
    doc.mouse(QEvent::MouseMove, 690, Qt::NoButton, Qt::LeftButton);
    doc.mouse(QEvent::MouseMove, 680, Qt::NoButton, Qt::LeftButton);
    doc.mouse(QEvent::MouseButtonRelease, 680, Qt::LeftButton, Qt::NoButton);
    const TimeWindow panned = doc.window();
    QVERIFY(panned.begin > keys.begin);
    doc.key(Qt::Key_Home);
    QCOMPARE(doc.window(), whole);
    QVERIFY(!doc.chart()->isZoomed());

    for (const TimeWindow &expected : { panned, keys, box, whole }) {
        doc.key(Qt::Key_Backspace);
        QCOMPARE(doc.window(), expected);
    }
    QVERIFY(!doc.d->zoomBack());
    QCOMPARE(doc.window(), whole);
}

// Ctrl + click sets A, then B, then moves the nearer one; a cursor's line is
// dragged with the left button; Esc removes both.
void TestMeasure::cursorsByMouse()
{
    Doc doc;
    QSignalSpy changed(doc.d.get(), &TXChartClass::m_cursorsChanged);
    const QRectF plot = doc.chart()->plotArea();
    // The sample nearest the pixel a click at x lands on.
    const auto sampleAt
        = [&](double x) { return kT0 + qRound64(double(doc.timeAt(qRound(x)) - kT0) / kMinute) * kMinute; };
    const double xa = plot.left() + 0.3 * plot.width(), xb = plot.left() + 0.7 * plot.width();
    doc.drag(xa, xa, Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(doc.d->cursors().hasA && !doc.d->cursors().hasB);
    QCOMPARE(qint64(doc.d->cursors().a), sampleAt(xa)); // on a sample
    doc.drag(xb, xb, Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(doc.d->cursors().hasB);
    QCOMPARE(qint64(doc.d->cursors().b), sampleAt(xb));
    const double xc = plot.left() + 0.8 * plot.width();
    doc.drag(xc, xc, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(qint64(doc.d->cursors().b), sampleAt(xc));
    QCOMPARE(qint64(doc.d->cursors().a), sampleAt(xa));
    QCOMPARE(changed.count(), 3);

    // Dragging A's line moves A and leaves the window alone.
    const TimeWindow window = doc.window();
    const ChartCursors *item = ChartCursors::of(doc.chart());
    QVERIFY(item);
    const double onA = item->xOf(doc.d->cursors().a) + 1;
    QCOMPARE(item->cursorAt(QPointF(onA, plot.center().y())), 0);
    const double xd = plot.left() + 0.1 * plot.width();
    doc.drag(onA, xd, Qt::LeftButton);
    QCOMPARE(qint64(doc.d->cursors().a), sampleAt(xd));
    QCOMPARE(doc.window(), window);
    QCOMPARE(item->cursors().a, doc.d->cursors().a);

    // Outside the plot a ctrl-click sets nothing.
    doc.drag(plot.left() - 20, plot.left() - 20, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(qint64(doc.d->cursors().a), sampleAt(xd));

    doc.key(Qt::Key_Escape);
    QVERIFY(!doc.d->cursors().any());
    QVERIFY(!item->cursors().any());
    QVERIFY(item->boxRect().isEmpty());
}

// The cursors keep their times when the window moves, and their lines follow;
// a rebuild (a line switched off) keeps them too.
void TestMeasure::cursorsKeptOverPanAndZoom()
{
    Doc doc;
    doc.d->placeCursors();
    const MeasureCursors c = doc.d->cursors();
    QVERIFY(c.hasA && c.hasB && c.a < c.b);
    // A quarter and three quarters into the window, on samples.
    QCOMPARE(qint64(c.a), kT0 + 250 * kMinute);
    QCOMPARE(qint64(c.b), kT0 + 749 * kMinute);

    doc.key(Qt::Key_Up);
    doc.key(Qt::Key_Right);
    QVERIFY(doc.window() != TimeWindow({ doc.d->setup.rangeBegin, doc.d->setup.rangeEnd }));
    const ChartCursors *item = ChartCursors::of(doc.chart());
    QCOMPARE(doc.d->cursors().a, c.a);
    QCOMPARE(doc.d->cursors().b, c.b);
    QVERIFY(qAbs(item->xOf(c.a) - doc.xOf(c.a)) < 0.5);

    doc.d->lineCheck[1]->setChecked(false); // rebuilds the chart
    item = ChartCursors::of(doc.chart());
    QVERIFY(item);
    QCOMPARE(item->cursors().a, c.a);
    // The table follows the lines shown: heads, times and line 0.
    QCOMPARE(doc.d->cursorTableRows().size(), 3);
}

// "Copy" puts the table on the clipboard; the printed chart carries the
// cursors and their table, without the button.
void TestMeasure::copyAndPrint()
{
    Doc doc;
    doc.d->setup.lineDecimals[1] = 2;
    QVERIFY(!doc.d->copyCursorTable());
    doc.d->placeCursors(); // samples 250 and 749
    QApplication::clipboard()->clear();
    const ChartCursors *item = ChartCursors::of(doc.chart());
    QVERIFY(!item->copyRect().isEmpty() && item->boxRect().contains(item->copyRect()));
    const QPointF button = item->copyRect().center();
    doc.mouse(
        QEvent::MouseButtonPress, button.x(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, button.y());
    doc.mouse(
        QEvent::MouseButtonRelease, button.x(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier, button.y());
    const QString text = QApplication::clipboard()->text();
    const QStringList rows = text.split('\n');
    QCOMPARE(rows.size(), 5); // heads, times, two lines, and the empty rest after the last line feed
    QCOMPARE(rows[0], QString::fromUtf8("Line\tUnit\tA\tB\tB \u2212 A\tmin\t\u2300\tmax"));
    QCOMPARE(rows[1],
        "Time\t\t" + QDateTime::fromMSecsSinceEpoch(kT0 + 250 * kMinute).toString("dd.MM.yyyy hh:mm:ss")
            + '\t' + QDateTime::fromMSecsSinceEpoch(kT0 + 749 * kMinute).toString("dd.MM.yyyy hh:mm:ss")
            + "\t8:19:00\t\t\t");
    // Line 1 holds 20 + k % 10: 20 at sample 250, 29 at 749; 500 samples between, 50 of each digit.
    QCOMPARE(rows[3], QString("Line 1\tK\t20.00\t29.00\t9.00\t20.00\t24.50\t29.00"));

    QChartView print;
    print.resize(3500, 2400);
    doc.d->buildChart(&print, true);
    const ChartCursors *printed = ChartCursors::of(print.chart());
    QVERIFY(printed);
    QCOMPARE(printed->cursors().b, doc.d->cursors().b);
    QVERIFY(printed->boxRect().isEmpty()); // the page has the table under the chart
    QVERIFY(printed->copyRect().isEmpty());
    doc.d->buildChart(doc.d.get(), false);
}

// The copied figures take the interface language's decimal separator, so a
// German spreadsheet reads 3,71 as a number; the chart's own table keeps its points.
void TestMeasure::copyInGerman()
{
    Doc doc;
    doc.d->setup.lineDecimals[0] = 2;
    doc.d->placeCursors(); // samples 250 and 749: line 0 holds 10 and 19
    QTranslator de;
    QVERIFY(de.load(QStringLiteral(":/new/prefix1/resources/Trendolyx_de.qm")));
    QCoreApplication::installTranslator(&de);
    QVERIFY(doc.d->copyCursorTable());
    const QStringList rows = QApplication::clipboard()->text().split('\n');
    const QVector<QStringList> shown = doc.d->cursorTableRows();
    QCoreApplication::removeTranslator(&de);
    QCOMPARE(rows.value(2), QString("Line 0\tK\t10,00\t19,00\t9,00\t10,00\t14,50\t19,00"));
    QVERIFY(
        rows.value(1).contains(QDateTime::fromMSecsSinceEpoch(kT0 + 250 * kMinute).toString("dd.MM.yyyy")));
    QCOMPARE(shown[2][2], QString("10.00"));
    QVERIFY(doc.d->copyCursorTable());
    QVERIFY(QApplication::clipboard()->text().contains("\t10.00\t"));
}

// The box is dragged away from the lines it would hide and keeps its place
// (as a share of the chart's room) through a rebuild; the page puts the table
// under the chart, and the printed chart has the cursors' lines alone.
void TestMeasure::boxDraggedAndPrintedBeside()
{
    Doc doc;
    doc.d->placeCursors();
    const ChartCursors *item = ChartCursors::of(doc.chart());
    const QRectF box = item->boxRect();
    QVERIFY(!box.isEmpty());
    const QRectF plot = doc.chart()->plotArea();
    // Taken beside its copy button and put at the bottom left of the chart.
    const QPointF grab(box.left() + 5, box.center().y());
    QVERIFY(!item->copyRect().contains(grab));
    const MeasureCursors before = doc.d->cursors();
    const QPointF to(plot.left() + 30, doc.chart()->rect().bottom() - 10);
    doc.mouse(QEvent::MouseButtonPress, grab.x(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, grab.y());
    doc.mouse(QEvent::MouseMove, to.x(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier, to.y());
    doc.mouse(QEvent::MouseButtonRelease, to.x(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier, to.y());
    QCOMPARE(doc.d->cursors().a, before.a); // neither a cursor nor the window moved
    QCOMPARE(doc.d->cursors().b, before.b);
    const QRectF moved = item->boxRect();
    QVERIFY(qAbs(moved.left() - (to.x() - 5)) < 1.5);
    QVERIFY(moved.bottom() <= doc.chart()->rect().bottom() + 0.5); // kept inside the chart
    QVERIFY(moved.top() > box.top() + 100);
    QVERIFY(doc.d->cursorBoxPlace().y() > 0.9);

    doc.d->resize(1200, 850); // another size, fonts and all: the same share of the room
    doc.d->buildChart(doc.d.get(), false);
    item = ChartCursors::of(doc.chart());
    const QRectF room = doc.chart()->rect();
    const QRectF again = item->boxRect();
    QVERIFY(qAbs((again.top() - room.top()) / (room.height() - again.height()) - doc.d->cursorBoxPlace().y())
        < 0.01);

    QChartView print;
    print.resize(3500, 2400);
    doc.d->buildChart(&print, true);
    const ChartCursors *printed = ChartCursors::of(print.chart());
    QVERIFY(printed && printed->cursors().hasA && printed->boxRect().isEmpty());
    doc.d->buildChart(doc.d.get(), false);

    PageParts parts;
    parts.page = QSizeF(6600, 4600);
    parts.lineHeight = 60;
    parts.legend = { QSizeF(900, 60), QSizeF(900, 60) };
    parts.cursorTable = QSizeF(3000, 5 * 70);
    const PagePlan plan = planPage(parts);
    QCOMPARE(plan.cursorTable.size(), parts.cursorTable);
    QVERIFY(plan.cursorTable.top() > plan.chart.bottom());
    QVERIFY(plan.cursorTable.bottom() < plan.legend.top());
}

// The View menu's entries work on the open document and only with one.
void TestMeasure::viewMenu()
{
    TrendolyxClass w(nullptr);
    Ui::Trendolyx *ui = w.form();
    QStringList names;
    for (QAction *a : ui->menuView->actions())
        names << a->objectName();
    for (const char *name :
        { "actionZoomBack", "actionSetCursors", "actionRemoveCursors", "actionCopyCursors" }) {
        QVERIFY2(names.contains(name), name);
        QVERIFY(!w.findChild<QAction *>(name)->isEnabled());
    }
    QCOMPARE(w.findChild<QAction *>("actionZoomBack")->shortcut(), QKeySequence(Qt::Key_Backspace));

    w.s_newProject(true);
    TXChartClass *d = w.document();
    ChartSetup &s = d->setup;
    s.lineCount = 1;
    d->lineData[0]->count = 500;
    for (int k = 0; k < 500; ++k) {
        d->lineData[0]->time[k] = kT0 + k * kMinute;
        d->lineData[0]->value[k] = k;
    }
    s.rangeBegin = s.viewBegin = kT0;
    s.rangeEnd = s.viewEnd = kT0 + 499 * kMinute;
    s.rangeSamples = 500;
    d->activateLines();
    d->buildChart(d, false);
    w.setProjectActionsEnabled(true);

    w.findChild<QAction *>("actionSetCursors")->trigger();
    QVERIFY(d->cursors().hasA && d->cursors().hasB);
    QApplication::clipboard()->clear();
    w.findChild<QAction *>("actionCopyCursors")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), d->cursorTableText());
    w.findChild<QAction *>("actionRemoveCursors")->trigger();
    QVERIFY(!d->cursors().any());

    d->keyStep(KeyStep::ZoomIn);
    QVERIFY(s.viewBegin != s.rangeBegin);
    w.findChild<QAction *>("actionZoomBack")->trigger();
    QCOMPARE(qint64(s.viewBegin), qint64(s.rangeBegin));
    QCOMPARE(qint64(s.viewEnd), qint64(s.rangeEnd));
    w.setWindowModified(false);
}

QTEST_MAIN(TestMeasure)
#include "tst_measure.moc"
