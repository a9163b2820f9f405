// The legend's figures: minimum, average and maximum of every displayed line
// over the visible time window.
#pragma once

#include "model/chartdata.h"

#include <QString>
#include <cfloat>
#include <memory>
#include <QStringList>

// Index span [e, d) of the samples of line 0 with beginMs <= t <= endMs: e is
// the first such index, d one past the last. A window without samples gives
// e >= d, and the legend then shows the bare names. The cursors and the
// converter take their figures by the same rule.
struct LegendSpan {
    int e = 0;
    int d = 0;
};
LegendSpan legendSpan(const LineData &line0, int64_t beginMs, int64_t endMs);

struct LineStats {
    bool valid = false; // false: no value in the span, the legend shows the bare name
    double min = 0.0;
    double avg = 0.0;
    double max = 0.0;
    int count = 0; // values in the span, missing ones left out
};
// The figures of fixed blocks of samples, kept from one legend update to the
// next: a window step then reads only the samples at the window's ends, not
// all of them. Must be cleared whenever the samples may have changed.
class LegendCache
{
public:
    static constexpr int kBlock = 256;
    static constexpr int kBlocks = kMaxSamples / kBlock;
    struct Figures {
        double sum = 0.0;
        double min = DBL_MAX;
        double max = -DBL_MAX;
        int count = 0;
    };

    LegendCache(); // its buffers are allocated here, once
    ~LegendCache();
    LegendCache(const LegendCache &) = delete;
    LegendCache &operator=(const LegendCache &) = delete;

    void clear();
    // Block b of line number `line`, whose samples are data's.
    const Figures &block(int line, int b, const LineData &data);

private:
    std::unique_ptr<Figures[]> m_blocks;
    std::unique_ptr<bool[]> m_known;
};

// Statistics of line over the indices [span.e, span.d), missing values skipped.
// With a cache, whole blocks come from it (the line being number lineIndex);
// the result is the same to the last bit with or without one.
LineStats lineStats(const LineData &line, LegendSpan span, LegendCache *cache = nullptr, int lineIndex = -1);

// Legend name of one line; the first line with figures carries the words.
QString legendName(const QString &name, const QString &unit, const LineStats &stats, bool first);

// Legend names of the displayed lines of data, in line order, for the window.
QStringList legendNames(const ChartData &data, int64_t beginMs, int64_t endMs, LegendCache *cache = nullptr);
