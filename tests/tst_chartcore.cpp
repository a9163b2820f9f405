// The chart's computations without a window: reduction, legend figures, state
// band and label, display zoom, the drag and wheel walks, the hover box pointer.
#include "chart/core/chartreduction.h"
#include "chart/core/chartwindow.h"
#include "chart/core/legendlayout.h"
#include "chart/core/displayzoom.h"
#include "chart/core/legendstats.h"
#include "chart/core/pagelayout.h"
#include "chart/core/splinecurve.h"
#include "chart/core/stateband.h"
#include "chart/core/thinlines.h"
#include "chart/core/timeaxis.h"
#include "chart/core/tooltipgeometry.h"

#include <QDateTime>
#include <QtTest>
#include <cstring>
#include <limits>
#include <memory>

using Times = QVector<qint64>;
using Values = QVector<double>;
using Points = QVector<QPointF>;

// Registers the type with Qt's meta-type system, so that legendSpan_data can put a LegendSpan in a
// table column and QFETCH can read it back out of the QVariant. It has to stand at file scope,
// ahead of the first addColumn that names the type.
Q_DECLARE_METATYPE(LegendSpan)

// A line buffer on the heap (4 MiB) with the given samples.
static std::unique_ptr<LineData> makeLine(const Times &times, const Values &values)
{
    // The buffer is owned by the returned pointer. Callers pass *line on to the functions under
    // test and keep the pointer until the test function ends. Putting one of these on the stack
    // instead could exhaust it.
    std::unique_ptr<LineData> line(new LineData());
    // The times set the count, and nothing here compares it with the size of the arrays, so a
    // caller must not pass more times than a LineData holds. Extra values are ignored.
    line->count = times.size();
    for (int k = 0; k < times.size(); ++k) {
        line->time[k] = times[k];
        // Where the values run out, a sample gets its own index as its value. An empty list thus
        // gives 0, 1, 2, ..., which is enough for tests that look at times alone.
        line->value[k] = k < values.size() ? values[k] : double(k);
    }
    return line;
}

// Times one second apart, starting at first seconds: secondsMs(10) gives 0 to 9000, and
// secondsMs(5, 1) gives 1000 to 5000. The last time is (first + n - 1) * 1000, which the expected
// tables below rely on.
static Times secondsMs(int n, qint64 first = 0)
{
    Times t;
    for (int k = 0; k < n; ++k)
        t << (first + k) * 1000;
    return t;
}

// QtTest runs the private slots in the order of declaration. Where a slot has a partner ending in
// _data, that one runs first to fill a table, and the test then runs once per row. Several slots
// bear the name of the function they test, so their bodies must call it with a leading ::, as in
// ::reductionFactor; without it the name would find the member. A failed QVERIFY or QCOMPARE
// returns from the slot at once, so later lines may rely on earlier checks.
class TestChartCore : public QObject
{
    Q_OBJECT

private slots:
    void reductionFactor_data();
    void reductionFactor();
    void missingSample();
    void grouping_data();
    void grouping();
    void groupStatesAndMissing();
    void linePointsAtGaps_data();
    void linePointsAtGaps();
    void windowPoints_data();
    void windowPoints();
    void peaks_data();
    void peaks();
    void peakStatesAndCapacity();
    void timeTicks_data();
    void timeTicks();
    void timeTicksEveryWindow();

    void legendSpan_data();
    void legendSpan();
    void legendNames_data();
    void legendNames();
    void legendFiguresOfTheWindow();
    void lineStatsOverLongWindows();
    void legendCacheGivesTheSameFigures();
    void thinPolyline_data();
    void thinPolyline();
    void splineControls_data();
    void splineControls();
    void cubicPolyline_data();
    void cubicPolyline();
    void legendLayout_data();
    void legendLayout();
    void pagePlan_data();
    void pagePlan();

    void bandPoints_data();
    void bandPoints();
    void stateIndex_data();
    void stateIndex();
    void stateTexts();

    void zoomSteps_data();
    void zoomSteps();
    void fitSizes_data();
    void fitSizes();
    void percentSizes();

    void panWindow_data();
    void panWindow();
    void wheelZoom_data();
    void wheelZoom();
    void wheelGivesUpAfter4096Steps();
    void keyWindow_data();
    void keyWindow();
    void keyZoomPresses();

    void pointer_data();
    void pointer();
};

// The factor c is how many samples go into one group. The division rounds down, which decides the
// borders: 4097 / 2 is 2048 and still fits the screen limit, while 4098 / 2 is 2049 and does not,
// so 4098 samples need c = 3.
void TestChartCore::reductionFactor_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("chartType");
    QTest::addColumn<int>("c");
    QTest::newRow("2048") << 2048 << kScreenPoints << 1 << 1;
    QTest::newRow("2049") << 2049 << kScreenPoints << 1 << 2;
    QTest::newRow("4097") << 4097 << kScreenPoints << 1 << 2;
    QTest::newRow("4098") << 4098 << kScreenPoints << 1 << 3;
    QTest::newRow("full buffer") << kMaxSamples << kScreenPoints << 1 << 128;
    QTest::newRow("print 4096") << 4096 << kPrintPoints << 1 << 1;
    QTest::newRow("print 4097") << 4097 << kPrintPoints << 1 << 2;
    // Chart type 2 takes four times the plain factor: 2049 samples give 2 * 4 = 8, and even 100
    // samples, which would fit unreduced, give 1 * 4 = 4.
    QTest::newRow("spline 2049") << 2049 << kScreenPoints << 2 << 8;
    QTest::newRow("spline 100") << 100 << kScreenPoints << 2 << 4;
    QTest::newRow("type 0 draws splines unscaled") << 2049 << kScreenPoints << 0 << 2;
    QTest::newRow("type 3 draws splines unscaled") << 2049 << kScreenPoints << 3 << 2;
    // With nothing to reduce, or with a count below zero, the factor is still 1, so a caller can
    // divide by it or step by it.
    QTest::newRow("no samples") << 0 << kScreenPoints << 1 << 1;
    QTest::newRow("negative count") << -5 << kScreenPoints << 1 << 1;
}

void TestChartCore::reductionFactor()
{
    QFETCH(int, samples);
    QFETCH(int, limit);
    QFETCH(int, chartType);
    QFETCH(int, c);
    const int got = ::reductionFactor(samples, limit, uint8_t(chartType));
    QCOMPARE(got, c);
    // Type 2 is left out because its fourfold factor is not the smallest that fits: for 2049
    // samples the factor is 8, yet 7 would satisfy the limit as well.
    if (chartType != 2 && samples > 0) {
        // The smallest factor that fits.
        QVERIFY(samples / got <= limit);
        // The test for 1 comes first, as got - 1 would otherwise be a division by zero. Example:
        // 4098 samples give 3; 4098 / 3 = 1366 fits, 4098 / 2 = 2049 does not, so no smaller
        // factor would do.
        QVERIFY(got == 1 || samples / (got - 1) > limit);
    }
}

void TestChartCore::missingSample()
{
    // The inlined test of the hot loops agrees with the record's own test.
    const double values[] = { kMissingValue, kMissingValue + 0.75, kMissingValue - 0.25, -1163005939.0,
        -1163005939.5, -1163005938.9, 1163005939.0, 4294967296.0 + kMissingValue,
        -4294967296.0 - 1163005939.0, 0.0, -0.0, 21.5, 1e19, -1e19, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };
    // The loop asks just whether the two tests agree, for fractions around the marker, values 2^32
    // away from it (which a conversion wrapping at 32 bits could mistake for it), numbers beyond
    // the 64-bit range, infinities and NaN.
    for (double v : values)
        QVERIFY2(isMissingSample(v) == isMissingValue(v), qPrintable(QString::number(v, 'f', 2)));
    // Agreement alone would also hold if both tests were wrong in the same way, so these two lines
    // fix the answer itself. Truncation is toward zero: -1163005939.5 becomes -1163005939 and
    // counts as missing, -1163005938.9 becomes -1163005938 and does not.
    QVERIFY(isMissingSample(-1163005939.5));
    QVERIFY(!isMissingSample(-1163005938.9));
}

// A group that starts at sample w is formed while w + c is still below the sample count, so at
// least one sample stays behind the last group. Ten samples with c = 3 give the groups at 0, 3 and
// 6; nine samples give just 0 and 3, because 6 + 3 is not below 9. A group's time is the mean of
// its samples' times.
void TestChartCore::grouping_data()
{
    QTest::addColumn<Times>("times");
    QTest::addColumn<int>("c");
    QTest::addColumn<qint64>("rangeBegin");
    QTest::addColumn<qint64>("rangeEnd");
    QTest::addColumn<Times>("groupTimes");

    // Values equal the sample index unless a row says otherwise.
    QTest::newRow("c 1: the last sample stays out")
        << secondsMs(10) << 1 << qint64(0) << qint64(9000) << secondsMs(9);
    QTest::newRow("c 3 with a remainder")
        << secondsMs(10) << 3 << qint64(0) << qint64(9000) << Times { 1000, 4000, 7000 };
    QTest::newRow("c 3, exact multiple: the last group stays out")
        << secondsMs(9) << 3 << qint64(0) << qint64(8000) << Times { 1000, 4000 };
    // Grouping starts at the first sample inside the range, not at a multiple of c. With the range
    // from 2500 the first sample taken is the one at 3000, so the groups are (3000, 4000), (5000,
    // 6000) and (7000, 8000), with means 3500, 5500 and 7500.
    QTest::newRow("samples before the range are skipped one by one")
        << secondsMs(10) << 2 << qint64(2500) << qint64(9000) << Times { 3500, 5500, 7500 };
    // The first sample of a group decides whether it belongs to the range. The group starting at
    // 3000 is taken although its last sample, at 5000, lies after the end at 4000; the next one
    // would start at 6000 and is left out.
    QTest::newRow("a group may reach behind the range's end")
        << secondsMs(10) << 3 << qint64(0) << qint64(4000) << Times { 1000, 4000 };
    QTest::newRow("both range bounds belong to it")
        << secondsMs(6) << 1 << qint64(1000) << qint64(3000) << Times { 1000, 2000, 3000 };
    // Integer division drops the fraction: (-3 + -2) / 2 gives -2, not -3, and (-1 + 0) / 2 gives
    // 0. The sample at 5 is the one left behind.
    QTest::newRow("mean time truncates toward zero")
        << Times { -3, -2, -1, 0, 5 } << 2 << qint64(-10) << qint64(10) << Times { -2, 0 };
    QTest::newRow("too few samples for one group")
        << secondsMs(3) << 3 << qint64(0) << qint64(9000) << Times {};
}

void TestChartCore::grouping()
{
    QFETCH(Times, times);
    QFETCH(int, c);
    QFETCH(qint64, rangeBegin);
    QFETCH(qint64, rangeEnd);
    QFETCH(Times, groupTimes);

    const auto line = makeLine(times, {});
    std::unique_ptr<LineData> work(new LineData());
    work->count = 77; // whatever an earlier line left
    // Both state arguments are null here: a line can be reduced without a state log. The stale
    // count set above must be replaced by the call, not added to, as one work buffer serves many
    // lines in turn.
    const int m = reduceLine(*line, c, rangeBegin, rangeEnd, nullptr, *work, nullptr);
    // The group count is compared first. If it differs the slot ends here, so the loop below
    // cannot read past the end of groupTimes.
    QCOMPARE(m, groupTimes.size());
    QCOMPARE(work->count, m);
    for (int j = 0; j < m; ++j)
        QCOMPARE(work->time[j], groupTimes[j]);
}

