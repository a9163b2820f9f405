// The value axes: round ticks inside the stored range, labels and titles in
// the line's colour, and axes of one side that never touch, on screen and on
// the page.
#include "chart/chartvalueaxes.h"
#include "chart/core/valueticks.h"
#include "chart/txchartclass.h"
#include "testsupport.h"

#include <QTranslator>
#include <QtCharts/QValueAxis>
#include <QtTest>
#include <cmath>
#include <memory>

// Brings the Qt Charts class names into scope, which Qt 5 keeps in a namespace of their own;
// QValueAxis, QChartView and QAbstractSeries below are written without a prefix because of it.
QT_CHARTS_USE_NAMESPACE

static const qint64 kT0 = QDateTime(QDate(2024, 10, 14), QTime(0, 0)).toMSecsSinceEpoch();

// QtTest calls the private slots in the order declared. A slot ending in _data is no test of its
// own: it fills the table whose rows the slot of the same name then runs through, one call per
// row. The first three tests call plain functions; chartAxes() and noLabelsTouch() build a whole
// document.
class TestValueAxis : public QObject
{
    Q_OBJECT

private slots:
    void ticks_data();
    void ticks();
    void labelsAndTitles();
    void planKeepsAxesApart();

    void chartAxes();
    void noLabelsTouch_data();
    void noLabelsTouch();
};

// The expected step is the smallest round one whose ticks lie at least 40 apart over the length,
// 40 being the spacing ticks() passes in, and whose labels need no more than the given decimals.
void TestValueAxis::ticks_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("step"); // 0: any round step

    // A step of 0.1 takes 60 of the 600, while 0.05 would take 30 and crowd the labels.
    QTest::newRow("0..1 long") << 0.0 << 1.0 << 600.0 << 2 << 0.1;
    QTest::newRow("0..1 short") << 0.0 << 1.0 << 100.0 << 2 << 0.5;
    QTest::newRow("0..1 no decimals") << 0.0 << 1.0 << 600.0 << 0 << 1.0;
    QTest::newRow("14..32 window") << 14.0 << 32.0 << 650.0 << 1 << 2.0;
    // 5 of a range of 18 takes 55.6 of the 200, 2.5 just 27.8. The ticks are 15, 20, 25 and 30, so
    // neither end of the range carries one.
    QTest::newRow("14..32 small") << 14.0 << 32.0 << 200.0 << 1 << 5.0;
    QTest::newRow("14..32 page") << 14.0 << 32.0 << 2000.0 << 1 << 0.5;
    QTest::newRow("-40..60") << -40.0 << 60.0 << 650.0 << 1 << 10.0;
    // 50 takes 45 of the 90 and leaves the two ticks 0 and 50; a step of 100 would leave 0 alone.
    QTest::newRow("-40..60 tiny") << -40.0 << 60.0 << 90.0 << 1 << 50.0;
    QTest::newRow("0.001..0.004") << 0.001 << 0.004 << 650.0 << 4 << 0.0002;
    // 0.001 of 0.003 over 120 is exactly the spacing of 40, so this row sits on the border where
    // the 1e-9 tolerance in ticks() matters.
    QTest::newRow("0.001..0.004 short") << 0.001 << 0.004 << 120.0 << 4 << 0.001;
    // One decimal allows 0.1 as the finest step, and no multiple of it lies between 0.001 and
    // 0.004. valueTicks() has to go beyond the decimals here, and the step 0 turns off the two
    // checks that would forbid it.
    QTest::newRow("0.001..0.004, 1 decimal") << 0.001 << 0.004 << 650.0 << 1 << 0.0;
    QTest::newRow("1e5..3e5") << 1e5 << 3e5 << 650.0 << 0 << 20000.0;
    QTest::newRow("1e5..3e5 long") << 1e5 << 3e5 << 3000.0 << 0 << 5000.0;
    QTest::newRow("-3..103") << -3.0 << 103.0 << 650.0 << 0 << 10.0;
    // 2.5 of 10 over 160 is exactly 40, where 2 would give 32. The next row allows no decimals,
    // which rules 2.5 out and leaves 5.
    QTest::newRow("2.5 steps") << 0.0 << 10.0 << 160.0 << 1 << 2.5;
    QTest::newRow("no 2.5 without decimals") << 0.0 << 10.0 << 160.0 << 0 << 5.0;
    QTest::newRow("-0.3..0.3") << -0.3 << 0.3 << 650.0 << 2 << 0.05;
    QTest::newRow("4.5..5.9") << 4.5 << 5.9 << 650.0 << 1 << 0.1;
}

