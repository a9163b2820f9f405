// The document's configuration dialogs: chart settings, line settings and the
// choice of the time range from the samples.
#include "dialogs/choosedialogclass.h"
#include "dialogs/settingsdialogclass.h"
#include "dialogs/settingssmalldialogclass.h"
#include "txchartclass.h"
#include "analysis/core/limitsmemory.h"

#include <QCheckBox>
#include <QToolButton>
#include <cstring>

// Runs the modal dialogs that edit the setup record and brings the line boxes and the chart into
// step with it. Each dialog starts from the address of setup, and on acceptance its record is
// copied over setup as a whole before anything is refreshed from it.
void TXChartClass::showLineState(int i)
{
    lineCheck[i]->setText(fieldText(setup.lineName[i], 32));
    // Applying the record must not run s_enableLine for every box.
    disconnect(lineCheck[i], &QCheckBox::stateChanged, this, &TXChartClass::s_enableLine);
    lineCheck[i]->setChecked(setup.lineFlags[i] & kLineShown);
    // The disconnect above also allows for a box that was already connected; either way one
    // connection is left, and a click runs the slot once.
    connect(lineCheck[i], &QCheckBox::stateChanged, this, &TXChartClass::s_enableLine, Qt::UniqueConnection);
}

void TXChartClass::s_formatChart()
{
    auto *dialog = new SettingsDialogClass(dialogParent, &setup);
    connect(dialog, &SettingsDialogClass::m_showHelp, this, &TXChartClass::s_showHelp);
    if (dialog->exec() == QDialog::Accepted) {
        std::memcpy(&setup, dialog->chartSetup(), sizeof setup);
        // The count depends on the range in the record just copied, so it is taken again.
        // lineData[0] must exist even when no line is in use.
        setup.rangeSamples = countRangeSamples(setup, *lineData[0]);
        const int n = qBound(0, setup.lineCount, kLineCount);
        for (int i = 0; i < n; ++i)
            showLineState(i);
        buildChart(this, false);
        emit m_projectChanged();
    }
    dialog->deleteLater();
}

void TXChartClass::s_setupLine()
{
    int line = -1;
    // One slot serves all the setup buttons; the line is the index of the button that sent the
    // signal, and any other sender leaves -1.
    for (int i = 0; i < kLineCount; ++i)
        if (sender() == lineSetup[i])
            line = i;
    if (line < 0)
        return;
    auto *dialog = new SettingsSmallDialogClass(this, &setup, line);
    connect(dialog, &SettingsSmallDialogClass::m_showHelp, this, &TXChartClass::s_showHelp);
    const int result = dialog->exec();
    if (result == QDialog::Accepted) {
        std::memcpy(&setup, dialog->chartSetup(), sizeof setup);
        // Done after the copy, so that the accepted name, unit and limits are remembered;
        // importing applies them to lines again. The memory is optional and may be null.
        if (limitsMemory)
            limitsMemory->remember(fieldText(setup.lineName[line], sizeof setup.lineName[line]),
                fieldText(setup.lineUnit[line], sizeof setup.lineUnit[line]), lineLimits(setup, line));
        showLineState(line);
        buildChart(this, false);
        emit m_projectChanged();
    } else if (result == SettingsSmallDialogClass::kRemoveLine) {
        // removeLineAt rebuilds the chart and emits m_projectChanged itself, so neither is
        // repeated here.
        removeLineAt(line);
    }
    dialog->deleteLater();
}

// Choosing a range is viewing, like panning and zooming: the project stays unmarked.
void TXChartClass::s_chooseData()
{
    auto *dialog = new ChooseDialogClass(this, &setup);
    const int n = qBound(0, setup.lineCount, kLineCount);
    for (int i = 0; i < n; ++i)
        dialog->setLineData(i, lineData[i]);
    dialog->fillTable();
    connect(dialog, &ChooseDialogClass::m_showHelp, this, &TXChartClass::s_showHelp);
    if (dialog->exec() == QDialog::Accepted) {
        std::memcpy(&setup, dialog->chartSetup(), sizeof setup);
        // The chosen range came in with the copied record, so its sample count has to follow
        // before the chart is built.
        setup.rangeSamples = countRangeSamples(setup, *lineData[0]);
        buildChart(this, false);
    }
    dialog->deleteLater();
}