void TestChartCore::groupStatesAndMissing()
{
    // Six samples, c = 2: groups (0,1), (2,3); (4,5) would take the last sample.
    const auto line = makeLine(secondsMs(6), { 1.0, 3.0, kMissingValue, 4.0, 5.0, 6.0 });
    // The log has one code per sample, at the same index as the line's samples. The count is set
    // by hand and must match the line's.
    std::unique_ptr<StateLog> states(new StateLog());
    states->count = 6;
    const int8_t codes[] = { 0, 12, 5, 3, 11, 11 };
    std::copy(codes, codes + 6, states->code);
    std::unique_ptr<LineData> work(new LineData());
    std::unique_ptr<StateLog> workState(new StateLog());

    // Group 0 has the values 1 and 3 and so the mean 2. Its state is that of sample 0 + 2 / 2 = 1,
    // code 12; group 1 starts at sample 2 and takes the code of sample 3, which is 3. Codes are
    // picked and not averaged, since a mean of two codes would name some unrelated state.
    QCOMPARE(reduceLine(*line, 2, 0, 5000, states.get(), *work, workState.get()), 2);
    QCOMPARE(work->value[0], 2.0);
    QCOMPARE(work->value[1], kMissingValue); // one missing value spoils the group
    QCOMPARE(workState->count, 2);
    QCOMPARE(int(workState->code[0]), 12); // the middle sample w + c / 2
    QCOMPARE(int(workState->code[1]), 3);

    // A value that only truncates to the marker is missing as well.
    line->value[0] = kMissingValue + 0.75;
    // With c = 1 each group is a single sample, so nothing but the missing-value test affects the
    // result. The check below uses isMissingValue and not equality, because it does not matter
    // whether the marker itself or the near value is written.
    reduceLine(*line, 1, 0, 5000, nullptr, *work, nullptr);
    QVERIFY(isMissingValue(work->value[0]));
}

// A gap inside the line leaves out its point, so the neighbours are joined directly. The first and
// the last group keep a point even without a value, placed at 0, so the drawn line still spans the
// whole time range.
void TestChartCore::linePointsAtGaps_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<Points>("points");
    const double m = kMissingValue;
    QTest::newRow("no gap") << Values { 1, 2, 3 } << Points { { 0, 1 }, { 1000, 2 }, { 2000, 3 } };
    QTest::newRow("inner gap is bridged") << Values { 1, m, 3 } << Points { { 0, 1 }, { 2000, 3 } };
    QTest::newRow("gaps at both ends drawn at 0")
        << Values { m, 2, m } << Points { { 0, 0 }, { 1000, 2 }, { 2000, 0 } };
    // Of four missing groups the two inner ones vanish and the two outer ones stay, at 0 and 3000
    // ms.
    QTest::newRow("all missing: two points at 0")
        << Values { m, m, m, m } << Points { { 0, 0 }, { 3000, 0 } };
    // One group is first and last at once, and it must yield one point and not two.
    QTest::newRow("single missing group") << Values { m } << Points { { 0, 0 } };
}

void TestChartCore::linePointsAtGaps()
{
    QFETCH(Values, values);
    QFETCH(Points, points);
    const auto work = makeLine(secondsMs(values.size()), values);
    QCOMPARE(linePoints(*work), points);
}

// The result is a run of indices: the points inside the window plus up to two more on each side,
// cut off at the ends of the list. The outside neighbours keep the curve right where it enters and
// leaves the window.
void TestChartCore::windowPoints_data()
{
    // Ten points at x = 0, 10, ..., 90.
    QTest::addColumn<double>("begin");
    QTest::addColumn<double>("end");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("whole range") << 0.0 << 90.0 << true << 0 << 10;
    QTest::newRow("wider than the points") << -100.0 << 500.0 << true << 0 << 10;
    // The points at 40 and 50, indices 4 and 5, lie inside. Two more on each side make indices 2
    // to 7, so first is 2 and count is 6.
    QTest::newRow("inner window keeps two neighbours a side") << 35.0 << 55.0 << true << 2 << 6;
    // Points exactly on the window's edges count as inside: 30 and 60 are indices 3 and 6, and the
    // two neighbours on each side widen that to 1 to 8.
    QTest::newRow("edges on points") << 30.0 << 60.0 << true << 1 << 8;
    // No point lies inside, but the line still crosses the window between 40 and 50. The two
    // points on each side, indices 3 to 6, are kept so that this stretch can be drawn.
    QTest::newRow("between two points") << 41.0 << 42.0 << true << 3 << 4;
    QTest::newRow("at the start") << 0.0 << 20.0 << true << 0 << 5;
    QTest::newRow("at the end") << 70.0 << 90.0 << true << 5 << 5;
    QTest::newRow("before every point") << -50.0 << -10.0 << true << 0 << 2;
    QTest::newRow("after every point") << 100.0 << 200.0 << true << 8 << 2;
    QTest::newRow("out of time order: all") << 35.0 << 55.0 << false << 0 << 10;
}

void TestChartCore::windowPoints()
{
    QFETCH(double, begin);
    QFETCH(double, end);
    QFETCH(bool, sorted);
    QFETCH(int, first);
    QFETCH(int, count);
    QVector<QPointF> points;
    for (int k = 0; k < 10; ++k)
        points << QPointF(10 * k, k);
    // After the swap, x is 70 at index 2 and 20 at index 7. The points of a window then no longer
    // form one run of indices, so the whole list has to be returned.
    if (!sorted)
        std::swap(points[2], points[7]);
    const PointSpan span = ::windowPoints(points, begin, end);
    QCOMPARE(span.first, first);
    QCOMPARE(span.count, count);
    // An empty list must give a count of 0 and not the index of a neighbour that does not exist.
    // The value of first is left open for that case.
    QVERIFY(::windowPoints({}, begin, end).count == 0);
}

// Here each group keeps its lowest and its highest sample at their own times, where reduceLine
// gives one mean. The grouping is the same: the first sample in the range starts the first group,
// and at least one sample stays behind the last one.
void TestChartCore::peaks_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("c");
    QTest::addColumn<qint64>("rangeBegin");
    QTest::addColumn<Points>("entries"); // (time ms, value)
    const double m = kMissingValue;
    QTest::newRow("each group's extremes in time order")
        << Values { 5, 9, 1, 4, 6, 0, 8, 3, 7, 2 } << 3 << qint64(0)
        << Points { { 1000, 9 }, { 2000, 1 }, { 4000, 6 }, { 5000, 0 }, { 6000, 8 }, { 7000, 3 } };
    // When every value of a group is equal, the lowest and the highest are the same sample, the
    // first one, and it must be entered once. Two entries would put two points at the same time.
    QTest::newRow("constant: one entry per group, at its first sample")
        << Values(10, 5.0) << 3 << qint64(0) << Points { { 0, 5 }, { 3000, 5 }, { 6000, 5 } };
    // The group is 2, 7, 7, 2. Only a strictly lower or higher value replaces an extreme already
    // found, so the entries are the 2 at 0 and the 7 at 1000 and not their later equals.
    QTest::newRow("equal extremes: the first of them")
        << Values { 2, 7, 7, 2, 0 } << 4 << qint64(0) << Points { { 0, 2 }, { 1000, 7 } };
    QTest::newRow("c 1 draws every sample but the last")
        << Values { 3, 1, 2 } << 1 << qint64(0) << Points { { 0, 3 }, { 1000, 1 } };
    // Unlike in reduceLine, one missing value does not spoil the group: (m, 2, m) yields the
    // single entry 2 at 1000. Only a group without any value becomes a gap, at its mean time (3000
    // + 4000 + 5000) / 3 = 4000. The last group gives its minimum first, since the 1 comes before
    // the 9 in time.
    QTest::newRow("missing values are passed over; a group of gaps is one gap at its mean time")
        << Values { m, 2, m, m, m, m, 4, 1, 9, 0 } << 3 << qint64(0)
        << Points { { 1000, 2 }, { 4000, m }, { 7000, 1 }, { 8000, 9 } };
    QTest::newRow("samples before the range are skipped one by one")
        << Values { 99, 0, 1, 5, 3, 2, 8 } << 2 << qint64(2000)
        << Points { { 2000, 1 }, { 3000, 5 }, { 4000, 3 }, { 5000, 2 } };
}

void TestChartCore::peaks()
{
    QFETCH(Values, values);
    QFETCH(int, c);
    QFETCH(qint64, rangeBegin);
    QFETCH(Points, entries);
    const auto line = makeLine(secondsMs(values.size()), values);
    std::unique_ptr<LineData> work(new LineData());
    // The range's end lies far behind the last sample, so what ends the walk in these rows is the
    // number of samples.
    const int m = reduceLinePeaks(*line, c, rangeBegin, 1000000, nullptr, *work, nullptr);
    QCOMPARE(work->count, m);
    Points got;
    for (int j = 0; j < m; ++j)
        got << QPointF(work->time[j], work->value[j]);
    QCOMPARE(got, entries);
}

void TestChartCore::peakStatesAndCapacity()
{
    // States come from the samples taken, so the band changes where they do.
    const auto line = makeLine(secondsMs(7), { 1, 8, 3, 0, 5, 6, 0 });
    std::unique_ptr<StateLog> states(new StateLog());
    states->count = 7;
    const int8_t codes[] = { 0, 12, 5, 3, 11, 11, 0 };
    std::copy(codes, codes + 7, states->code);
    std::unique_ptr<LineData> work(new LineData());
    std::unique_ptr<StateLog> workState(new StateLog());
    // The groups are (1, 8, 3) and (0, 5, 6). Their extremes are samples 0, 1, 3 and 5, whose
    // codes are 0, 12, 3 and 11. Taking the middle sample's state, as reduceLine does, would put a
    // change of state at the wrong entry.
    QCOMPARE(reduceLinePeaks(*line, 3, 0, 9000, states.get(), *work, workState.get()), 4);
    QCOMPARE(workState->count, 4);
    QCOMPARE(QVector<int>({ workState->code[0], workState->code[1], workState->code[2], workState->code[3] }),
        QVector<int>({ 0, 12, 3, 11 }));

    // A full buffer of alternating extremes with the smallest group (c 2): two
    // entries per group still fit the work buffer.
    std::unique_ptr<LineData> full(new LineData());
    full->count = kMaxSamples;
    // The values run 0, 1, 1, 0 and repeat, so each pair of samples holds two different values and
    // yields two entries. This is the most that the peak reduction can write.
    for (int k = 0; k < kMaxSamples; ++k) {
        full->time[k] = k;
        full->value[k] = (k % 4 == 1 || k % 4 == 2) ? 1.0 : 0.0;
    }
    // With c = 2 and an even count, the last pair stays out, which leaves kMaxSamples / 2 - 1
    // groups of two entries each, or kMaxSamples - 2 in all. The work buffer still holds the four
    // entries from above; they must be overwritten.
    const int m = reduceLinePeaks(*full, 2, 0, kMaxSamples, nullptr, *work, nullptr);
    QCOMPARE(m, kMaxSamples - 2);
}

// Local time of Europe/Berlin, as the tests run.
static qint64 local(int y, int mo, int d, int h, int mi = 0)
{
    // A QDateTime built from a date and a time alone is in the zone of the process. The
    // clock-change rows and the label in stateTexts expect Berlin's rules and do not hold in
    // another zone.
    return QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch();
}

// Seven pixels a character: "00:00" is 35 wide, the gap ("00") 14.
static double sevenPerChar(const QString &text)
{
    // The width function is handed to timeTicks, which therefore needs no font. A fixed width
    // makes the expected steps the same on every machine: "00:00" plus the gap takes 35 + 14 = 49
    // pixels.
    return 7.0 * text.size();
}

// The labels of ticks, the date (if any) after a slash: "23:00 00:00/15.10.2024".
static QString tickTexts(const TimeTicks &t)
{
    QStringList out;
    // The slash appears just where a tick has a date, so one string comparison checks the labels,
    // which ticks are dated, and their order.
    for (const TimeTick &tick : t.ticks)
        out << (tick.date.isEmpty() ? tick.label : tick.label + QLatin1Char('/') + tick.date);
    return out.join(QLatin1Char(' '));
}