void TestValueAxis::ticks()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, length);
    QFETCH(int, decimals);
    QFETCH(double, step);
    // In the same unit as the length: a step takes step / (max - min) * length of it.
    const double spacing = 40;
    const ValueTicks t = valueTicks(min, max, length, spacing, decimals);

    QVERIFY2(t.values.size() >= 2, qPrintable(QString::number(t.values.size())));
    if (step > 0)
        QCOMPARE(t.step, step);
    // 1, 2, 2.5 or 5 × 10^n.
    const double mantissa = t.step / std::pow(10.0, std::floor(std::log10(t.step) + 1e-9));
    // The 1e-9 added before the floor above keeps an exact power of ten from falling into the
    // decade below, which would make its mantissa 10 instead of 1.
    QVERIFY2(qFuzzyCompare(mantissa, 1.0) || qFuzzyCompare(mantissa, 2.0) || qFuzzyCompare(mantissa, 2.5)
            || qFuzzyCompare(mantissa, 5.0),
        qPrintable(QString::number(t.step)));
    // Ticks at least the spacing apart unless the range is too short for two of them.
    if (t.values.size() > 2 || (max - min) / t.step * spacing <= length + 1e-9)
        QVERIFY(t.step / (max - min) * length >= spacing - 1e-9 || decimals < t.decimals);
    QStringList labels;
    for (int k = 0; k < t.values.size(); ++k) {
        const double v = t.values[k];
        // No tolerance here: a tick that rounding pushed past an end of the range fails, and the
        // 17 digits in the message make such a tiny excess visible.
        QVERIFY2(v >= min && v <= max, qPrintable(QString::number(v, 'g', 17)));
        // Ticks are multiples of the step and do not count from min: 14..32 in steps of 5 starts
        // at 15, not at 14.
        QVERIFY(std::fabs(v / t.step - std::round(v / t.step)) < 1e-9);
        if (k > 0)
            QVERIFY(v > t.values[k - 1]);
        labels << valueTickLabel(v, t.decimals);
    }
    // Unique labels, and not a decimal more than the step needs.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
    // A step of 0.5 reads "0.5" with one decimal and passes; with two it would read "0.50", and
    // the trailing zero shows that a decimal is wasted.
    const QString text = valueTickLabel(t.step, t.decimals);
    if (t.decimals > 0)
        QVERIFY2(!text.endsWith(QLatin1Char('0')), qPrintable(text));
    // Decimals as the line allows, unless only finer steps give two ticks.
    if (step > 0)
        QVERIFY(t.decimals <= decimals);
}

