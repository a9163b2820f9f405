// Shared by the test executables: scripted dialogs, temporary folders and
// documents filled with regular samples.
#pragma once

#include "model/chartdata.h"
#include "ui/dialogseam.h"

#include <QTemporaryDir>

// Installs a dialog script for the lifetime of the object.
struct ScriptedDialogs
{
    DialogSeam::Script script;
    ScriptedDialogs() { DialogSeam::setScript(&script); }
    ~ScriptedDialogs() { DialogSeam::setScript(nullptr); }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    QStringList texts() const
    {
        QStringList t;
        for (const auto &s : script.shown)
            t << s.text;
        return t;
    }
};

// Fills a document's record and buffers with `lines` lines of `samples`
// samples a minute apart from t0: line i holds 10 (i + 1) + k % 10 at sample
// k, is named "Line <i>" with the given unit and decimals and has an axis of
// 0 .. 200; the whole sampling is chosen and in view. The caller adds its own
// settings, then activates the lines.
template <typename Doc>
void fillMinuteLines(Doc &doc, int lines, int samples, qint64 t0, const QString &unit, int decimals)
{
    ChartSetup &s = doc.setup;
    s.lineCount = lines;
    for (int i = 0; i < lines; ++i) {
        LineData &l = *doc.lineData[i];
        l.count = samples;
        for (int k = 0; k < samples; ++k) {
            l.time[k] = t0 + k * 60000LL;
            l.value[k] = 10 * (i + 1) + k % 10;
        }
        setFieldText(s.lineName[i], 32, QStringLiteral("Line %1").arg(i));
        setFieldText(s.lineUnit[i], 8, unit);
        s.lineDecimals[i] = uint8_t(decimals);
        s.axisMin[i] = 0;
        s.axisMax[i] = 200;
    }
    s.logStart = s.rangeBegin = s.viewBegin = t0;
    s.logEnd = s.rangeEnd = s.viewEnd = t0 + (samples - 1) * 60000LL;
    s.rangeSamples = countRangeSamples(s, *doc.lineData[0]);
}