void TestChartCore::timeTicks_data()
{
    QTest::addColumn<qint64>("begin");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("texts"); // all of them, or the first few followed by "..."
    const qint64 t = local(2024, 10, 14, 6); // a Monday
    const qint64 s = kSecondMs, min = kMinuteMs, h = kHourMs, d = kDayMs;
    QTest::newRow("1 s") << t << t + s << 1000.0 << "1 s"
                         << "06:00:00/14.10.2024 06:00:01";
    // The window starts 300 ms after a full second, so the first tick is the next one, 06:00:01.
    // Ticks sit on round clock times and not on the window's edge.
    QTest::newRow("10 s") << t + 300 << t + 10 * s + 300 << 1000.0 << "1 s"
                          << "06:00:01/14.10.2024 06:00:02 ...";
    QTest::newRow("30 s") << t << t + 30 * s << 1000.0 << "5 s"
                          << "06:00:00/14.10.2024 06:00:05 06:00:10 ...";
    QTest::newRow("5 min") << t + 7 * s << t + 5 * min + 7 * s << 1000.0 << "30 s"
                           << "06:00:30/14.10.2024 06:01:00 ...";
    QTest::newRow("10 min") << t << t + 10 * min << 1000.0 << "1 min"
                            << "06:00/14.10.2024 06:01 06:02 ...";
    QTest::newRow("1 h") << t + 3 * min << t + h + 3 * min << 1000.0 << "5 min"
                         << "06:05/14.10.2024 06:10 ...";
    // The step is the smallest that leaves room for the labels. A label needs 49 pixels; over six
    // hours a step of 15 minutes would leave 1000 / 24 = 41.7, while 20 minutes leaves 1000 / 18 =
    // 55.6.
    QTest::newRow("6 h") << t << t + 6 * h << 1000.0 << "20 min"
                         << "06:00/14.10.2024 06:20 06:40 ...";
    QTest::newRow("a day, over midnight: the date where it changes")
        << t + 13 * h << t + 37 * h << 1000.0 << "2 h"
        << "20:00/14.10.2024 22:00 00:00/15.10.2024 02:00 04:00 06:00 08:00 10:00 12:00 14:00 16:00 18:00";
    // The first date would touch the next one, after midnight: that one moves right.
    QTest::newRow("a week") << t << t + 7 * d << 1000.0 << "12 h"
                            << "12:00/14.10.2024 00:00/15.10.2024 12:00 00:00/16.10.2024 ...";
    // The same week at 600 pixels: a 12 h step would leave 600 / 14 = 42.9 pixels, under the 49 a
    // clock label needs, so the step becomes a day. The day then moves into the label, and the
    // second line carries the year.
    QTest::newRow("a week, narrow: days") << t << t + 7 * d << 600.0 << "1 d"
                                          << "15.10./2024 16.10. 17.10. 18.10. 19.10. 20.10. 21.10.";
    QTest::newRow("30 days") << t << t + 30 * d << 1000.0 << "2 d"
                             << "16.10./2024 18.10. 20.10. ...";
    // Steps of seven days are counted from Mondays and not from the window's start. The window
    // begins on Monday the 14th at 06:00, after that day's midnight, so the first tick is the
    // 21st.
    QTest::newRow("90 days: Mondays") << t << t + 90 * d << 1000.0 << "7 d"
                                      << "21.10./2024 28.10. 04.11. ...";
    // From months upwards the label holds the year itself, so these ticks have no date. The window
    // begins in mid October, which makes 1 November the first tick.
    QTest::newRow("a year: months, no date line") << t << t + 365 * d << 1000.0 << "1 mo"
                                                  << "11.2024 12.2024 01.2025 02.2025 ...";
    QTest::newRow("10 years") << t << t + 3652 * d << 1000.0 << "1 y"
                              << "2025 2026 2027 ...";
    // The first tick's date would touch the one after midnight: the later one makes way.
    QTest::newRow("the first date stays, the next moves right")
        << local(2024, 10, 14, 23, 30) << local(2024, 10, 15, 1, 30) << 400.0 << "15 min"
        << "23:30/14.10.2024 23:45 00:00/15.10.2024 00:15 ...";
    // A date is 70 pixels wide, so the first one, at x = 0, is pushed right until its centre is at
    // 35. The next centre may not come before 35 + 70 + 28 = 133. In the row above midnight lies
    // at x = 100, and a shift of 33 still fits within half a date's width; here it lies at 50 and
    // would need a shift of 83, so the date is dropped.
    QTest::newRow("the first date stays, the next has no room")
        << local(2024, 10, 14, 23, 45) << local(2024, 10, 15, 1, 45) << 400.0 << "15 min"
        << "23:45/14.10.2024 00:00 00:15 00:30 ...";
    QTest::newRow("a day from 20:10: the first tick, at 22:00, dated")
        << local(2024, 10, 14, 20, 10) << local(2024, 10, 15, 20, 10) << 1000.0 << "2 h"
        << "22:00/14.10.2024 00:00/15.10.2024 02:00 04:00 ...";
    // Both clock-change nights of 2024: the ticks are real instants, the labels the clock's.
    QTest::newRow("clocks forward: 02:00 never comes")
        << local(2024, 3, 31, 0) << local(2024, 3, 31, 6) << 300.0 << "1 h"
        << "00:00/31.03.2024 01:00 03:00 04:00 05:00 06:00";
    // From 00:00 to 06:00 seven real hours pass in this night, so 420 pixels give 60 per hour. In
    // the spring night above it is five hours in 300 pixels, the same 60. Ticks set by clock time
    // instead of by instants would be unevenly spaced.
    QTest::newRow("clocks back: 02:00 twice")
        << local(2024, 10, 27, 0) << local(2024, 10, 27, 6) << 420.0 << "1 h"
        << "00:00/27.10.2024 01:00 02:00 02:00 03:00 04:00 05:00 06:00";
    // Seven hours in 210 pixels leave 30 per hour. The second 02:00 comes one hour after the
    // first, 30 pixels on, which is less than the 49 that a label needs.
    QTest::newRow("clocks back, 2 h: the second 02:00 left out")
        << local(2024, 10, 27, 0) << local(2024, 10, 27, 6) << 210.0 << "2 h"
        << "00:00/27.10.2024 02:00 04:00 06:00";
    QTest::newRow("clocks back, 30 min")
        << local(2024, 10, 27, 1) << local(2024, 10, 27, 4) << 500.0 << "30 min"
        << "01:00/27.10.2024 01:30 02:00 02:30 02:00 02:30 03:00 03:30 04:00";
    // One of these days has 23 hours. Adding 24 hours at a time from 28 March would land on 01:00
    // from 1 April on, so each midnight has to be found by the calendar.
    QTest::newRow("days over the clock change: local midnights")
        << local(2024, 3, 28, 0) << local(2024, 4, 2, 0) << 500.0 << "1 d"
        << "28.03./2024 29.03. 30.03. 31.03. 01.04. 02.04.";
    // A window without length, one that is turned round and a plot without width all give no
    // ticks. The step column of these three rows is a filler that timeTicks() below does not
    // compare.
    QTest::newRow("empty window") << t << t << 1000.0 << "1 s"
                                  << "";
    QTest::newRow("reversed window") << t << t - h << 1000.0 << "1 s"
                                     << "";
    QTest::newRow("no width") << t << t + h << 0.0 << "1 s"
                              << "";
}

void TestChartCore::timeTicks()
{
    QFETCH(qint64, begin);
    QFETCH(qint64, end);
    QFETCH(double, width);
    QFETCH(QString, step);
    QFETCH(QString, texts);
    const TimeTicks got = ::timeTicks(begin, end, width, sevenPerChar);
    if (!got.ticks.isEmpty())
        QCOMPARE(got.step.text(), step);
    const QString all = tickTexts(got);
    // Chopping three characters removes the dots but keeps the blank before them, so the last
    // label listed must be complete: "06:02 " does not match a text that goes on with "06:02/".
    if (texts.endsWith(QLatin1String(" ...")))
        QVERIFY2(all.startsWith(texts.chopped(3)), qPrintable(all));
    else
        QCOMPARE(all, texts);

    // Round instants in order, inside the window, at their places; no two
    // labels or dates closer than the gap; each label near its tick.
    const double gap = sevenPerChar(QStringLiteral("00"));
    const double pxPerMs = width / double(end - begin);
    const TimeTick *lastDated = nullptr;
    // The comparison relies on the units being ordered from fine to coarse. Up to days the first
    // tick must carry a date, since without it the labels would not say which day or year is
    // shown.
    if (!got.ticks.isEmpty() && got.step.unit <= TimeStep::Day)
        QVERIFY(!got.ticks.first().date.isEmpty());
    for (int i = 0; i < got.ticks.size(); ++i) {
        const TimeTick &k = got.ticks[i];
        QVERIFY(k.ms >= begin && k.ms <= end);
        QCOMPARE(k.x, double(k.ms - begin) * pxPerMs);
        const double w = sevenPerChar(k.label);
        // Labels stay centred on their ticks, and just the dates may move sideways. A label at the
        // plot's edge may therefore stick out, while a date has to lie within the width.
        QCOMPARE(k.labelX, k.x);
        if (!k.date.isEmpty()) {
            const double dw = sevenPerChar(k.date);
            QVERIFY(k.dateX - dw / 2 >= 0 && k.dateX + dw / 2 <= width);
            // A shifted date must still reach over its own tick: its centre may be off by no more
            // than half its width.
            QVERIFY(qAbs(k.dateX - k.x) <= dw / 2);
        }
        // With a step in seconds, the second must be a multiple of the step, so a 5 s step allows
        // 0, 5, 10 and so on. For minutes and hours the divisor 60 leaves a second as it is, so it
        // must be 0.
        if (got.step.unit <= TimeStep::Hour)
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(k.ms).time().second()
                    % (got.step.unit == TimeStep::Second ? got.step.count : 60),
                0);
        if (i > 0) {
            const TimeTick &p = got.ticks[i - 1];
            QVERIFY(k.ms > p.ms);
            // The centres of two labels must be at least half of both widths plus the gap apart.
            // For two labels like "06:00" this is (35 + 35) / 2 + 14 = 49 pixels.
            QVERIFY(k.labelX - p.labelX >= (w + sevenPerChar(p.label)) / 2 + gap);
        }
        if (!k.date.isEmpty()) {
            // Dates are compared with the last dated tick, which may lie many ticks back, and must
            // keep twice the gap: two full dates need (70 + 70) / 2 + 28 = 98 pixels between their
            // centres.
            if (lastDated)
                QVERIFY(k.dateX - lastDated->dateX
                    >= (sevenPerChar(k.date) + sevenPerChar(lastDated->date)) / 2 + 2 * gap);
            lastDated = &k;
        }
    }
}

// Windows from a second to twenty years at common widths: the step grows with
// the window, and every step leaves room for the labels.
void TestChartCore::timeTicksEveryWindow()
{
    // The start lies 1 h 43 min before the clocks go back, so all windows longer than that cross
    // the change. It also lies on no round quarter hour, so a first tick cannot simply coincide
    // with the window's start.
    const qint64 t = local(2024, 10, 27, 1, 17);
    for (double width : { 300.0, 700.0, 1300.0, 2700.0 }) {
        // The smallest step seen is tracked separately for each width, because a wider plot may go
        // back to a finer step for the same window.
        qint64 lastStep = 0;
        for (qint64 length = kSecondMs; length < 20 * 365 * kDayMs; length = length * 5 / 4 + 1) {
            const TimeTicks got = ::timeTicks(t, t + length, width, sevenPerChar);
            const QByteArray where = QByteArray::number(width) + " px, " + QByteArray::number(length) + " ms";
            // Windows below two seconds may come out without a tick; from there on at least one is
            // required. The next check bounds the number from above: 28 pixels is the width of a
            // four-character label such as "2025", so more ticks than this could not have room.
            QVERIFY2(got.ticks.size() >= 1 || length < 2 * kSecondMs, where);
            QVERIFY2(got.ticks.size() <= width / 28 + 1, where);
            QVERIFY2(got.step.shortestMs() >= lastStep, where);
            lastStep = got.step.shortestMs();
        }
    }
    // A corrupt record's window gives a bounded answer, not a hang.
    const TimeTicks wide = ::timeTicks(
        std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 1000, sevenPerChar);
    QVERIFY(wide.ticks.size() < 100);
}

