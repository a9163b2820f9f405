/*
 * Maps raw dryMate status values and state words to state codes, sets up the chart lines of a
 * dryMate sampling and blanks readings outside plausible limits. The filter works in place on a
 * document whose line count, sample count and buffers are already filled. Line tables and limit
 * tables are tied together by line index alone, and the VIS lines have another order within their
 * groups than the companion lines, so a change to one table has to be carried into its partner.
 */
#include "drymate.h"

#include "importrecord.h"

#include <cstring>

namespace DryMate
{

namespace
{
    // Modes of a status record.
    constexpr uint32_t kModeAutomatic = 100;
    constexpr uint32_t kModeManualOn = 200;
} // namespace

// The checks run in order of precedence: an alarm hides everything else, then comes a scheduler of
// 0, and the sub-state counts only in automatic mode. Scheduler 1, mode 100, sub-state 9 and alarm
// 0 give ConditionsOk; the same record with alarm 3 gives SensorAlarm.
int8_t statusCode(uint32_t scheduler, uint32_t mode, int32_t subState, uint32_t alarm)
{
    using namespace DryMateState;
    if (alarm != 0)
        return SensorAlarm;
    if (scheduler == 0)
        return SchedulerOff;
    if (mode == kModeAutomatic) {
        switch (subState) {
        case -1:
            return SensorAlarm;
        case 9:
            return ConditionsOk;
        case 11:
            return FrostProtection;
        case 12:
            return TooHotOutside;
        case 18:
            return TooColdOutside;
        case 20:
            return WeatherAdverse;
        default:
            return SystemRunning;
        }
    }
    return mode == kModeManualOn ? ManualOn : ManualOff;
}

int8_t visStateCode(const char *field, int size)
{
    // Every word is padded with blanks to exactly 10 bytes, the length compared below. The
    // literals break after \xDC because the following F is a hex digit and would be taken into the
    // escape.
    static const struct {
        const char *word;
        int8_t code;
    } kWords[] = {
        { "OPTIMAL   ", DryMateState::ConditionsOk },
        { "L\xDC"
          "FTEN EIN",
            DryMateState::SystemRunning },
        { "L\xDC"
          "FTEN AUS",
            DryMateState::WeatherAdverse },
        { "FROST     ", DryMateState::FrostProtection },
        { "ZU KALT   ", DryMateState::TooColdOutside },
        { "ZU WARM   ", DryMateState::TooHotOutside },
        { "ERR INNEN ", DryMateState::SensorInAlarm },
        { "ERR AUSSEN", DryMateState::SensorOutAlarm },
    };
    // The comparison reads 10 bytes and looks for no NUL, so a field of any other length has to
    // leave here.
    if (size != 10)
        return DryMateState::ManualOff;
    for (const auto &w : kWords)
        if (std::memcmp(field, w.word, 10) == 0)
            return w.code;
    return DryMateState::ManualOff;
}

namespace
{

    struct LineSetup {
        const char *name;
        const char *unit;
        uint8_t decimals;
        double axisMin;
        double axisMax;
    };

    const LineSetup kAbsolute { nullptr, "g/kg", 1, 0, 20 };
    // Split like the state words: the C would otherwise extend the hex escape.
    const LineSetup kTemperature { nullptr,
        "\xB0"
        "C",
        1, -15, 35 };
    const LineSetup kRelative { nullptr, "%", 0, 0, 100 };

    // The name comes as an argument of its own because several lines share one kind.
    void applyLine(ChartSetup &s, int line, const char *name, const LineSetup &kind)
    {
        ImportRecord::copyField(s.lineName[line], 32, name, static_cast<int>(std::strlen(name)));
        ImportRecord::copyField(s.lineUnit[line], 8, kind.unit, static_cast<int>(std::strlen(kind.unit)));
        s.lineDecimals[line] = kind.decimals;
        s.axisMin[line] = kind.axisMin;
        s.axisMax[line] = kind.axisMax;
        s.valueType[line] = 8;
    }