void TestValueAxis::labelsAndTitles()
{
    // Rounded to one decimal this value is a negative zero, which plain formatting would print as
    // "-0.0". The label drops the sign for zero but keeps it for -0.25 below.
    QCOMPARE(valueTickLabel(-1e-17, 1), QStringLiteral("0.0"));
    QCOMPARE(valueTickLabel(-0.0, 0), QStringLiteral("0"));
    QCOMPARE(valueTickLabel(-0.25, 2), QStringLiteral("-0.25"));
    QCOMPARE(valueTickLabel(0.30000000000000004, 1), QStringLiteral("0.3"));
    QCOMPARE(valueTickLabel(-40, 0), QStringLiteral("-40"));

    // Accumulated sums would give 0.30000000000000004 and a last tick just past the end.
    const ValueTicks t = valueTicks(0.1, 0.7, 1000, 40, 1);
    // One decimal makes 0.1 the finest step, so the ticks run 0.1, 0.2, 0.3 up to 0.7 and index 2
    // holds 0.3.
    QCOMPARE(t.values.last(), 0.7);
    QCOMPARE(t.values.value(2), 0.3);

    // An empty or reversed range, an infinite or NaN end and a length of zero give no ticks at
    // all, so a caller has to cope with an empty list before it asks for a first or last value.
    QVERIFY(valueTicks(5, 5, 600, 40, 1).values.isEmpty());
    QVERIFY(valueTicks(5, 1, 600, 40, 1).values.isEmpty());
    QVERIFY(valueTicks(0, qInf(), 600, 40, 1).values.isEmpty());
    QVERIFY(valueTicks(0, 1, 0, 40, 1).values.isEmpty());
    QVERIFY(valueTicks(qQNaN(), 1, 600, 40, 1).values.isEmpty());

    // A lone line is titled by its unit, or by its name when it has none; several lines on one
    // axis are listed by name with the shared unit after them.
    QCOMPARE(valueAxisTitle({ "Temp In" }, QString::fromUtf8("\u00b0C")), QString::fromUtf8("\u00b0C"));
    QCOMPARE(valueAxisTitle({ "Heizung" }, QString()), QStringLiteral("Heizung"));
    QCOMPARE(valueAxisTitle({ "Temp In", "Temp Out" }, QString::fromUtf8("\u00b0C")),
        QString::fromUtf8("Temp In, Temp Out \u00b0C"));
}

void TestValueAxis::planKeepsAxesApart()
{
    ValueAxisMetrics m;
    m.row = 14;
    m.tick = 5;
    m.gap = 4;
    m.apart = 14;
    // The sides are mixed on purpose: boxes 0, 2 and 3 stand on the left, 1 and 4 on the right, so
    // the plan has to keep a separate position for each side while returning the places in the
    // order of the boxes.
    const QVector<ValueAxisBox> boxes = { { false, 30, true }, { true, 20, false }, { false, 50, true },
        { false, 10, false }, { true, 40, true } };
    // The plot runs from x = 200 to x = 800; left axes grow towards smaller x, right axes towards
    // larger.
    const ValueAxesPlan plan = planValueAxes(boxes, m, 200, 800);
    QCOMPARE(plan.places.size(), boxes.size());
    // The first axis of each side stands at the plot's edge.
    QCOMPARE(plan.places[0].lineX, 200.0);
    QCOMPARE(plan.places[1].lineX, 800.0);
    for (int i = 0; i < boxes.size(); ++i) {
        const ValueAxisPlace &p = plan.places[i];
        // The labels keep their full width and stay clear of the tick marks. For box 0, with its
        // line at 200 and ticks of 5, labelRight is at most 195 and labelLeft at most 165.
        QCOMPARE(p.labelRight - p.labelLeft, boxes[i].labelWidth);
        if (boxes[i].right)
            QVERIFY(p.labelLeft >= p.lineX + m.tick && p.outer <= 800 + plan.right);
        else
            QVERIFY(p.labelRight <= p.lineX - m.tick && p.outer >= 200 - plan.left);
        // Compared with every earlier axis of the same side, not just the neighbour.
        for (int j = 0; j < i; ++j) {
            if (boxes[j].right != boxes[i].right)
                continue;
            // Outward in order, apart from the one before.
            const ValueAxisPlace &q = plan.places[j];
            if (boxes[i].right)
                QVERIFY(p.lineX >= q.outer + m.apart);
            else
                QVERIFY(p.lineX <= q.outer - m.apart);
        }
    }
    // Boxes 3 and 4 are the outermost of their sides, so their outer edges must equal the margins
    // the plan asks for: no label is cut off and no room is wasted.
    QCOMPARE(200 - plan.left, plan.places[3].outer);
    QCOMPARE(800 + plan.right, plan.places[4].outer);
}