// A span runs from e up to but not including d: e is the first sample not before begin, d is one
// past the last sample not after end. For 2500 to 4500 the samples at 3000 and 4000 count, indices
// 2 and 3, so the span is { 2, 4 }. An empty span has e equal to d.
void TestChartCore::legendSpan_data()
{
    QTest::addColumn<qint64>("begin");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<LegendSpan>("span");
    // Samples at 1000 .. 5000 ms; both ends of the window belong to it.
    QTest::newRow("on the samples: both count") << qint64(1000) << qint64(3000) << LegendSpan { 0, 3 };
    QTest::newRow("between samples: none outside") << qint64(2500) << qint64(4500) << LegendSpan { 2, 4 };
    QTest::newRow("ends after the last: it counts") << qint64(1500) << qint64(9000) << LegendSpan { 1, 5 };
    QTest::newRow("one sample") << qint64(3000) << qint64(3000) << LegendSpan { 2, 3 };
    QTest::newRow("between two samples: empty") << qint64(3001) << qint64(3999) << LegendSpan { 3, 3 };
    QTest::newRow("wholly before the first sample") << qint64(0) << qint64(999) << LegendSpan { 0, 0 };
    QTest::newRow("wholly after the last sample") << qint64(5001) << qint64(9000) << LegendSpan { 5, 5 };
    // Samples from 4000 on start at index 3, while those up to 2000 end before index 2. The end is
    // raised to the start, as a span with d below e would give a negative number of samples.
    QTest::newRow("turned round: empty") << qint64(4000) << qint64(2000) << LegendSpan { 3, 3 };
}

void TestChartCore::legendSpan()
{
    QFETCH(qint64, begin);
    QFETCH(qint64, end);
    QFETCH(LegendSpan, span);
    const auto line = makeLine(secondsMs(5, 1), {});
    const LegendSpan got = ::legendSpan(*line, begin, end);
    QCOMPARE(got.e, span.e);
    QCOMPARE(got.d, span.d);
}

// A document's data with three lines of four samples at 1000 .. 4000 ms.
struct LegendFixture {
    // The constructor reads four values from each list, so no list may be shorter. It leaves the
    // line flags alone: lines are shown unless a test clears kLineShown, as legendNames does for
    // its hidden line.
    ChartData data;
    LegendFixture(const Values &a, const Values &b, const Values &c)
    {
        data.setup.lineCount = 3;
        const Values *v[] = { &a, &b, &c };
        const char *names[] = { "Temp In", "Hum In", "Temp Out" };
        // The literal is split after the escape because \x takes in every hex digit that follows:
        // written in one piece, the C would become part of the character code.
        const char *units[] = { "\xb0"
                                "C",
            "%",
            "\xb0"
            "C" };
        for (int i = 0; i < 3; ++i) {
            LineData &l = *data.lineData[i];
            l.count = 4;
            for (int k = 0; k < 4; ++k) {
                l.time[k] = (k + 1) * 1000;
                l.value[k] = (*v[i])[k];
            }
            std::strcpy(data.setup.lineName[i], names[i]);
            std::strcpy(data.setup.lineUnit[i], units[i]); // Latin-1 degree sign
        }
    }
};

// The window [1000, 3000] covers indices 0 .. 2; the sample at 4000 lies
// after it. A line with no value in the window gets its bare name, and the
// words of the figures (min, mean, max) move on to the next line that has some.
void TestChartCore::legendNames_data()
{
    QTest::addColumn<Values>("a");
    QTest::addColumn<Values>("b");
    QTest::addColumn<Values>("c");
    QTest::addColumn<qint64>("begin");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<int>("hidden"); // a line not shown, or -1
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QStringList>("names"); // the first names
    QTest::addColumn<int>("count");

    // The fourth value, 99, lies at 4000 ms, outside the windows used with these lists. If the
    // span were one sample too long, it would show up as a maximum of 99.00.
    const Values plain[3] = { { 1, 2, 3, 99 }, { 10, 20, 30, 99 }, { -1, -2, -3, 99 } };
    const double m = kMissingValue;
    const Values gaps[3] = { { m, m, m, 5 }, { 0.126, 1.0 / 3, m, 7 }, { 1e6, 1e6, 1e6, 0 } };
    const QStringList bare { "Temp In", "Hum In", "Temp Out" };
    // The lambda takes the three lists as one array, so that a row can name plain or gaps, and
    // spreads them over the columns a, b and c.
    auto row = [](const char *name, const Values(&v)[3], qint64 begin, qint64 end, int hidden, int lineCount,
                   const QStringList &names, int count) {
        QTest::newRow(name) << v[0] << v[1] << v[2] << begin << end << hidden << lineCount << names << count;
    };

    row("three lines", plain, 1000, 3000, -1, 3,
        { QString::fromUtf8("Temp In (min 1.00 / \u2300 2.00 / max 3.00 \u00b0C)"),
            QStringLiteral("Hum In (10.00 / 20.00 / 30.00 %)"),
            QString::fromUtf8("Temp Out (-3.00 / -2.00 / -1.00 \u00b0C)") },
        3);
    // A hidden line has no series and so no name.
    row("first line hidden", plain, 1000, 3000, 0, 3,
        { QStringLiteral("Hum In (min 10.00 / \u2300 20.00 / max 30.00 %)"),
            QString::fromUtf8("Temp Out (-3.00 / -2.00 / -1.00 \u00b0C)") },
        2);
    // The first line's only value, 5, lies at 4000 and so after the window. The second has 0.126
    // and 1/3: they are rounded to 0.13 and 0.33, and their mean 0.2297 to 0.23, taken from the
    // full values and not the rounded ones. A million is written out without an exponent.
    row("no value of the first line", gaps, 1000, 3999, -1, 3,
        { QStringLiteral("Temp In"), QStringLiteral("Hum In (min 0.13 / \u2300 0.23 / max 0.33 %)"),
            QString::fromUtf8("Temp Out (1000000.00 / 1000000.00 / 1000000.00 \u00b0C)") },
        3);
    // A window without samples gives every line its bare name.
    row("window after the samples", gaps, 8000, 9000, -1, 3, bare, 3);
    row("window before the samples", gaps, 0, 999, -1, 3, bare, 3);
    row("window between two samples", gaps, 2001, 2999, -1, 3, bare, 3);
    // A corrupt line count never reads past the sixteen lines.
    row("corrupt line count", gaps, 1000, 3999, -1, 1000, {}, kLineCount);
}

void TestChartCore::legendNames()
{
    QFETCH(Values, a);
    QFETCH(Values, b);
    QFETCH(Values, c);
    QFETCH(qint64, begin);
    QFETCH(qint64, end);
    QFETCH(int, hidden);
    QFETCH(int, lineCount);
    QFETCH(QStringList, names);
    QFETCH(int, count);

    LegendFixture f(a, b, c);
    // A hidden value of -1 means that no line is hidden and must not be used as an index.
    if (hidden >= 0)
        f.data.setup.lineFlags[hidden] &= ~kLineShown;
    f.data.setup.lineCount = lineCount;
    const QStringList got = ::legendNames(f.data, begin, end);
    QCOMPARE(got.size(), count);
    QCOMPARE(got.mid(0, names.size()), names);
}

// Windows on, between, before and after irregular sample times: the figures
// are those of the samples with begin <= t <= end, found by a plain scan.
void TestChartCore::legendFiguresOfTheWindow()
{
    const double m = kMissingValue;
    const Times times { 1000, 1500, 4000, 4001, 9000, 9500, 12000, 20000 };
    const Values values { 3.5, -1, m, 7.25, 2, m, 11, 4 };
    const auto line = makeLine(times, values);
    // Each sample's time appears here or has neighbours a millisecond off, so a comparison with <
    // in place of <= at either end would take in or lose a sample. The loops also form pairs with
    // begin after end, for which the scan finds nothing and the figures must be invalid.
    const qint64 edges[] = { 0, 999, 1000, 1001, 1500, 3999, 4000, 4001, 8999, 9000, 9500, 9501, 12000, 19999,
        20000, 20001, 30000 };
    for (qint64 begin : edges) {
        for (qint64 end : edges) {
            double lo = 1e300, hi = -1e300, sum = 0;
            int n = 0;
            for (int k = 0; k < times.size(); ++k) {
                if (times[k] < begin || times[k] > end || values[k] == m)
                    continue;
                lo = qMin(lo, values[k]);
                hi = qMax(hi, values[k]);
                sum += values[k];
                ++n;
            }
            const LineStats st = lineStats(*line, ::legendSpan(*line, begin, end));
            const QByteArray where = QByteArray::number(begin) + ".." + QByteArray::number(end);
            QVERIFY2(st.valid == (n > 0), where);
            // Exact equality is possible because the values are multiples of a quarter and few in
            // number: their sums have no rounding error, whatever the order of adding.
            if (st.valid)
                QVERIFY2(st.min == lo && st.max == hi && st.avg == sum / n, where);
        }
    }
}

// Windows of every length up to a few groups of four, with the marker, values
// too large for the quick test and a NaN at changing places: the figures are
// those of a plain scan.
void TestChartCore::lineStatsOverLongWindows()
{
    const double m = kMissingValue;
    Values values;
    // The remainders jump up and down, so the lowest and highest values change places as the
    // window moves. The marker is then put in singly and as a neighbouring pair at 22 and 23, so
    // it falls at different positions within a group of four.
    for (int k = 0; k < 41; ++k)
        values << (k * 37 % 23) - 11.5;
    values[5] = m;
    values[12] = 2e9; // a real value beyond the quick test's bound
    values[13] = -3e9;
    values[22] = m;
    values[23] = m;
    values[30] = m;
    const auto line = makeLine(secondsMs(values.size()), values);
    // Nine starts and all ends from there on cover each alignment to a group of four and each
    // remainder at the end, as well as the empty window, where d equals e.
    for (int e = 0; e < 9; ++e) {
        for (int d = e; d <= values.size(); ++d) {
            double lo = 1e300, hi = -1e300, sum = 0;
            int n = 0;
            for (int k = e; k < d; ++k) {
                if (values[k] == m)
                    continue;
                lo = qMin(lo, values[k]);
                hi = qMax(hi, values[k]);
                sum += values[k];
                ++n;
            }
            const LineStats st = lineStats(*line, LegendSpan { e, d });
            const QByteArray where = QByteArray::number(e) + ".." + QByteArray::number(d);
            QVERIFY2(st.valid == (n > 0), where);
            if (!st.valid)
                continue;
            QVERIFY2(st.min == lo && st.max == hi, where);
            // The mean may differ slightly, since summing in groups adds the numbers in another
            // order than the scan and rounds differently. The minimum and the maximum are picked
            // and not computed, so they must match exactly.
            QVERIFY2(qAbs(st.avg - sum / n) <= 1e-6 * qMax(1.0, qAbs(sum / n)), where);
        }
    }
    // A NaN is a value like any other that is not the marker.
    values[2] = std::numeric_limits<double>::quiet_NaN();
    const auto withNan = makeLine(secondsMs(values.size()), values);
    // The NaN must reach the mean. If it were passed over like the marker, the mean of the first
    // eight samples would be an ordinary number.
    QVERIFY(std::isnan(lineStats(*withNan, LegendSpan { 0, 8 }).avg));
}


