// The chart document's record and sample buffers, as they lie in memory and in
// project files. Widget-free: shared by the program, the converter and the tests.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

constexpr int kLineCount = 16;      // lines a document can hold
constexpr int kMaxSamples = 262144; // slots of every sample buffer
constexpr double kMissingValue = 3131961357.0; // 0xBAADF00D as unsigned: marks a gap

// True when v marks a gap: the low 32 bits of its truncation to a 64-bit integer
// are 0xBAADF00D. Defined for every double: NaN, infinities and values outside
// the int64 range are not missing. Inline: every pass over the samples asks.
inline bool isMissingValue(double v)
{
    // Only finite values inside the int64 range have a defined truncation.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        return false;
    const auto t = static_cast<int64_t>(v);
    return static_cast<uint32_t>(static_cast<uint64_t>(t) & 0xffffffffu) == 0xBAADF00Du;
}

#pragma pack(push, 1)
struct ChartSetup
{
    char magic[4];          // "0001"
    uint32_t flags;         // bit 0 title shown, bit 1 dryMate mode shown
    uint8_t reserved0[8];
    int32_t lineCount;      // lines in use, 0..16
    uint8_t reserved1[4];
    uint32_t saveTime;      // seconds since 1970 UTC
    uint8_t legendPos;      // 1 top, 2 right, 3 bottom, 4 left, else none
    uint8_t chartType;      // 1 lines, 2 splines
    uint8_t reserved2[2];
    int64_t logStart;
    int64_t logEnd;
    uint32_t lineColor[kLineCount]; // 0xAARRGGBB
    int32_t lineFlags[kLineCount];  // bit 0 shown, bit 1 axis visible, bit 2 axis right
    uint8_t lineWidth[kLineCount];
    uint8_t valueType[kLineCount];
    uint8_t lineDecimals[kLineCount];
    double axisMin[kLineCount];
    double axisMax[kLineCount];
    char lineUnit[kLineCount][8];   // Latin-1, zero-terminated
    char lineName[kLineCount][32];  // Latin-1, zero-terminated
    char title[128];                // Latin-1, zero-terminated
    int64_t rangeBegin;
    int64_t rangeEnd;
    int64_t viewBegin;
    int64_t viewEnd;
    int32_t rangeSamples;
    int32_t sampleInterval; // seconds
    uint8_t dryMateData;
    uint8_t reserved3[7];
    // Limits of the lines (LimitsBlock below): all zero when no line has any.
    uint8_t limits[344];
    uint8_t reserved4[408];
};

// The lines' limits, kept in the record's reserved bytes at offset 1296 so that
// every reader of the project format opens and saves them unchanged. A block
// whose tag is not kLimitsTag is someone else's: it is neither read as limits
// nor touched until the user sets a limit. Layout in the README.
struct LimitsBlock
{
    char tag[4];                        // "LIMT" once any line has limits, else zero
    uint8_t version;                    // 1
    uint8_t reserved[3];
    uint8_t lineFlags[kLineCount];      // bit 0 lower limit on, bit 1 upper limit on
    uint32_t delayMinutes[kLineCount];  // alarm delay; 0: every excursion counts
    double lower[kLineCount];
    double upper[kLineCount];
};

struct LineData
{
    int32_t count;
    int32_t reserved;
    int64_t time[kMaxSamples];  // ms since 1970 UTC
    double value[kMaxSamples];
};

struct StateLog
{
    int32_t count;
    int8_t code[kMaxSamples];
};

struct ParameterBlock
{
    double minHumidityIn;
    double maxHumidityIn;
    double minTempIn;
    double maxTempIn;
    double frostProtection;
    double hysteresisOn;
    double hysteresisOff;
    double offsetTempIn;
    double offsetTempOut;
    double offsetHumidityIn;
    double offsetHumidityOut;
    int32_t controlTime;
    int32_t paramWord13;
    int32_t paramWord14;
    int32_t paramWord15;
    int32_t sdInterval;
    uint8_t reserved[148];
};
#pragma pack(pop)

