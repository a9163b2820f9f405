/*
 * Turns logged dryMate state codes into the two step curves of the band, and finds and words the
 * state at a given time. The curves are built in one pass that adds two points to each at the same
 * times, so they stay equally long. The index lookup can give -1, which a caller must rule out
 * before fetching a code for the text functions.
 */
#include "stateband.h"

#include "model/localtime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cmath>

BandPoints bandPoints(const LineData &work, const StateLog &workState)
{
    BandPoints b;
    // A count out of range is clamped, so a negative one gives two empty curves.
    const int m = qBound(0, work.count, kMaxSamples);
    b.running.reserve(4);
    b.stopped.reserve(4);
    // Matches neither class, so the first sample always starts a group.
    int prev = -1;
    for (int j = 0; j < m; ++j) {
        const int s = workState.code[j];
        const int c = DryMateState::isRunning(workState.code[j]) ? 1 : 0;
        const bool last = j == m - 1;
        if (c == prev && !last)
            continue;
        // The last group steps to the opposite of the previous class (running
        // when there was none), so both curves end with a vertical edge.
        const bool running = last ? prev != 1 : c == 1;
        const double t = static_cast<double>(work.time[j]);
        const QPointF low(t, s), high(t, s + kBandTop);
        // Both points share one time, so their order sets the direction of the edge. At code 11
        // the running curve goes from 11 up to 8203 and the stopped curve from 8203 down to 11.
        if (running) {
            b.running << low << high;
            b.stopped << high << low;
            prev = 1;
        } else {
            b.running << high << low;
            b.stopped << low << high;
            prev = 0;
        }
    }
    return b;
}

int stateIndexAt(int64_t tMs, int64_t logStart, int32_t sampleInterval, int32_t count)
{
    // In double: a corrupt logStart must not overflow the difference.
    double x = static_cast<double>(tMs) - static_cast<double>(logStart);
    if (sampleInterval != 0)
        x /= sampleInterval;
    // With an interval of 10, an offset of 25000 ms gives 2.5 - 1.5 = 1, index 1; 10000 ms gives
    // -0.5, which rounds to -1 and is refused below.
    x = std::round(x / 1000.0 - 1.5);
    const int n = qBound(0, count, kMaxSamples);
    // Tested while still a double, since converting a value that does not fit an int is undefined.
    if (!(x >= 0.0 && x < n))
        return -1;
    return static_cast<int>(x);
}

// Indexed by state code, so the order must follow the codes. The macro only marks the texts for
// translation; the lookup happens at each call of stateText.
static const char *const kStateTexts[DryMateState::kNamedCount] = {
    QT_TRANSLATE_NOOP("TXChartClass", "Manual Off"),
    QT_TRANSLATE_NOOP("TXChartClass", "Scheduler Off"),
    QT_TRANSLATE_NOOP("TXChartClass", "Frost Protection"),
    QT_TRANSLATE_NOOP("TXChartClass", "Too Cold Outside"),
    QT_TRANSLATE_NOOP("TXChartClass", "Too Hot Outside"),
    QT_TRANSLATE_NOOP("TXChartClass", "Conditions OK"),
    QT_TRANSLATE_NOOP("TXChartClass", "Weather adverse"),
    QT_TRANSLATE_NOOP("TXChartClass", "Sensor Alarm"),
    QT_TRANSLATE_NOOP("TXChartClass", "Sensor In Alarm"),
    QT_TRANSLATE_NOOP("TXChartClass", "Sensor Out Alarm"),
    QT_TRANSLATE_NOOP("TXChartClass", "No Data"),
    QT_TRANSLATE_NOOP("TXChartClass", "Manual On"),
    QT_TRANSLATE_NOOP("TXChartClass", "System running"),
};

QString stateText(uint8_t code)
{
    const int named = code < DryMateState::kNamedCount ? code : int(DryMateState::ManualOff);
    return QCoreApplication::translate("TXChartClass", kStateTexts[named]);
}

QString stateLabelText(uint8_t code, int64_t tMs)
{
    return QCoreApplication::translate("TXChartClass", "State: ") + stateText(code)
        + QStringLiteral("<center>") + localTimeText(tMs, QStringLiteral("dd.MM.yyyy hh:mm"));
}