// Whole blocks of a window come from the cache: the figures are those without
// it to the last bit, for windows on and off the blocks' edges.
void TestChartCore::legendCacheGivesTheSameFigures()
{
    constexpr int B = LegendCache::kBlock;
    Values values;
    // Twelve whole blocks and a rest of 37 samples, so that the last part of the line fills no
    // block. The values are not round, which makes any change in the order of summing show up in
    // the last bits.
    for (int k = 0; k < 12 * B + 37; ++k)
        values << std::sin(k * 0.37) * 1000 + k * 1e-3;
    // The markers sit inside the first block, on the first sample of the second, on the last
    // sample of the fifth and in the middle of another, so that gaps at a block's edges are
    // covered.
    for (int k : { 3, B, 5 * B - 1, 7 * B + 100 })
        values[k] = kMissingValue;
    for (int k = 9 * B; k < 10 * B; ++k) // a block without any value
        values[k] = kMissingValue;
    auto line = makeLine(secondsMs(values.size()), values);
    auto cache = std::make_unique<LegendCache>();
    const int n = values.size();
    // The list mixes exact blocks, spans reaching a sample beyond a block on either side, and { 3,
    // B + 2 }, which contains no whole block. The full span comes first and again at the end, when
    // other spans have used the same cache in between.
    const QVector<LegendSpan> spans { { 0, n }, { 1, n - 1 }, { B, 2 * B }, { B - 1, 2 * B + 1 }, { 3, B + 2 },
        { 9 * B, 10 * B }, { 9 * B - 5, 10 * B + 5 }, { 2 * B + 7, 11 * B + 3 }, { 0, n } };
    // Comparing the bytes is stricter than ==: it tells 0.0 from -0.0 and accepts equal NaNs. The
    // three figures are compared even when both results are invalid, so these must be filled alike
    // too.
    auto same = [](const LineStats &a, const LineStats &b) {
        return a.valid == b.valid && std::memcmp(&a.min, &b.min, sizeof a.min) == 0
            && std::memcmp(&a.avg, &b.avg, sizeof a.avg) == 0 && std::memcmp(&a.max, &b.max, sizeof a.max) == 0;
    };
    for (const LegendSpan &span : spans) {
        // The call without a cache has to form its sums in the same block order as the one with
        // it. Floating-point sums depend on the order, so a plain running total here would differ
        // in the last bits.
        const LineStats plain = lineStats(*line, span);
        const QByteArray where = QByteArray::number(span.e) + ".." + QByteArray::number(span.d);
        QVERIFY2(same(lineStats(*line, span, cache.get(), 2), plain), where); // filled here, or read
        QVERIFY2(same(lineStats(*line, span, cache.get(), 2), plain), where);
    }
    // Every sample of this block is missing, so the cached block must be remembered as having no
    // value and must not yield leftover figures.
    QVERIFY(!lineStats(*line, { 9 * B, 10 * B }, cache.get(), 2).valid);

    // New samples: once cleared, the cache gives their figures.
    for (int k = 0; k < n; ++k)
        line->value[k] = 7;
    // The samples were changed in place, behind the cache's back. Clearing must come after that
    // change and before the next lookup, or figures kept for the earlier values could still be
    // used.
    cache->clear();
    const LineStats st = lineStats(*line, { 0, n }, cache.get(), 2);
    QVERIFY(st.valid);
    QCOMPARE(st.min, 7.0);
    QCOMPARE(st.max, 7.0);
    QCOMPARE(st.avg, 7.0);
}

// The ink column sums the alpha over the image. A line one pixel wide covers one pixel per column
// when flat and one per row when steep, so from x = 2 to 12 it comes to 10 * 255, however the
// coverage is split between neighbouring pixels.
void TestChartCore::thinPolyline_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<QPoint>("full"); // a pixel the line covers whole
    QTest::addColumn<QPoint>("empty"); // a pixel it leaves alone
    QTest::addColumn<int>("ink"); // the line's coverage in all, 255 per pixel
    QTest::newRow("flat on a pixel row's centre")
        << QVector<QPointF> { { 2, 10.5 }, { 12, 10.5 } } << QPoint(5, 10) << QPoint(5, 11) << 10 * 255;
    // At y = 10 the line lies on the border of rows 9 and 10 and covers each by half. The sum is
    // the same as in the row above, but no pixel is full, hence the (-1, -1), which skips that
    // check.
    QTest::newRow("flat between two rows: halves") << QVector<QPointF> { { 2, 10 }, { 12, 10 } } << QPoint(-1, -1)
                                                  << QPoint(5, 11) << 10 * 255;
    QTest::newRow("upright on a column's centre")
        << QVector<QPointF> { { 7.5, 3 }, { 7.5, 15 } } << QPoint(7, 9) << QPoint(8, 9) << 12 * 255;
    // From y = 2 to 18 there are 16 rows. If the row at the joint were drawn by both segments,
    // about 255 too much would be counted, far more than the tolerance allows.
    QTest::newRow("steep, bent: the joint's row drawn once")
        << QVector<QPointF> { { 2.5, 2 }, { 3.5, 10 }, { 2.5, 18 } } << QPoint(-1, -1) << QPoint(10, 10) << 16 * 255;
    Points wavy; // a quarter pixel apart, each step shorter than a pixel both ways
    // Each segment is shorter than a pixel. Leaving out such segments, or rounding each one by
    // itself, would lose columns, whereas the ink must add up to the ten columns from 2 to 12.
    for (int k = 0; k <= 40; ++k)
        wavy << QPointF(2 + k * 0.25, k % 2 ? 10.9 : 10.6);
    QTest::newRow("dense and wavy: every column drawn") << wavy << QPoint(-1, -1) << QPoint(5, 5) << 10 * 255;
    // Only the 20 columns of the image may be drawn, which gives 20 * 255. The segment has to be
    // clipped before it is walked, or the loop would run over 2e12 columns.
    QTest::newRow("far outside on both sides")
        << QVector<QPointF> { { -1e12, 10.5 }, { 1e12, 10.5 } } << QPoint(0, 10) << QPoint(0, 9) << 20 * 255;
    QTest::newRow("wholly outside") << QVector<QPointF> { { -50, -50 }, { -10, 30 }, { 1e300, 1e300 } }
                                    << QPoint(-1, -1) << QPoint(0, 0) << 0;
    // Each of the two segments has an end that is infinite or not a number, so neither can be
    // drawn and the image stays empty.
    QTest::newRow("not finite") << QVector<QPointF> { { qInf(), 3 }, { 5, qQNaN() }, { 1, 1 } } << QPoint(-1, -1)
                                << QPoint(0, 0) << 0;
}

void TestChartCore::thinPolyline()
{
    QFETCH(Points, points);
    QFETCH(QPoint, full);
    QFETCH(QPoint, empty);
    QFETCH(int, ink);
    QImage layer(20, 20, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    drawThinPolyline(layer, points.constData(), points.size(), qRgb(0, 0, 255));
    int sum = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const QRgb p = layer.pixel(x, y);
            sum += qAlpha(p);
            // For this format QImage::pixel returns the stored, premultiplied value. With pure
            // blue as the colour, the blue part therefore equals the alpha, and red stays 0.
            QCOMPARE(qBlue(p), qAlpha(p)); // the colour, premultiplied
            QCOMPARE(qRed(p), 0);
        }
    // The allowance is 60 in all, three levels for each of the 20 columns or rows, for the
    // rounding of coverage to whole levels. It is well below 255, so one missing or doubled pixel
    // is still found.
    QVERIFY2(qAbs(sum - ink) <= 3 * 20, qPrintable(QString::number(sum)));
    if (full.x() >= 0)
        QCOMPARE(qAlpha(layer.pixel(full)), 255);
    QCOMPARE(qAlpha(layer.pixel(empty)), 0);

    // Over what is there: an opaque background keeps opaque, blended towards the colour.
    QImage white(20, 20, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    drawThinPolyline(white, points.constData(), points.size(), qRgb(0, 0, 255));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            QCOMPARE(qAlpha(white.pixel(x, y)), 255);
    if (full.x() >= 0)
        QCOMPARE(white.pixel(full), qRgb(0, 0, 255));
}

void TestChartCore::splineControls_data()
{
    QTest::addColumn<Points>("points");
    QTest::newRow("two points") << Points { { 0, 0 }, { 3, 6 } };
    QTest::newRow("three points") << Points { { 0, 0 }, { 1, 5 }, { 2, -1 } };
    // The steps in x grow steadily: 1.5 from the first point to the second, then 2.5, 3.5 and so
    // on. Control points computed as if the spacing were even would fail the checks.
    Points uneven;
    for (int k = 0; k < 50; ++k)
        uneven << QPointF(k * k * 0.5 + k, 100 * std::sin(k * 1.9));
    QTest::newRow("uneven times, a zigzag") << uneven;
    // Near 1.6e12 neighbouring doubles are about 0.0002 apart, so x has few digits left for the
    // differences the spline is built from.
    Points times; // milliseconds of a real date, a minute apart
    for (int k = 0; k < 30; ++k)
        times << QPointF(1.6e12 + k * 60000.0, k % 3 ? 20.5 : -3);
    QTest::newRow("times of today") << times;
}

// The curve through the points whose slope and bend carry on through every
// point and which is straight at both ends (the natural cubic spline).
void TestChartCore::splineControls()
{
    QFETCH(Points, points);
    const Points c = ::splineControls(points);
    const int n = points.size() - 1;
    // Piece k runs from points[k] to points[k + 1] and has the control points c[2k] and c[2k + 1],
    // so n pieces have 2n of them. The index sums in the lambdas below depend on this order.
    QCOMPARE(c.size(), 2 * n);
    // The tolerance grows with the size of the data, measured from the first point. Measured from
    // zero, times of 1.6e12 would allow an error of 1600 ms; measured this way, the 29 minutes of
    // that row allow about 0.0017 ms.
    double scale = 1;
    for (const QPointF &p : points)
        scale = std::fmax(scale, std::fmax(std::fabs(p.y()), std::fabs(p.x() - points[0].x())));
    auto same = [&](const QPointF &a, const QPointF &b) {
        return std::fabs(a.x() - b.x()) <= 1e-9 * scale && std::fabs(a.y() - b.y()) <= 1e-9 * scale;
    };
    // The bend (second derivative / 6) of piece k at its start and at its end.
    auto bendStart = [&](int k) { return points[k] - 2 * c[2 * k] + c[2 * k + 1]; };
    auto bendEnd = [&](int k) { return c[2 * k] - 2 * c[2 * k + 1] + points[k + 1]; };
    QVERIFY(same(bendStart(0), QPointF()));
    QVERIFY(same(bendEnd(n - 1), QPointF()));
    for (int k = 0; k + 1 < n; ++k) {
        // The slope: the control points on both sides mirror each other.
        QVERIFY2(
            same(points[k + 1] - c[2 * k + 1], c[2 * k + 2] - points[k + 1]), qPrintable(QString::number(k)));
        QVERIFY2(same(bendEnd(k), bendStart(k + 1)), qPrintable(QString::number(k)));
    }
    // A curve needs two points for its first piece. One point or none gives no control points, and
    // the caller gets an empty list.
    QVERIFY(::splineControls(Points { { 1, 1 } }).isEmpty());
    QVERIFY(::splineControls(Points()).isEmpty());
}

void TestChartCore::cubicPolyline_data()
{
    QTest::addColumn<Points>("cubic"); // p0, c1, c2, p3
    QTest::addColumn<int>("pieces"); // 0: any number the tolerance needs
    QTest::newRow("straight") << Points { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } } << 1;
    // The bends at both ends are (0, -0.2) and (0, 0.2). A chord strays from a curve by at most an
    // eighth of the largest second derivative, here 6 * 0.2 / 8 = 0.15 pixels, which is within the
    // tolerance of 0.25.
    QTest::newRow("a slight bend: one step")
        << Points { { 0, 0 }, { 0.2, 0.1 }, { 0.4, 0 }, { 0.6, 0.1 } } << 1;
    QTest::newRow("an S over a hundred pixels")
        << Points { { 0, 0 }, { 40, 300 }, { 60, -300 }, { 100, 0 } } << 0;
    QTest::newRow("a loop") << Points { { 0, 0 }, { 200, 200 }, { -100, 200 }, { 100, 0 } } << 0;
    // The control points would call for a huge number of pieces. The cap bounds both the work and
    // the size of the buffer that cubicPoints fills.
    QTest::newRow("far beyond the plot: capped")
        << Points { { 0, 0 }, { 1e9, 1e9 }, { -1e9, 1e9 }, { 10, 0 } } << kMaxCubicPieces;
    // No useful count can be computed from a NaN, so the answer is a single piece.
    QTest::newRow("not finite") << Points { { 0, 0 }, { qQNaN(), 1 }, { 2, 2 }, { 3, 3 } } << 1;
}