namespace
{

std::unique_ptr<TXChartClass> sixLines(QSize size)
{
    std::unique_ptr<TXChartClass> d(new TXChartClass(nullptr, nullptr, nullptr, nullptr));
    fillMinuteLines(*d, 6, 3000, kT0, QString::fromUtf8("\u00b0C"), 1);
    ChartSetup &s = d->setup;
    const double ranges[6][2]
        = { { 14, 32 }, { -40, 60 }, { 0.001, 0.004 }, { 1e5, 3e5 }, { 0, 1 }, { 14, 32 } };
    // The literal is split after \xb0 because a hex escape takes in every hex digit that follows,
    // and the C would become part of the number.
    const char *units[6] = { "\xb0"
                             "C",
        "%rH", "bar", "Pa", "",
        "\xb0"
        "C" };
    for (int i = 0; i < 6; ++i) {
        s.axisMin[i] = ranges[i][0];
        s.axisMax[i] = ranges[i][1];
        qstrncpy(s.lineUnit[i], units[i], 8);
        s.lineDecimals[i] = i == 2 ? 4 : 1;
    }
    setFieldText(s.lineName[4], 32, QStringLiteral("Heating with a long name"));
    d->activateLines();
    for (int i = 0; i < 6; ++i)
        s.lineFlags[i] = kLineShown | kLineAxisVisible | (i == 1 || i == 3 ? kLineAxisRight : 0);
    d->resize(size);
    return d;
}

// Returns the first fault as a text for the failure message, or a null string. Each pair is looked
// at once. QRectF::intersects() is false for rectangles that merely share an edge, so labels may
// abut.
QString overlaps(const QVector<ChartValueAxes::Text> &texts, const QRectF &chart)
{
    for (int i = 0; i < texts.size(); ++i) {
        const QRectF a = texts[i].rect;
        if (a.left() < chart.left() || a.right() > chart.right())
            return QStringLiteral("\"%1\" leaves the chart").arg(texts[i].text);
        for (int j = 0; j < i; ++j)
            if (a.intersects(texts[j].rect))
                return QStringLiteral("\"%1\" touches \"%2\"").arg(texts[i].text, texts[j].text);
    }
    return QString();
}

} // namespace

void TestValueAxis::chartAxes()
{
    auto d = sixLines(QSize(1300, 850));
    d->buildChart(d.get(), false);
    // No event loop runs in the test, so the posted layout requests are delivered by hand; the
    // second round handles what the first one posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ChartValueAxes *axes = ChartValueAxes::of(d->chart());
    QVERIFY(axes);
    // Lines 0 and 5 share unit, range and side: one axis names both.
    const QVector<ChartValueAxes::Axis> drawn = axes->axes();
    QCOMPARE(drawn.size(), 5);
    QCOMPARE(drawn[0].title, QString::fromUtf8("Line 0, Line 5 \u00b0C"));
    QCOMPARE(drawn[1].title, QStringLiteral("%rH"));
    QCOMPARE(drawn[1].color, QColor(QRgb(d->setup.lineColor[1])));
    QCOMPARE(drawn[4].title, QStringLiteral("Heating with a long name"));
    QVERIFY(drawn[1].right && drawn[3].right && !drawn[2].right);
    // The stored range stays exactly as it was; the ticks fall inside it.
    for (int i = 0; i < drawn.size(); ++i) {
        // ticks() takes the index of an axis in axes(), which is not always a line's index: here
        // six lines give five axes.
        const ValueTicks t = axes->ticks(i);
        QVERIFY(t.values.size() >= 2);
        QVERIFY(t.values.first() >= drawn[i].min && t.values.last() <= drawn[i].max);
    }
    const QList<QAbstractSeries *> series = d->chart()->series();
    auto *mapping = qobject_cast<QValueAxis *>(series[2]->attachedAxes().last());
    QCOMPARE(mapping->min(), 0.001);
    QCOMPARE(mapping->max(), 0.004);
    QCOMPARE(mapping->titleText(), QStringLiteral("bar")); // the hover box's unit

    // A hidden axis is not drawn, but the first line's still gives the grid.
    d->setup.lineFlags[0] = kLineShown;
    d->buildChart(d.get(), false);
    // Looked up again, since the object is found through the chart and the rebuild may have
    // replaced it.
    axes = ChartValueAxes::of(d->chart());
    QVERIFY(!axes->axes()[0].visible);
    QCOMPARE(axes->axes()[0].title, QString::fromUtf8("\u00b0C"));
}

