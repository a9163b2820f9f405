// The excursion rule against a line's limits: a table of small samplings.
#include "analysis/core/excursions.h"

#include <QDateTime>
#include <QTest>
#include <cmath>
#include <memory>

namespace
{

// Checks the excursion search on small hand-written samplings. In the table test a row's words
// become a line through makeLine and its limit texts a LineLimits through limits; findExcursions
// runs over a time window, and describe turns the result into one string to compare with the
// expected one. Two further tests call findExcursions with index spans: one with damaged spans and
// counts, the other with and without an ExcursionCache, where both results must agree. The tests
// build their own lines and share no data.
const qint64 kT0 = 1700000000000LL; // every time below is in minutes after this
// The tables count in minutes, while sample times and windows are milliseconds since the epoch;
// this factor converts between them.
const qint64 kMin = 60000;

// A line from "10 25 m 12" (m: the missing marker, nan: not a number), its
// times the given minutes or one a minute from 0.
std::unique_ptr<LineData> makeLine(const QString &values, const QList<qint64> &minutes = {})
{
    std::unique_ptr<LineData> line(new LineData());
    const QStringList v = values.split(' ', Qt::SkipEmptyParts);
    line->count = v.size();
    for (int k = 0; k < v.size(); ++k) {
        // A list of minutes that is not empty must have an entry for each value, since it is
        // indexed by the same k.
        line->time[k] = kT0 + (minutes.isEmpty() ? k : minutes[k]) * kMin;
        line->value[k] = v[k] == "m" ? kMissingValue : v[k] == "nan" ? std::nan("") : v[k].toDouble();
    }
    return line;
}

// "A 1-3 25@2" per excursion (kind, begin-end, extreme@time, all in minutes).
QString describe(const ExcursionFigures &f)
{
    QStringList parts;
    for (const Excursion &x : f.excursions) {
        // Fifteen digits keep large minute counts exact: the autumn night row starts at minute
        // 1548106, which the default six digits would print as 1.54811e+06.
        parts << QStringLiteral("%1 %2-%3 %4@%5")
                     .arg(x.kind == ExcursionKind::Above ? "A" : "B")
                     .arg((x.begin - kT0) / double(kMin), 0, 'g', 15)
                     .arg((x.end - kT0) / double(kMin), 0, 'g', 15)
                     .arg(x.extreme)
                     .arg((x.extremeTime - kT0) / double(kMin), 0, 'g', 15);
        // The duration appears only when it disagrees with end minus begin. Rows therefore need
        // not state it, yet a wrong one still breaks the comparison.
        if (x.durationMs != x.end - x.begin)
            parts << QStringLiteral("duration %1").arg(x.durationMs);
    }
    return parts.join(", ");
}

LineLimits limits(const QString &lower, const QString &upper, uint32_t delay)
{
    LineLimits l;
    l.hasLower = !lower.isEmpty();
    l.hasUpper = !upper.isEmpty();
    l.lower = lower.toDouble();
    l.upper = upper.toDouble();
    l.delayMinutes = delay;
    return l;
}

} // namespace

class ExcursionsTest : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void spanAndLongest();
    void cacheGivesTheSameFigures();
};

