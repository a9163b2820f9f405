// The full document the chart and dialog benchmarks measure on: 16 shown lines of
// 262144 samples one minute apart, a wave with noise and one gap per line.
#pragma once

#include "chart/txchartclass.h"

#include <cmath>

constexpr qint64 kBenchStart = 1600000000000;

inline void fillBenchDocument(TXChartClass &doc)
{
    ChartSetup &s = doc.setup;
    s.lineCount = kLineCount;
    for (int i = 0; i < kLineCount; ++i) {
        LineData &l = *doc.lineData[i];
        l.count = kMaxSamples;
        for (int k = 0; k < kMaxSamples; ++k) {
            l.time[k] = kBenchStart + k * 60000LL;
            l.value[k] = 20 + 10 * std::sin(k / 700.0 + i) + (k * 7919 % 101) / 50.0;
        }
        l.value[1000 + i] = kMissingValue;
        s.lineFlags[i] |= kLineShown;
        s.axisMin[i] = 0;
        s.axisMax[i] = 40;
        s.lineDecimals[i] = 1;
        setFieldText(s.lineName[i], 32, QStringLiteral("Line %1").arg(i));
        setFieldText(s.lineUnit[i], 8, QStringLiteral("\u00b0C"));
    }
}