// The polyline stays within the tolerance of the curve and ends on its end point.
void TestChartCore::cubicPolyline()
{
    QFETCH(Points, cubic);
    QFETCH(int, pieces);
    const double tolerance = 0.25;
    const int m = cubicPieces(cubic[0], cubic[1], cubic[2], cubic[3], tolerance);
    QVERIFY(m >= 1 && m <= kMaxCubicPieces);
    if (pieces > 0)
        QCOMPARE(m, pieces);
    bool finite = true;
    for (const QPointF &p : cubic)
        finite = finite && std::isfinite(p.x()) && std::isfinite(p.y());
    // At the cap the tolerance may no longer hold, and with a NaN every distance would be
    // meaningless, so neither case is measured.
    if (finite && m < kMaxCubicPieces) {
        QPointF out[kMaxCubicPieces];
        cubicPoints(cubic[0], cubic[1], cubic[2], cubic[3], m, out);
        QCOMPARE(out[m - 1], cubic[3]);
        // Every point of the curve (by de Casteljau) lies near the polyline.
        for (int j = 0; j <= 1000; ++j) {
            const double t = j / 1000.0;
            auto mix = [t](const QPointF &a, const QPointF &b) { return (1 - t) * a + t * b; };
            const QPointF a = mix(cubic[0], cubic[1]), b = mix(cubic[1], cubic[2]),
                          c = mix(cubic[2], cubic[3]);
            const QPointF on = mix(mix(a, b), mix(b, c));
            double nearest = qInf();
            // The output leaves out the curve's first point, as it is also the end of whatever was
            // drawn before. The first segment therefore has to start from cubic[0].
            QPointF from = cubic[0];
            for (int k = 0; k < m; ++k) {
                const QPointF d = out[k] - from;
                const double len2 = QPointF::dotProduct(d, d);
                // Projects the curve's point onto the segment and keeps the foot between its ends,
                // so that the distance is to the segment and not to the endless line. If both ends
                // coincide, len2 is 0 and the distance to that one point is taken.
                const double u = len2 > 0 ? qBound(0.0, QPointF::dotProduct(on - from, d) / len2, 1.0) : 0;
                const QPointF e = on - (from + u * d);
                nearest = std::fmin(nearest, std::hypot(e.x(), e.y()));
                from = out[k];
            }
            // The tiny addition absorbs rounding in this measurement and does not loosen the
            // tolerance in any visible way.
            QVERIFY2(nearest <= tolerance + 1e-9, qPrintable(QStringLiteral("t %1: %2").arg(t).arg(nearest)));
        }
    }
}


void TestChartCore::pagePlan_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("above");
    QTest::addColumn<bool>("dryMate");
    QTest::addColumn<double>("title");
    // A4 at 600 dpi, less the printer's margins.
    const QSizeF landscape(6814, 4760), portrait(4760, 6814);
    // No legend, one entry, a middling number and all sixteen, each with and without the extra
    // table and in three arrangements, make 24 rows. The two long titles are tried separately
    // below.
    for (int lines : { 0, 1, 9, 16 })
        for (bool dryMate : { false, true }) {
            const QByteArray n = QByteArray::number(lines) + (dryMate ? " lines, dryMate" : " lines");
            QTest::newRow("landscape, " + n) << landscape << lines << false << dryMate << 1400.0;
            QTest::newRow("portrait, " + n) << portrait << lines << false << dryMate << 1400.0;
            QTest::newRow("portrait, legend above, " + n) << portrait << lines << true << dryMate << 1400.0;
        }
    // A title too long for one header row: the window and the file go to the next.
    QTest::newRow("portrait, long title") << portrait << 9 << true << true << 3600.0;
    // Title, period and file would take 1400 + 1900 + 700 = 4000 of the 4760 wide page in the
    // usual rows, but 6200 with the title of 3600. At 9000 the title does not even fit a row of
    // its own and still must end up inside the margins.
    QTest::newRow("portrait, title wider than the page") << portrait << 9 << false << true << 9000.0;
}

// Nothing on the page overlaps anything else, everything lies inside the
// margins, and the chart keeps most of the page.
void TestChartCore::pagePlan()
{
    QFETCH(QSizeF, page);
    QFETCH(int, lines);
    QFETCH(bool, above);
    QFETCH(bool, dryMate);
    QFETCH(double, title);
    PageParts parts;
    parts.page = page;
    parts.lineHeight = 80;
    parts.titleWidth = title;
    parts.periodWidth = 1900;
    parts.fileWidth = 700;
    // The widths run through 1500, 1650, 1800 and 1950 in turn, so the entries do not line up by
    // chance, as they would if they were all equal.
    for (int i = 0; i < lines; ++i)
        parts.legend << QSizeF(1500 + 150 * (i % 4), 67);
    parts.legendAbove = above;
    // Without the extra data the key and the table keep their default, empty sizes, and the plan
    // must then contain no rectangles for them.
    if (dryMate) {
        parts.key = { QSizeF(800, 67), QSizeF(850, 67) };
        parts.items = 13;
        parts.labelWidth = 880;
        parts.valueWidth = 560;
        parts.rowHeight = 84;
    }
    const PagePlan plan = planPage(parts);

    QVector<QRectF> all { plan.title, plan.period, plan.file, plan.chart };
    all << plan.legendEntries << plan.keyEntries << plan.labels << plan.values;
    QCOMPARE(plan.legendEntries.size(), lines);
    QCOMPARE(plan.keyEntries.size(), dryMate ? 2 : 0);
    QCOMPARE(plan.labels.size(), dryMate ? 13 : 0);
    const QRectF inside(
        kPageSide, kPageTop, page.width() - 2 * kPageSide, page.height() - kPageTop - kPageBottom);
    for (int i = 0; i < all.size(); ++i) {
        // QRectF::contains is false for a rectangle without width or height, so this also finds a
        // part that has been squeezed to nothing.
        QVERIFY2(inside.contains(all[i]), qPrintable(QString::number(i)));
        // Rectangles that merely touch do not intersect for QRectF, so parts may lie edge to edge.
        for (int j = i + 1; j < all.size(); ++j)
            QVERIFY2(!all[i].intersects(all[j]), qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
    }
    // The header first, the legend on its side of the chart, the table last.
    QVERIFY(plan.title.bottom() <= plan.chart.top());
    for (const QRectF &r : plan.legendEntries)
        QVERIFY(above ? r.bottom() <= plan.chart.top() : r.top() >= plan.chart.bottom());
    for (const QRectF &r : plan.labels)
        QVERIFY(r.top() >= plan.chart.bottom() && r.top() >= plan.legend.bottom());
    QVERIFY2(plan.chart.height() > page.height() / 2, qPrintable(QString::number(plan.chart.height())));
    // The exact comparison is meant: the chart takes the full width between the margins, and the
    // legend and the table may cost it height alone.
    QVERIFY(plan.chart.width() == inside.width());
}

// Each group that starts the line or changes between running and stopped adds a pair of points, at
// the code and at the code plus the band's height. Where running begins, the running outline goes
// from the code up; where it stops, from the top back down. The stopped outline has the same pairs
// the other way round.
void TestChartCore::bandPoints_data()
{
    QTest::addColumn<QVector<int>>("codes");
    QTest::addColumn<Points>("running");
    QTest::addColumn<Points>("stopped");
    const double T = kBandTop;
    // Group j lies at j * 1000 ms.
    QTest::newRow("5 5 12 12 3") << QVector<int> { 5, 5, 12, 12,
        3 } << Points { { 0, 5 + T }, { 0, 5 }, { 2000, 12 }, { 2000, 12 + T }, { 4000, 3 + T }, { 4000, 3 } }
                                 << Points { { 0, 5 }, { 0, 5 + T }, { 2000, 12 + T }, { 2000, 12 },
                                        { 4000, 3 }, { 4000, 3 + T } };
    QTest::newRow("single group: a running step")
        << QVector<int> { 5 } << Points { { 0, 5 }, { 0, 5 + T } } << Points { { 0, 5 + T }, { 0, 5 } };
    // Going from 12 to 11 changes the code but not the running state, so the group at 1000 adds
    // nothing. The last group adds a closing pair in the falling order, without which the band
    // would have no right end.
    QTest::newRow("always running: the last group closes")
        << QVector<int> { 12, 11, 12 } << Points { { 0, 12 }, { 0, 12 + T }, { 2000, 12 + T }, { 2000, 12 } }
        << Points { { 0, 12 + T }, { 0, 12 }, { 2000, 12 }, { 2000, 12 + T } };
    QTest::newRow("10 stops, 11 runs")
        << QVector<int> { 10, 11 } << Points { { 0, 10 + T }, { 0, 10 }, { 1000, 11 }, { 1000, 11 + T } }
        << Points { { 0, 10 }, { 0, 10 + T }, { 1000, 11 + T }, { 1000, 11 } };
    // The stored byte is signed: 200 - 256 = -56. The height then follows the signed code, and the
    // state counts as stopped.
    QTest::newRow("code 200 is negative as a signed byte: stopped")
        << QVector<int> { 200, 12 } << Points { { 0, -56 + T }, { 0, -56 }, { 1000, 12 }, { 1000, 12 + T } }
        << Points { { 0, -56 }, { 0, -56 + T }, { 1000, 12 + T }, { 1000, 12 } };
    QTest::newRow("no groups") << QVector<int> {} << Points {} << Points {};
}

void TestChartCore::bandPoints()
{
    QFETCH(QVector<int>, codes);
    QFETCH(Points, running);
    QFETCH(Points, stopped);
    // The line's values are just the group indices here, as the band takes its heights from the
    // codes and needs only times from the line.
    const auto work = makeLine(secondsMs(codes.size()), {});
    std::unique_ptr<StateLog> states(new StateLog());
    states->count = codes.size();
    for (int j = 0; j < codes.size(); ++j)
        states->code[j] = int8_t(uint8_t(codes[j]));
    const BandPoints b = ::bandPoints(*work, *states);
    QCOMPARE(b.running, running);
    QCOMPARE(b.stopped, stopped);
}

// The expected indices fit offset / interval - 1.5, rounded with halves away from zero. For 150 s
// that is 2.5 - 1.5 = 1; for 120 s it is 0.5, which goes up to 1; for 60 s it is -0.5, which goes
// to -1. Any index below 0 or not below the count is returned as -1.
void TestChartCore::stateIndex_data()
{
    QTest::addColumn<qint64>("offsetMs"); // mouse time minus logStart
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::newRow("60 s, 150 s after the start") << qint64(150000) << 60 << 100 << 1;
    QTest::newRow("60 s, before the start") << qint64(-1000) << 60 << 100 << -1;
    QTest::newRow("60 s, one interval after: negative") << qint64(60000) << 60 << 100 << -1;
    QTest::newRow("60 s, just over one interval: 0") << qint64(60001) << 60 << 100 << 0;
    QTest::newRow("60 s, just under two intervals: 0") << qint64(119999) << 60 << 100 << 0;
    QTest::newRow("60 s, two intervals: halves go up") << qint64(120000) << 60 << 100 << 1;
    // An interval of 0 would be a division by zero and is treated as one second: 150 - 1.5 =
    // 148.5, which rounds to 149.
    QTest::newRow("interval 0 counts seconds") << qint64(150000) << 0 << 1000 << 149;
    QTest::newRow("interval 0, one second after: negative") << qint64(1000) << 0 << 1000 << -1;
    // The offset is 6.5 intervals, so the index is 6.5 - 1.5 = 5, the last of a log of six. One
    // interval later it would be 6, which the next row turns into -1.
    QTest::newRow("last index of the log") << qint64(6 * 60000 + 30000) << 60 << 6 << 5;
    QTest::newRow("past the log's count") << qint64(7 * 60000 + 30000) << 60 << 6 << -1;
    QTest::newRow("corrupt count") << qint64(150000) << 60 << -3 << -1;
}

void TestChartCore::stateIndex()
{
    QFETCH(qint64, offsetMs);
    QFETCH(int, interval);
    QFETCH(int, count);
    QFETCH(int, index);
    const qint64 logStart = 1600000000000;
    QCOMPARE(stateIndexAt(logStart + offsetMs, logStart, interval, count), index);
}

void TestChartCore::stateTexts()
{
    const char *texts[] = { "Manual Off", "Scheduler Off", "Frost Protection", "Too Cold Outside",
        "Too Hot Outside", "Conditions OK", "Weather adverse", "Sensor Alarm", "Sensor In Alarm",
        "Sensor Out Alarm", "No Data", "Manual On", "System running" };
    // The position in the list is the code, so the order of the texts matters. Codes beyond 12 get
    // the text of code 0, as the next two checks show.
    for (int code = 0; code < 13; ++code)
        QCOMPARE(stateText(uint8_t(code)), QString::fromLatin1(texts[code]));
    QCOMPARE(stateText(13), QStringLiteral("Manual Off"));
    QCOMPARE(stateText(255), QStringLiteral("Manual Off"));

    // 2021-06-15 12:30 UTC is 14:30 in Berlin.
    const qint64 t = QDateTime(QDate(2021, 6, 15), QTime(12, 30), Qt::UTC).toMSecsSinceEpoch();
    // The label is rich text with a tag in it, and its time is the local time of the moment given
    // in UTC.
    QCOMPARE(stateLabelText(11, t), QStringLiteral("State: Manual On<center>15.06.2021 14:30"));
}

void TestChartCore::zoomSteps_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("steps"); // + zoom in, - zoom out
    QTest::addColumn<int>("result");
    using namespace DisplayZoom;
    // The fit modes are not percentages. Zooming from any of them starts at 100, so the first step
    // in gives 150 and the first step out 90.
    QTest::newRow("in from fit page") << kFitPage << "+" << 150;
    QTest::newRow("in from fit width") << kFitWidth << "+" << 150;
    QTest::newRow("in from fit height") << kFitHeight << "+" << 150;
    QTest::newRow("in from 95") << 95 << "+" << 105;
    QTest::newRow("in from 100") << 100 << "+" << 150;
    // Below 100 a step in adds 10, and from 100 it adds 50 as long as the value is under 1000. So
    // 999 still goes up to 1049, and there it stays.
    QTest::newRow("in from 999") << 999 << "+" << 1049;
    QTest::newRow("in at 1049 stays") << 1049 << "+" << 1049;
    QTest::newRow("out from fit page") << kFitPage << "-" << 90;
    QTest::newRow("out from 150") << 150 << "-" << 100;
    QTest::newRow("out from 100") << 100 << "-" << 90;
    QTest::newRow("out from 10") << 10 << "-" << 0;
    QTest::newRow("out at 0 stays") << 0 << "-" << 0;
    // Going out, the step is 50 above 100 and 10 from 100 down. From 101 this leads to 51 at once,
    // and 95 goes up to 105 and then down to 55.
    QTest::newRow("out from 101") << 101 << "-" << 51;
    QTest::newRow("in and out do not return") << 95 << "+-" << 55;
    // From 100 it takes 18 steps of 50 to reach 1000, and the other seven must change nothing.
    // Below, ten steps of 10 reach 0, and the remaining two stay there.
    QTest::newRow("to the top: steps of 50 end at 1000") << kFitPage << QString(25, '+') << 1000;
    QTest::newRow("to the bottom") << kFitPage << QString(12, '-') << 0;
    QTest::newRow("down and up again") << kFitPage << "---++" << 90;
}

