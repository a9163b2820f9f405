/*
 * Helpers that reset the sample buffers before an import and derive axis and time ranges after it,
 * along with the shared result messages. The sample count of a line governs both ends: clearing
 * and range finding look only at slots below it, so a reader must set it once its samples are
 * stored.
 */
#include "importrecord.h"

#include <QCoreApplication>
#include <cfloat>
#include <cmath>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace ImportRecord
{

QString errorTitle()
{
    return QCoreApplication::translate("TXChartClass", "Trendolyx Error");
}

TaskResult noSamples()
{
    return TaskResult::warning(
        QCoreApplication::translate("TXChartClass", "The file holds no samples!"), errorTitle());
}

// Changes title and notes only, so a successful result stays successful.
void noteSkippedLines(TaskResult &result, int skipped)
{
    if (skipped <= 0)
        return;
    result.title = errorTitle();
    result.notes << QCoreApplication::translate(
        "TXChartClass", "%1 sample lines could not be read and were skipped.")
                        .arg(skipped);
}

void clearLines(ChartData &doc)
{
    for (LineData *line : doc.lineData) {
        // Slots written beyond the count would survive this, so the count must cover whatever was
        // filled. The bound keeps a bad count from clearing past the buffer.
        const int used = qBound(0, line->count, kMaxSamples);
        std::memset(line->time, 0, sizeof(int64_t) * static_cast<size_t>(used));
        std::memset(line->value, 0, sizeof(double) * static_cast<size_t>(used));
        line->count = 0;
        line->reserved = 0;
    }
}

void expectSamples(ChartData &doc, int lines, int64_t samples)
{
#ifdef __linux__
    if (samples < kMaxSamples / 2)
        return;
    constexpr uintptr_t kPage = 4096;
    for (int j = 0; j < qBound(0, lines, kLineCount); ++j) {
        // Start is rounded up and end down to page borders, since madvise wants an aligned start
        // and neighbouring data should not be included: bytes 5000 to 20000 become 8192 to 16384.
        const auto begin = (reinterpret_cast<uintptr_t>(doc.lineData[j]) + kPage - 1) & ~(kPage - 1);
        const auto end = (reinterpret_cast<uintptr_t>(doc.lineData[j]) + sizeof(LineData)) & ~(kPage - 1);
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    }
#else
    Q_UNUSED(doc)
    Q_UNUSED(lines)
    Q_UNUSED(samples)
#endif
}

void setAxisRange(ChartSetup &setup, int line, bool anyValue, double minimum, double maximum)
{
    if (!anyValue) {
        setup.axisMin[line] = DBL_MAX;
        setup.axisMax[line] = DBL_MAX;
        return;
    }
    // Values from 20 to 30 give a margin of 0.7 and an axis from 19 to 31. The fixed 0.5 gives a
    // flat line some height: a constant 21 gets 21 to 22.
    const double margin = (maximum - minimum) * 0.02 + 0.5;
    setup.axisMin[line] = std::round(minimum - margin);
    setup.axisMax[line] = std::round(maximum + margin);
}

void setAxisRangeFromSamples(ChartData &doc, int line)
{
    const LineData &data = *doc.lineData[line];
    const int n = qBound(0, data.count, kMaxSamples);
    // Starting from the opposite extremes lets the first usable value set both ends.
    double minimum = DBL_MAX;
    double maximum = -DBL_MAX;
    bool any = false;
    for (int k = 0; k < n; ++k) {
        const double v = data.value[k];
        if (!std::isfinite(v) || isMissingValue(v))
            continue;
        any = true;
        if (v < minimum)
            minimum = v;
        if (v > maximum)
            maximum = v;
    }
    setAxisRange(doc.setup, line, any, minimum, maximum);
}

void setRangeFromLine0(ChartData &doc)
{
    ChartSetup &s = doc.setup;
    const LineData &line0 = *doc.lineData[0];
    const int n = qBound(0, line0.count, kMaxSamples);
    s.logStart = n > 0 ? line0.time[0] : 0;
    s.logEnd = n > 0 ? line0.time[n - 1] : 0;
    s.rangeBegin = s.viewBegin = s.logStart;
    s.rangeEnd = s.viewEnd = s.logEnd;
    // Comes last because the count is taken from the setup filled in above.
    s.rangeSamples = countRangeSamples(s, line0);
}

void copyField(char *field, int size, const char *text, int length)
{
    std::memset(field, 0, static_cast<size_t>(size));
    // Clearing the field first and copying at most size - 1 bytes leaves a final zero: 20
    // characters into 16 bytes keep 15. Size must be at least 1, and text must not lie inside
    // field.
    std::memcpy(field, text, static_cast<size_t>(qBound(0, length, size - 1)));
}

} // namespace ImportRecord