    // Both limits belong to the valid range: with high = 50, a reading of 50 passes and 50.1
    // fails.
    struct RangeTest {
        int line;
        double low;
        double high;
    };

} // namespace

void applyCompanionLines(ChartSetup &s)
{
    s.lineFlags[1] |= kLineAxisRight;
    for (int i = 2; i <= 5; ++i)
        s.lineFlags[i] = kLineShown;
    static const char *const kNames[12] = { "abs. Feuchte Aussen", "Temp Aussen", "rel. Feuchte Aussen",
        "abs. Feuchte Innen", "Temp Innen", "rel. Feuchte Innen", "abs. Feuchte Innen Zone I",
        "Temp Innen Zone I", "rel. Feuchte Innen Zone I", "abs. Feuchte Innen Zone II", "Temp Innen Zone II",
        "rel. Feuchte Innen Zone II" };
    static const LineSetup *const kKinds[3] = { &kAbsolute, &kTemperature, &kRelative };
    for (int i = 0; i < 12; ++i)
        applyLine(s, i, kNames[i], *kKinds[i % 3]);
    s.dryMateData = 1;
}

void applyVisLines(ChartSetup &s)
{
    // Here the order is temperature, relative, absolute, so the cycle of the companion lines does
    // not fit. kVis in filterImplausible follows this order.
    applyLine(s, 0, "Temperatur Innen", kTemperature);
    applyLine(s, 1, "rel. Feuchte Innen", kRelative);
    applyLine(s, 2, "abs. Feuchte Innen", kAbsolute);
    applyLine(s, 3, "Temperatur Aussen", kTemperature);
    applyLine(s, 4, "rel. Feuchte Aussen", kRelative);
    applyLine(s, 5, "abs. Feuchte Aussen", kAbsolute);
    s.lineFlags[0] |= kLineAxisRight;
    for (int i = 3; i <= 5; ++i)
        s.lineFlags[i] = kLineShown;
}

void filterImplausible(ChartData &doc, Source source)
{
    // Groups are three consecutive lines: a test on line L marks lines 3*(L/3) .. +2.
    static const RangeTest kCompanion[12] = { { 0, 0.5, 50 }, { 3, 0.5, 50 }, { 1, -40, 50 }, { 4, -10, 50 },
        { 2, 5, 100 }, { 5, 5, 100 }, { 6, 0.5, 50 }, { 9, 0.5, 50 }, { 7, -10, 50 }, { 10, -10, 50 },
        { 8, 5, 100 }, { 11, 5, 100 } };
    static const RangeTest kVis[6]
        = { { 2, 0.5, 50 }, { 5, 0.5, 50 }, { 3, -40, 50 }, { 0, -10, 50 }, { 1, 5, 100 }, { 4, 5, 100 } };
    // The limits are copied because the text set changes one of them and the static tables must
    // stay as they are.
    RangeTest tests[12];
    int testCount;
    if (source == Source::Vis) {
        std::memcpy(tests, kVis, sizeof kVis);
        testCount = 6;
    } else {
        std::memcpy(tests, kCompanion, sizeof kCompanion);
        testCount = 12;
        if (source == Source::TextSet)
            tests[8].low = -40; // zone I temperature: the text set's own range
    }

    // Both counts come from the document and are clamped, so the loops stay inside the buffers.
    const int lines = qBound(0, doc.setup.lineCount, kLineCount);
    const int samples = qBound(0, doc.lineData[0]->count, kMaxSamples);
    double *value[kLineCount];
    for (int j = 0; j < kLineCount; ++j)
        value[j] = doc.lineData[j]->value;
    for (int i = 0; i < samples; ++i) {
        if (source != Source::Vis && isMissingValue(value[0][i]))
            continue;
        // The order of the tests does not affect the result: once a group is marked, its remaining
        // tests meet missing values and pass.
        for (int t = 0; t < testCount; ++t) {
            const RangeTest &test = tests[t];
            if (test.line >= lines)
                continue;
            const double v = value[test.line][i];
            // A value already missing is no reading: like a NaN it passes, so a
            // gap in one line does not wipe the good values of its group.
            if ((v < test.low || v > test.high) && !isMissingValue(v)) {
                const int first = test.line / 3 * 3;
                for (int j = first; j < first + 3 && j < lines; ++j)
                    value[j][i] = kMissingValue;
            }
        }
    }
}

} // namespace DryMate