void TestChartCore::zoomSteps()
{
    QFETCH(int, mode);
    QFETCH(QString, steps);
    QFETCH(int, result);
    for (QChar s : steps)
        mode = s == '+' ? DisplayZoom::zoomedIn(mode) : DisplayZoom::zoomedOut(mode);
    QCOMPARE(mode, result);
}

void TestChartCore::fitSizes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("avail");
    QTest::addColumn<QSize>("size");
    using namespace DisplayZoom;
    // The page is sqrt 2 times as wide as high and sizes are rounded down: 600 * 1.41421 = 848.5
    // gives 848. In the next row the width is the limit, and 1000 / 1.41421 = 707.1 gives 707.
    QTest::newRow("page, wide area") << kFitPage << QSize(1000, 600) << QSize(848, 600);
    QTest::newRow("page, tall area") << kFitPage << QSize(1000, 800) << QSize(1000, 707);
    // A height of 1000 would need a width of 1414.2, just over the 1414 available, so the width
    // decides and the height becomes 999.
    QTest::newRow("page, exactly sqrt 2") << kFitPage << QSize(1414, 1000) << QSize(1414, 999);
    QTest::newRow("width fits") << kFitWidth << QSize(1000, 800) << QSize(1000, 707);
    // At full width the page would be 707 high, more than the 600 available, so a scroll bar
    // appears. The width is reduced by 20 for it: 980 / 1.41421 = 692.96, cut to 692.
    QTest::newRow("width, too low: room for the bar") << kFitWidth << QSize(1000, 600) << QSize(980, 692);
    QTest::newRow("height fits") << kFitHeight << QSize(1000, 600) << QSize(848, 600);
    // At full height the page would be 1131 wide, more than 600, so 20 is taken off the height for
    // the bar and 780 * 1.41421 = 1103 is the width.
    QTest::newRow("height, too narrow: room for the bar")
        << kFitHeight << QSize(600, 800) << QSize(1103, 780);
    QTest::newRow("page, no height") << kFitPage << QSize(500, 0) << QSize(0, 0);
    // An area without extent, or with a negative one as a very small window can leave, gives an
    // empty size and not a negative one.
    QTest::newRow("page, tiny window") << kFitPage << QSize(-14, -8) << QSize(0, 0);
}

void TestChartCore::fitSizes()
{
    QFETCH(int, mode);
    QFETCH(QSize, avail);
    QFETCH(QSize, size);
    QCOMPARE(DisplayZoom::fitSize(mode, avail.width(), avail.height()), size);
}

void TestChartCore::percentSizes()
{
    using DisplayZoom::percentSize;
    // The percentage applies to the fitted width and the height follows from the result: 848 * 150
    // / 100 = 1272, and 1272 / 1.41421 = 899.4, cut to 899. At 100 the height is 599, one less
    // than the 600 that gave this width, because the width has already been rounded down.
    QCOMPARE(percentSize(150, 848), QSize(1272, 899));
    QCOMPARE(percentSize(100, 848), QSize(848, 599));
    QCOMPARE(percentSize(0, 848), QSize(0, 0));
    QCOMPARE(percentSize(1049, 1400), QSize(14686, 10384));
    QCOMPARE(percentSize(150, -1), QSize(0, 0)); // nothing fitted yet
}

// Linear time axis for the walks: x pixels are x seconds.
static int64_t secondsAt(double x)
{
    // With this axis a pixel position can be read straight as a time: x = 126 is 126000 ms. The
    // walks ask for times through such a function, so a test can replace the chart's axis.
    return msFromValue(x * 1000.0);
}

void TestChartCore::panWindow_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("right");
    // Plot from x 100 to 1100; the window inside it spans 101 .. 1099 px.
    QTest::newRow("no move") << 0 << true << qint64(101000) << qint64(1099000);
    // Both edges move by the same number of pixels, so the window keeps its length. With one pixel
    // the right edge lands exactly on the range's end, which still counts as inside.
    QTest::newRow("to the range's end") << 1 << true << qint64(102000) << qint64(1100000);
    QTest::newRow("past the end: refused") << 2 << false << qint64(0) << qint64(0);
    QTest::newRow("to the range's begin") << -1 << true << qint64(100000) << qint64(1098000);
    QTest::newRow("past the begin: refused") << -2 << false << qint64(0) << qint64(0);
}

void TestChartCore::panWindow()
{
    QFETCH(int, dx);
    QFETCH(bool, moves);
    QFETCH(qint64, left);
    QFETCH(qint64, right);
    int64_t l = 0, r = 0;
    // The plot starts at 100.6 and not at a whole pixel; the edges expected above are those of
    // 100, so the fraction is cut off. A refused move is expected to leave l and r at the 0 set
    // before the call.
    QCOMPARE(::panWindow(QRectF(100.6, 50, 1000, 500), dx, 100000, 1100000, secondsAt, l, r), moves);
    QCOMPARE(qint64(l), left);
    QCOMPARE(qint64(r), right);
}

void TestChartCore::wheelZoom_data()
{
    QTest::addColumn<int>("mouseX");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<qint64>("rangeBegin");
    QTest::addColumn<qint64>("rangeEnd");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // Plot from x 100, 1000 px wide, centre 600.
    QTest::newRow("in at the centre: the middle 95 %")
        << 600 << true << qint64(0) << qint64(2000000) << int(WheelZoom::Apply) << 126 << 1074;
    QTest::newRow("in at the right edge keeps the right edge")
        << 1100 << true << qint64(0) << qint64(2000000) << int(WheelZoom::Apply) << 151 << 1099;
    QTest::newRow("in at the left edge keeps the left edge")
        << 100 << true << qint64(0) << qint64(2000000) << int(WheelZoom::Apply) << 101 << 1049;
    // The zoomed window would start at 101, before the range's begin at 130. It is moved 29 pixels
    // to the right as a whole, which also takes the right edge from 1049 to 1078.
    QTest::newRow("in, window starts too early: walks right")
        << 100 << true << qint64(130000) << qint64(2000000) << int(WheelZoom::Apply) << 130 << 1078;
    // The window is 948 pixels wide, but the range from 130 to 1060 has room for 930, so no shift
    // can help.
    QTest::newRow("in, cannot fit: refused")
        << 100 << true << qint64(130000) << qint64(1060000) << int(WheelZoom::Refuse) << 0 << 0;
    QTest::newRow("out, wider than the range at both ends: the whole range")
        << 600 << false << qint64(100000) << qint64(1100000) << int(WheelZoom::Refuse) << 0 << 0;
    // Zooming out gives 105 %, 1050 pixels, from 75 to 1125. The range ends at 1110, so the window
    // moves 15 to the left, to 60. In the next row the range begins at 70, and the same move is
    // refused.
    QTest::newRow("out near the end: walks left to end at the range's end")
        << 600 << false << qint64(0) << qint64(1110000) << int(WheelZoom::Apply) << 60 << 1110;
    QTest::newRow("out, wider than the range: refused")
        << 600 << false << qint64(70000) << qint64(1110000) << int(WheelZoom::Refuse) << 0 << 0;
}

void TestChartCore::wheelZoom()
{
    QFETCH(int, mouseX);
    QFETCH(bool, forward);
    QFETCH(qint64, rangeBegin);
    QFETCH(qint64, rangeEnd);
    QFETCH(int, result);
    QFETCH(int, left);
    QFETCH(int, right);
    const WheelZoom z
        = ::wheelZoom(QRectF(100, 50, 1000, 500), mouseX, forward, rangeBegin, rangeEnd, secondsAt);
    QCOMPARE(int(z.result), result);
    if (z.result == WheelZoom::Apply) {
        QCOMPARE(z.left, left);
        QCOMPARE(z.right, right);
        // The times must be those of the final edges, after the walk, and not of the edges it
        // started from.
        QCOMPARE(qint64(z.tL), qint64(left) * 1000);
        QCOMPARE(qint64(z.tR), qint64(right) * 1000);
    }
}