static_assert(sizeof(ChartSetup) == 2048, "ChartSetup is 2048 bytes");
static_assert(offsetof(ChartSetup, flags) == 4, "");
static_assert(offsetof(ChartSetup, lineCount) == 16, "");
static_assert(offsetof(ChartSetup, saveTime) == 24, "");
static_assert(offsetof(ChartSetup, legendPos) == 28, "");
static_assert(offsetof(ChartSetup, chartType) == 29, "");
static_assert(offsetof(ChartSetup, logStart) == 32, "");
static_assert(offsetof(ChartSetup, logEnd) == 40, "");
static_assert(offsetof(ChartSetup, lineColor) == 48, "");
static_assert(offsetof(ChartSetup, lineFlags) == 112, "");
static_assert(offsetof(ChartSetup, lineWidth) == 176, "");
static_assert(offsetof(ChartSetup, valueType) == 192, "");
static_assert(offsetof(ChartSetup, lineDecimals) == 208, "");
static_assert(offsetof(ChartSetup, axisMin) == 224, "");
static_assert(offsetof(ChartSetup, axisMax) == 352, "");
static_assert(offsetof(ChartSetup, lineUnit) == 480, "");
static_assert(offsetof(ChartSetup, lineName) == 608, "");
static_assert(offsetof(ChartSetup, title) == 1120, "");
static_assert(offsetof(ChartSetup, rangeBegin) == 1248, "");
static_assert(offsetof(ChartSetup, rangeEnd) == 1256, "");
static_assert(offsetof(ChartSetup, viewBegin) == 1264, "");
static_assert(offsetof(ChartSetup, viewEnd) == 1272, "");
static_assert(offsetof(ChartSetup, rangeSamples) == 1280, "");
static_assert(offsetof(ChartSetup, sampleInterval) == 1284, "");
static_assert(offsetof(ChartSetup, dryMateData) == 1288, "");
static_assert(offsetof(ChartSetup, limits) == 1296, "");
static_assert(sizeof(LimitsBlock) == sizeof(ChartSetup::limits), "LimitsBlock fills its field");
static_assert(offsetof(LimitsBlock, lineFlags) == 8, "");
static_assert(offsetof(LimitsBlock, delayMinutes) == 24, "");
static_assert(offsetof(LimitsBlock, lower) == 88, "");
static_assert(offsetof(LimitsBlock, upper) == 216, "");
static_assert(sizeof(LineData) == 4194312, "LineData is 4194312 bytes");
static_assert(offsetof(LineData, time) == 8, "");
static_assert(offsetof(LineData, value) == 2097160, "");
static_assert(sizeof(StateLog) == 262148, "StateLog is 262148 bytes");
static_assert(sizeof(ParameterBlock) == 256, "ParameterBlock is 256 bytes");
static_assert(offsetof(ParameterBlock, controlTime) == 88, "");
static_assert(offsetof(ParameterBlock, sdInterval) == 104, "");

// Flag bits of ChartSetup::flags and ChartSetup::lineFlags.
enum : uint32_t { kFlagTitle = 1u, kFlagDryMate = 2u };
enum : int32_t { kLineShown = 1, kLineAxisVisible = 2, kLineAxisRight = 4 };

constexpr char kLimitsTag[4] = { 'L', 'I', 'M', 'T' };
constexpr uint8_t kLimitsVersion = 1;
enum : uint8_t { kLimitLower = 1, kLimitUpper = 2 };

// The limits of one line as the program works with them.
struct LineLimits {
    bool hasLower = false;
    bool hasUpper = false;
    double lower = 0.0;
    double upper = 0.0;
    uint32_t delayMinutes = 0;
    bool any() const { return hasLower || hasUpper; }
    bool operator==(const LineLimits &o) const
    {
        return hasLower == o.hasLower && hasUpper == o.hasUpper && (!hasLower || lower == o.lower)
            && (!hasUpper || upper == o.upper) && delayMinutes == o.delayMinutes;
    }
    bool operator!=(const LineLimits &o) const { return !(*this == o); }
};

// True when the record's limits field holds our block (tag and a version we read).
bool hasLimitsBlock(const ChartSetup &setup);
// The limits of line i (none when the block is absent or foreign, or i is out of 0..15).
LineLimits lineLimits(const ChartSetup &setup, int i);
// Sets the limits of line i. The first limit set writes the block (over a foreign
// one); when no line has limits any more, the field returns to all zero, so a
// project without limits stays byte for byte what it was.
void setLineLimits(ChartSetup &setup, int i, const LineLimits &limits);

// Latin-1 text of a zero-terminated field of n bytes (stops at n even without a terminator).
QString fieldText(const char *field, int n);
// Writes text as Latin-1 into a field of n bytes: at most n-1 bytes and the terminator.
void setFieldText(char *field, int n, const QString &text);

// Current time for saveTime: seconds since 1970 UTC, 0xFFFFFFFF when it does not fit.
uint32_t currentSaveTime();

// Fuzzing builds trace every comparison for coverage. A loop over every sample
// of a buffer with nothing for the fuzzer to find costs more there than the
// rest of a read; such loops opt out.
#if defined(__clang__) && __clang_major__ >= 13
#define TX_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define TX_NO_COVERAGE
#endif

// Number of samples k < count of line 0 with rangeBegin <= time[k] <= rangeEnd.
int32_t countRangeSamples(const ChartSetup &setup, const LineData &line0);

// All data of one document: the record and the fixed buffers, allocated once,
// zero-filled by the system (untouched pages cost nothing until written).
class ChartData
{
public:
    ChartData();
    ~ChartData();
    ChartData(const ChartData &) = delete;
    ChartData &operator=(const ChartData &) = delete;

    // Record at its defaults (magic, flags, legend, chart type, colours, line flags, widths, saveTime).
    static void initSetup(ChartSetup &setup);

    ChartSetup setup;
    LineData *lineData[kLineCount];
    LineData *workLine;
    StateLog *stateLog;
    StateLog *workState;
    ParameterBlock *parameters;
};