void ExcursionsTest::rule_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QList<qint64>>("minutes"); // empty: one sample a minute from 0
    QTest::addColumn<QString>("lower"); // empty: none
    QTest::addColumn<QString>("upper");
    QTest::addColumn<int>("delay");
    QTest::addColumn<qint64>("begin"); // window, minutes
    QTest::addColumn<qint64>("end");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<double>("above"); // minutes
    QTest::addColumn<double>("below");

    // The streamed types must match the columns exactly, hence 0LL for the qint64 window, a plain
    // 0 for the int delay and 0.0 for the double totals.
    const QList<qint64> every;
    QTest::newRow("equal to a limit is inside") << "19 20 20 5 5 19" << every << "5"
                                                << "20" << 0 << 0LL << 9LL << "" << 0.0 << 0.0;
    QTest::newRow("no limits, no excursions") << "1 100 1" << every << ""
                                              << "" << 0 << 0LL << 9LL << "" << 0.0 << 0.0;
    QTest::newRow("single sample above, ends at the next")
        << "10 25 10" << every << ""
        << "20" << 0 << 0LL << 9LL << "A 1-2 25@1" << 1.0 << 0.0;
    // No sample follows to end the run, so it ends at its own time. Its duration of 0 still meets
    // a delay of 0, but not the delay of 1 in the next row.
    QTest::newRow("single sample at the last, no duration")
        << "10 10 25" << every << ""
        << "20" << 0 << 0LL << 9LL << "A 2-2 25@2" << 0.0 << 0.0;
    QTest::newRow("single sample at the last, with a delay") << "10 10 25" << every << ""
                                                             << "20" << 1 << 0LL << 9LL << "" << 0.0 << 0.0;
    QTest::newRow("run cut by the window's begin") << "25 26 10 10" << every << ""
                                                   << "20" << 0 << 1LL << 3LL << "A 1-2 26@1" << 1.0 << 0.0;
    // The sample at minute 3 lies outside the window and does not end the run either: the end is
    // minute 2, the last sample inside.
    QTest::newRow("run cut by the window's end") << "10 25 26 27" << every << ""
                                                 << "20" << 0 << 0LL << 2LL << "A 1-2 26@2" << 1.0 << 0.0;
    QTest::newRow("window edges are inclusive")
        << "25 10 10 25" << every << ""
        << "20" << 0 << 0LL << 3LL << "A 0-1 25@0, A 3-3 25@3" << 1.0 << 0.0;
    QTest::newRow("missing values inside a run") << "25 m m 27 10" << every << ""
                                                 << "20" << 0 << 0LL << 9LL << "A 0-4 27@3" << 4.0 << 0.0;
    QTest::newRow("a run ends at the next valid sample")
        << "25 m m 10" << every << ""
        << "20" << 0 << 0LL << 9LL << "A 0-3 25@0" << 3.0 << 0.0;
    // With no valid sample after the run, the end falls back to the last valid one at minute 2;
    // the missing minutes 3 and 4 add nothing.
    QTest::newRow("missing after a run at the window's end")
        << "10 25 26 m m" << every << ""
        << "20" << 0 << 0LL << 9LL << "A 1-2 26@2" << 1.0 << 0.0;
    QTest::newRow("not a number is skipped") << "25 nan 10" << every << ""
                                             << "20" << 0 << 0LL << 9LL << "A 0-2 25@0" << 2.0 << 0.0;
    QTest::newRow("marker not read as above, fast path")
        << "10 10 10 10 10 m 10 10 10 10 4 10" << every << "5"
        << "" << 0 << 0LL << 20LL << "B 10-11 4@10" << 0.0 << 1.0;
    // If the marker at minute 7 were compared with 20 as a plain number, an extra "A 7-8" would
    // appear.
    QTest::newRow("marker not read as above, upper set")
        << "10 10 10 10 10 10 10 m 10 10 10 10 30" << every << ""
        << "20" << 0 << 0LL << 20LL << "A 12-12 30@12" << 0.0 << 0.0;
    QTest::newRow("delay just met") << "10 25 25 10" << every << ""
                                    << "20" << 2 << 0LL << 9LL << "A 1-3 25@1" << 2.0 << 0.0;
    // The first run lasts 1 minute and is not listed, the second lasts 3. The total is still 1 + 3
    // = 4 minutes, because the delay filters the list and not the time.
    QTest::newRow("delay just missed, time still counts")
        << "10 25 10 25 25 25 10" << every << ""
        << "20" << 2 << 0LL << 9LL << "A 3-6 25@3" << 4.0 << 0.0;
    // The step from 25 to -5 ends one excursion and begins the other at the same minute 1, with no
    // gap or overlap.
    QTest::newRow("both limits crossed in one step")
        << "25 -5 -7 10 30" << every << "0"
        << "20" << 0 << 0LL << 9LL << "A 0-1 25@0, B 1-3 -7@2, A 4-4 30@4" << 1.0 << 2.0;
    QTest::newRow("extreme at its first time") << "22 27 21 27 10" << every << ""
                                               << "20" << 0 << 0LL << 9LL << "A 0-4 27@1" << 4.0 << 0.0;
    QTest::newRow("below's extreme is the lowest") << "4 2 3 2 6" << every << "5"
                                                   << "" << 0 << 0LL << 9LL << "B 0-4 2@1" << 0.0 << 4.0;
    QTest::newRow("window without samples") << "25 25" << every << ""
                                            << "20" << 0 << 5LL << 9LL << "" << 0.0 << 0.0;
    // 25 October 2026, 00:00 to 02:00 UTC: the clocks of Europe/Berlin go back at
    // 01:00 UTC, so local time reads 02:00 twice. Durations are real time.
    const qint64 night
        = (QDateTime(QDate(2026, 10, 25), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() - kT0) / kMin;
    // The run lasts from 00:30 to 02:30 UTC, 120 minutes, and meets the delay of 100. Berlin
    // clocks would show 02:30 to 03:30, only 60 minutes, and the excursion would be lost.
    QTest::newRow("the autumn night")
        << "10 25 25 25 25 10"
        << QList<qint64> { night, night + 30, night + 60, night + 90, night + 120, night + 150 } << ""
        << "20" << 100 << night << night + 150
        << QStringLiteral("A %1-%2 25@%1").arg(night + 30).arg(night + 150) << 120.0 << 0.0;
}

void ExcursionsTest::rule()
{
    QFETCH(QString, values);
    QFETCH(QList<qint64>, minutes);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(int, delay);
    QFETCH(qint64, begin);
    QFETCH(qint64, end);
    QFETCH(QString, expected);
    QFETCH(double, above);
    QFETCH(double, below);

    const auto line = makeLine(values, minutes);
    const ExcursionFigures f
        = findExcursions(*line, kT0 + begin * kMin, kT0 + end * kMin, limits(lower, upper, uint32_t(delay)));
    QCOMPARE(describe(f), expected);
    // The totals need their own check, since runs shorter than the delay count here but do not
    // show in the text.
    QCOMPARE(f.timeAboveMs / double(kMin), above);
    QCOMPARE(f.timeBelowMs / double(kMin), below);
}