void TestChartCore::wheelGivesUpAfter4096Steps()
{
    // A time that never moves: the walk cannot succeed and must stop.
    int calls = 0;
    // Returns a time function that counts its calls and gives the same time for every position.
    // The counter is held by reference and must outlive the function; the time is copied.
    auto stuckAt = [&calls](int64_t t) {
        return [&calls, t](double) {
            ++calls;
            return t;
        };
    };
    WheelZoom z = ::wheelZoom(QRectF(100, 50, 1000, 500), 600, true, 0, 4000, stuckAt(5000));
    QCOMPARE(int(z.result), int(WheelZoom::Nothing));
    // Two calls find the times of the starting edges and each step asks for both edges again,
    // which gives 2 + 2 * kWheelSteps. Nothing marks a walk that ran out of steps, as opposed to
    // Refuse, where the window was found not to fit.
    QCOMPARE(calls, 2 + 2 * kWheelSteps);

    calls = 0;
    // The time now lies before the range where it lay behind it above, so the limit is checked for
    // walks in both directions.
    z = ::wheelZoom(QRectF(100, 50, 1000, 500), 600, false, 0, 10, stuckAt(-5));
    QCOMPARE(int(z.result), int(WheelZoom::Nothing));
    QCOMPARE(calls, 2 + 2 * kWheelSteps);

    // The zoom in at the centre starts at L = 126; time 0 lies at x = k. Reaching
    // it takes k - 126 steps to the right: 4096 are allowed, 4097 are not.
    auto zeroAt = [](double k) { return [k](double x) { return msFromValue((x - k) * 1000.0); }; };
    // The edge at 126 starts at -4096 s and gains one second per pixel, so it reaches 0 on exactly
    // the last step allowed. The range's end is far away and does not interfere.
    z = ::wheelZoom(QRectF(100, 50, 1000, 500), 600, true, 0, 10000000, zeroAt(126 + 4096));
    QCOMPARE(int(z.result), int(WheelZoom::Apply));
    QCOMPARE(z.left, 126 + 4096);
    QCOMPARE(qint64(z.tL), qint64(0));
    z = ::wheelZoom(QRectF(100, 50, 1000, 500), 600, true, 0, 10000000, zeroAt(126 + 4097));
    QCOMPARE(int(z.result), int(WheelZoom::Nothing));
}

// Needed for the step column of the table below, as with LegendSpan at the top.
Q_DECLARE_METATYPE(KeyStep)

void TestChartCore::keyWindow_data()
{
    QTest::addColumn<KeyStep>("step");
    QTest::addColumn<qint64>("begin");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("newBegin");
    QTest::addColumn<qint64>("newEnd");
    // The chosen range is 0 .. 100000 ms.
    QTest::newRow("left by a tenth") << KeyStep::PanLeft << qint64(20000) << qint64(70000) << qint64(15000)
                                     << qint64(65000);
    // The full step would lead to -2000. The window stops at 0 and keeps its 50000 ms, where
    // cutting off its left part would have shortened it.
    QTest::newRow("left stops at the range's begin")
        << KeyStep::PanLeft << qint64(3000) << qint64(53000) << qint64(0) << qint64(50000);
    QTest::newRow("left at the begin: stays")
        << KeyStep::PanLeft << qint64(0) << qint64(50000) << qint64(0) << qint64(50000);
    QTest::newRow("right stops at the range's end")
        << KeyStep::PanRight << qint64(48000) << qint64(98000) << qint64(50000) << qint64(100000);
    QTest::newRow("right at the end: stays")
        << KeyStep::PanRight << qint64(50000) << qint64(100000) << qint64(50000) << qint64(100000);
    QTest::newRow("in: the middle half")
        << KeyStep::ZoomIn << qint64(0) << qint64(100000) << qint64(25000) << qint64(75000);
    // Half of 1500 is 750, below the shortest window of 1000 ms. The window becomes 1000 long
    // around its centre at 750, from 250 to 1250.
    QTest::newRow("in down to a second")
        << KeyStep::ZoomIn << qint64(0) << qint64(1500) << qint64(250) << qint64(1250);
    QTest::newRow("in at a second: stays")
        << KeyStep::ZoomIn << qint64(0) << qint64(1000) << qint64(0) << qint64(1000);
    // Zooming out doubles the length around the centre: 30000 becomes 60000 around 45000.
    QTest::newRow("out around the centre")
        << KeyStep::ZoomOut << qint64(30000) << qint64(60000) << qint64(15000) << qint64(75000);
    // The length grows from 39000 to 78000 around 79500, from 40500 to 118500. That is 18500 past
    // the range's end, so the whole window moves back by this much, to 22000.
    QTest::newRow("out at the end: moved back inside")
        << KeyStep::ZoomOut << qint64(60000) << qint64(99000) << qint64(22000) << qint64(100000);
    QTest::newRow("out at the begin: moved back inside")
        << KeyStep::ZoomOut << qint64(1000) << qint64(41000) << qint64(0) << qint64(80000);
    // Twice 60000 is more than the 100000 of the range, so moving cannot help and the window
    // becomes the range itself.
    QTest::newRow("out wider than the range: the whole range")
        << KeyStep::ZoomOut << qint64(20000) << qint64(80000) << qint64(0) << qint64(100000);
    QTest::newRow("out over the whole range: stays")
        << KeyStep::ZoomOut << qint64(0) << qint64(100000) << qint64(0) << qint64(100000);
    QTest::newRow("home") << KeyStep::Home << qint64(40000) << qint64(41000) << qint64(0) << qint64(100000);
}

void TestChartCore::keyWindow()
{
    QFETCH(KeyStep, step);
    QFETCH(qint64, begin);
    QFETCH(qint64, end);
    QFETCH(qint64, newBegin);
    QFETCH(qint64, newEnd);
    const TimeWindow w = ::keyWindow(step, { begin, end }, { 0, 100000 });
    QCOMPARE(qint64(w.begin), newBegin);
    QCOMPARE(qint64(w.end), newEnd);
}

// A handful of presses goes from an hour past a day, and from a second
// to four days in a score of them, each way.
void TestChartCore::keyZoomPresses()
{
    const qint64 hour = 3600000, day = 24 * hour;
    const TimeWindow range { 0, 4 * day };
    // Counts the presses until done says so, looking before each press. The limit of 1000 ends the
    // loop if the window stops changing too early; the count is then far above the bounds below,
    // and the test fails instead of hanging.
    const auto presses = [&](KeyStep step, TimeWindow w, const std::function<bool(TimeWindow)> &done) {
        int n = 0;
        while (!done(w) && n < 1000) {
            w = ::keyWindow(step, w, range);
            ++n;
        }
        return n;
    };
    const auto length = [](TimeWindow w) { return w.end - w.begin; };
    // Each press doubles the window, so from one hour the fifth gives 32 hours and passes the day.
    // From a second it takes 19 to cover the 345600 seconds of the range, as 2^18 is 262144 and
    // still too few.
    QVERIFY(presses(KeyStep::ZoomOut, { 2 * day, 2 * day + hour }, [&](TimeWindow w) {
        return length(w) >= day;
    }) <= 5);
    QVERIFY(presses(KeyStep::ZoomOut, { 2 * day, 2 * day + 1000 }, [&](TimeWindow w) { return w == range; })
        <= 20);
    QVERIFY(presses(KeyStep::ZoomIn, range, [&](TimeWindow w) { return length(w) <= 1000; }) <= 20);
}

// The pointer's base is a short piece of the box's edge that faces the anchor: from 10 to 20 % of
// the width, or 80 to 90 % when the anchor is right of the centre. On the left and right sides it
// spans a quarter of the height, ending or starting at the middle.
void TestChartCore::pointer_data()
{
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<bool>("needed");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    // Box 100 x 40 at the origin, centre (50, 20).
    QTest::newRow("inside: no pointer") << QPointF(50, 20) << false << QPointF() << QPointF();
    QTest::newRow("on the edge: no pointer") << QPointF(0, 20) << false << QPointF() << QPointF();
    QTest::newRow("above, left of centre") << QPointF(30, -30) << true << QPointF(10, 0) << QPointF(20, 0);
    QTest::newRow("above, right of centre") << QPointF(70, -30) << true << QPointF(80, 0) << QPointF(90, 0);
    QTest::newRow("below, left of centre") << QPointF(30, 70) << true << QPointF(10, 40) << QPointF(20, 40);
    QTest::newRow("left, upper half") << QPointF(-30, 10) << true << QPointF(0, 10) << QPointF(0, 20);
    QTest::newRow("right, lower half") << QPointF(130, 30) << true << QPointF(100, 20) << QPointF(100, 30);
    // Near a corner the larger distance decides. This anchor is 100 pixels left of the box but
    // just 10 above it, so the left edge is used; in the next row the figures are exchanged and
    // the top edge is used.
    QTest::newRow("off the top left, far sideways")
        << QPointF(-100, -10) << true << QPointF(0, 10) << QPointF(0, 20);
    QTest::newRow("off the top left, far up")
        << QPointF(-10, -100) << true << QPointF(10, 0) << QPointF(20, 0);
    QTest::newRow("off the bottom right, far sideways")
        << QPointF(200, 50) << true << QPointF(100, 20) << QPointF(100, 30);
    QTest::newRow("off the bottom right, far down")
        << QPointF(110, 200) << true << QPointF(80, 40) << QPointF(90, 40);
}

void TestChartCore::pointer()
{
    QFETCH(QPointF, anchor);
    QFETCH(bool, needed);
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    const PointerBase p = pointerBase(QRectF(0, 0, 100, 40), anchor);
    QCOMPARE(p.needed, needed);
    // For an anchor inside the box or on its edge no pointer is drawn, and the two points have no
    // meaning, so they are not compared.
    if (needed) {
        QCOMPARE(p.first, first);
        QCOMPARE(p.second, second);
    }
}

void TestChartCore::legendLayout_data()
{
    QTest::addColumn<QList<int>>("lengths"); // widths (rows) or heights (columns); the other side is 10
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("extent");
    QTest::addColumn<QList<QPoint>>("positions"); // top-left of each entry
    QTest::addColumn<QSize>("size");

    // Spacing 4: 2 between rows, 4 between entries and columns.
    QTest::newRow("one row, centred in the legend")
        << QList<int> { 30, 40 } << true << 100 << QList<QPoint> { { 0, 0 }, { 34, 0 } } << QSize(74, 10);
    // The third entry would need 94 + 4 + 60 = 158 pixels and starts a new row at y = 10 + 2 = 12.
    // It is centred below the widest row: (94 - 60) / 2 = 17.
    QTest::newRow("flows into rows, each centred")
        << QList<int> { 50, 40, 60 } << true << 100 << QList<QPoint> { { 0, 0 }, { 54, 0 }, { 17, 12 } }
        << QSize(94, 22);
    // An entry that is too wide is neither cut nor dropped. It makes the legend 150 wide, and the
    // other two rows are centred in that: (150 - 20) / 2 = 65.
    QTest::newRow("an entry wider than the chart gets a row of its own")
        << QList<int> { 20, 150, 20 } << true << 100 << QList<QPoint> { { 65, 0 }, { 0, 12 }, { 65, 24 } }
        << QSize(150, 34);
    // Two entries need 10 + 4 + 10 = 24 of the 25 allowed, and a third would need 38. It starts a
    // new column at x = 10 + 4 = 14, at the top and not centred.
    QTest::newRow("columns of at most the extent")
        << QList<int> { 10, 10, 10 } << false << 25 << QList<QPoint> { { 0, 0 }, { 0, 14 }, { 14, 0 } }
        << QSize(24, 24);
}

// Entries are placed whole, in the given order, never overlapping.
void TestChartCore::legendLayout()
{
    QFETCH(QList<int>, lengths);
    QFETCH(bool, horizontal);
    QFETCH(int, extent);
    QFETCH(QList<QPoint>, positions);
    QFETCH(QSize, size);
    QVector<QSizeF> entries;
    for (int l : lengths)
        entries << (horizontal ? QSizeF(l, 10) : QSizeF(10, l));
    const LegendLayout layout = layoutLegend(entries, horizontal, extent, 4);
    QList<QPoint> got;
    for (int i = 0; i < layout.entries.size(); ++i) {
        // Placing an entry must not alter its size, and the entries come back in the order they
        // were given, since the index ties each rectangle to its text.
        QCOMPARE(layout.entries[i].size(), entries[i]);
        got << layout.entries[i].topLeft().toPoint();
    }
    QCOMPARE(got, positions);
    QCOMPARE(layout.size.toSize(), size);
}

// Starts the tests with a QCoreApplication, so no display is needed; drawing into a QImage works
// without one. The moc output is included after it because the class with Q_OBJECT is defined in
// this source and not in a header.
QTEST_GUILESS_MAIN(TestChartCore)
#include "tst_chartcore.moc"
