// Calculated lines added to the document and lines removed from it.
#include "txchartclass.h"

#include <QCheckBox>
#include <QToolButton>

// Keeps the line widgets and the chart in step with the record when a line is added or removed.
// The record changes first; if that is refused, both methods return before any rebuild or signal.
int TXChartClass::addCalcLine(const CalcLineSpec &spec, CalcError *error)
{
    const int line = addCalculatedLine(*this, spec, error);
    if (line < 0)
        return -1;
    activateLines();
    buildChart(this, false);
    emit m_projectChanged();
    return line;
}

bool TXChartClass::removeLineAt(int line)
{
    if (!removeLine(*this, line))
        return false;
    const int n = qBound(0, setup.lineCount, kLineCount);
    // With 5 lines left, slots 0 to 4 are shown again from the record and the rest are cleared.
    for (int i = 0; i < kLineCount; ++i) {
        if (i < n) {
            showLineState(i);
            continue;
        }
        // A free slot again, as in a fresh document.
        disconnect(lineCheck[i], &QCheckBox::stateChanged, this, &TXChartClass::s_enableLine);
        disconnect(lineSetup[i], &QToolButton::clicked, this, &TXChartClass::s_setupLine);
        // Unchecked only after the disconnect, or s_enableLine would run for a slot without a
        // line.
        lineCheck[i]->setChecked(false);
        lineCheck[i]->setText(QString());
        lineCheck[i]->setEnabled(false);
        lineSetup[i]->setEnabled(false);
    }
    buildChart(this, false);
    emit m_projectChanged();
    return true;
}