// The span follows the legend's rule and stays inside the buffer whatever the
// count claims; the longest excursion is the first of the longest.
void ExcursionsTest::spanAndLongest()
{
    auto line = makeLine("10 25 25 10 25 10 25 25 10 5");
    SampleSpan s = sampleSpan(*line, kT0 + 1 * kMin, kT0 + 8 * kMin);
    QCOMPARE(s.first, 1);
    // The window's last minute 8 is included, and the span's end is one past its index.
    QCOMPARE(s.end, 9);
    ExcursionFigures f;
    // The span reaches beyond the ten samples on both sides and must be clipped to 0 and 10.
    findExcursions(*line, SampleSpan { -5, 100 }, limits("", "20", 0), f);
    QCOMPARE(describe(f), QString("A 1-3 25@1, A 4-5 25@4, A 6-8 25@6"));
    // The runs last 2, 1 and 2 minutes; the tie goes to the earlier one.
    QCOMPARE(f.longest, 0);
    QCOMPARE(f.excursions[2].first, 6);
    // The last index is the last sample above the limit, while the end time belongs to the sample
    // after it, at minute 8.
    QCOMPARE(f.excursions[2].last, 7);

    line->count = -3;
    // The same result object is passed again, so the three earlier excursions must be cleared, not
    // kept.
    findExcursions(*line, SampleSpan { 0, 10 }, limits("", "20", 0), f);
    QVERIFY(f.excursions.isEmpty());
    QCOMPARE(f.longest, -1);
    line->count = kMaxSamples + 10; // a damaged count: the walk stops at the buffer's end
    // This puts the buffer's last slot inside the window, so the span must end at kMaxSamples and
    // not at the count ten beyond it.
    line->time[kMaxSamples - 1] = kT0 + 20 * kMin;
    s = sampleSpan(*line, kT0, kT0 + 30 * kMin);
    QCOMPARE(s.end, kMaxSamples);
    findExcursions(*line, s, limits("", "20", 0), f);
    QCOMPARE(f.excursions.size(), 3);
}

// Whole blocks taken from the cache must not change a figure: a long line with
// runs across block edges, a block wholly missing, a block wholly inside that
// ends a run, over windows on and off the block edges.
void ExcursionsTest::cacheGivesTheSameFigures()
{
    std::unique_ptr<LineData> line(new LineData());
    // The 17 extra samples leave an incomplete block at the end of the line.
    const int n = 20 * ExcursionCache::kBlock + 17;
    line->count = n;
    for (int k = 0; k < n; ++k) {
        line->time[k] = kT0 + k * kMin;
        // The sine takes about 609 samples for one wave and the second term adds 0 to 3, so values
        // run from about 8 to 35 and cross the limits raggedly.
        line->value[k] = 20 + 12 * std::sin(k / 97.0) + (k * 7919 % 13) / 4.0;
    }
    // The indices use 256 directly, so this gap and the spans below meet block edges only while
    // kBlock has that value.
    for (int k = 3 * 256; k < 4 * 256; ++k)
        line->value[k] = kMissingValue;
    // Samples 1787 to 1791 are 40, the next three are missing, and 20 follows from 1795. Skipping
    // the block from 1792 as wholly inside would miss that the run ends at 1795, 8 minutes after
    // it began.
    for (int k = 7 * 256 - 5; k < 8 * 256 + 9;
         ++k) // a run into a block that is inside but for its first samples
        line->value[k] = k < 7 * 256 ? 40 : k < 7 * 256 + 3 ? kMissingValue : 20;
    ExcursionCache cache;
    ExcursionFigures with, without;
    int found = 0;
    // Every delay here lets some blocks pass whole and walks others.
    const LineLimits both = limits("10", "30", 0), upperDelay = limits("", "29", 9),
                     jitter = limits("12", "28", 3), lowerLong = limits("11", "", 60);
    for (const LineLimits &l : { both, upperDelay, jitter, lowerLong })
        for (const SampleSpan s : { SampleSpan { 0, n }, SampleSpan { 256, 4096 }, SampleSpan { 100, 3001 },
                 SampleSpan { 1790, 2100 }, SampleSpan { 5, 250 } }) {
            // One cache serves the four sets of limits and five spans without being cleared, so
            // what it keeps must hold for all of them.
            findExcursions(*line, s, l, with, &cache, 3);
            findExcursions(*line, s, l, without);
            found += without.excursions.size();
            QCOMPARE(describe(with), describe(without));
            QCOMPARE(with.timeAboveMs, without.timeAboveMs);
            QCOMPARE(with.timeBelowMs, without.timeBelowMs);
            QCOMPARE(with.longest, without.longest);
        }
    // Guards against a comparison of empty lists, which would pass without showing anything.
    QVERIFY(found > 20);
}

// The rule needs no widgets, so the test runs with a QCoreApplication and no display.
QTEST_GUILESS_MAIN(ExcursionsTest)
#include "tst_excursions.moc"