void TestValueAxis::noLabelsTouch_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("print");
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("allLeft");
    // Seven layouts in two languages, 14 rows; translated texts can differ in width.
    for (bool german : { false, true }) {
        const char *lang = german ? "de" : "en";
        QTest::addRow("800x600 %s", lang) << QSize(800, 600) << false << german << false;
        QTest::addRow("800x600 six left %s", lang) << QSize(800, 600) << false << german << true;
        QTest::addRow("1300x850 %s", lang) << QSize(1300, 850) << false << german << false;
        QTest::addRow("1920x1080 six left %s", lang) << QSize(1920, 1080) << false << german << true;
        // The print view of A4 at 600 dpi, landscape and portrait, less the page margins.
        QTest::addRow("A4 landscape %s", lang) << QSize(3348, 2100) << true << german << false;
        QTest::addRow("A4 portrait %s", lang) << QSize(2190, 3300) << true << german << true;
        QTest::addRow("A5 portrait %s", lang) << QSize(1500, 2200) << true << german << true;
    }
}

void TestValueAxis::noLabelsTouch()
{
    QFETCH(QSize, size);
    QFETCH(bool, print);
    QFETCH(bool, german);
    QFETCH(bool, allLeft);
    QTranslator de;
    if (german) {
        QVERIFY(de.load(QStringLiteral(":/new/prefix1/resources/Trendolyx_de.qm")));
        QCoreApplication::installTranslator(&de);
    }
    auto d = sixLines(size);
    // allLeft is part of the loop condition, so the flags stay untouched without it. Six axes on
    // one side are the tightest case.
    for (int i = 0; allLeft && i < 6; ++i)
        d->setup.lineFlags[i] &= ~kLineAxisRight;
    // Six axes: no two lines share one.
    setFieldText(d->setup.lineUnit[5], 8, QStringLiteral("K"));
    QChartView printView;
    QChartView *view = d.get();
    if (print) {
        printView.resize(size);
        view = &printView;
    }
    d->buildChart(view, print);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Taken out before the checks, since a failing one returns from the function at once.
    QCoreApplication::removeTranslator(&de);

    ChartValueAxes *axes = ChartValueAxes::of(view->chart());
    QVERIFY(axes);
    QCOMPARE(axes->axes().size(), 6);
    const QVector<ChartValueAxes::Text> texts = axes->texts();
    int titles = 0;
    for (const ChartValueAxes::Text &t : texts)
        titles += t.title ? 1 : 0;
    QCOMPARE(titles, 6);
    // A title and at least two tick labels for each of the six axes.
    QVERIFY(texts.size() >= 6 * 3);
    const QString fault = overlaps(texts, QRectF(QPointF(0, 0), view->chart()->size()));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Nothing drawn over the plot, where the lines are.
    const QRectF plot = view->chart()->plotArea();
    // The plot is shrunk by one on each side, so a label may reach its border but not lie inside
    // it.
    for (const ChartValueAxes::Text &t : texts)
        QVERIFY2(!t.rect.intersects(plot.adjusted(1, 1, -1, -1)), qPrintable(t.text));
}

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestValueAxis)
#include "tst_valueaxis.moc"
