// The View menu's "Daily Statistics…": the window of the daily table, which
// follows the document's visible window, and the preference that prints the
// table after the chart.
#include "chart/txchartclass.h"
#include "dialogs/dailystatswindowclass.h"
#include "trendolyxclass.h"
#include "ui_Trendolyx.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSettings>

namespace
{
// Gives the menu entry made in code its text again when the language changes.
class RetranslateDaily : public QObject
{
public:
    RetranslateDaily(QObject *parent, QAction *action)
        : QObject(parent)
        , m_action(action)
    {
        retranslate();
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        return false;
    }

private:
    void retranslate()
    {
        m_action->setText(TrendolyxClass::tr("Daily Statistics..."));
        m_action->setToolTip(
            TrendolyxClass::tr("Minimum, mean and maximum of every day of the visible window"));
    }
    QAction *m_action;
};
} // namespace

void TrendolyxClass::setupDaily()
{
    dailyAction = new QAction(this);
    dailyAction->setObjectName(QStringLiteral("actionDailyStatistics"));
    installEventFilter(new RetranslateDaily(this, dailyAction));
    // After the cursor entries, before "Show Peaks".
    ui->menuView->insertActions(ui->actionShowPeaks, { dailyAction });
    ui->menuView->insertSeparator(ui->actionShowPeaks);
    connect(dailyAction, &QAction::triggered, this, &TrendolyxClass::showDailyWindow);
}

void TrendolyxClass::showDailyWindow()
{
    if (!dailyWindow) {
        dailyWindow = new DailyStatsWindowClass(this);
        dailyWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    dailyWindow->exportDir = projectDir;
    refreshDaily();
    dailyWindow->show();
    dailyWindow->raise();
    dailyWindow->activateWindow();
}

void TrendolyxClass::refreshDaily()
{
    if (!dailyWindow)
        return;
    if (!chart) {
        dailyWindow->clearTable();
        return;
    }
    dailyWindow->showTable(*chart, chart->dailyTable(), chart->pagePeriod(), TXChartClass::dailyWords(),
        TXChartClass::interfaceLocale());
}

void TrendolyxClass::dailyDocumentChanged()
{
    if (chart) {
        chart->printDaily = printDaily;
        connect(chart, &TXChartClass::m_windowChanged, this, &TrendolyxClass::refreshDaily);
    }
    refreshDaily();
}

void TrendolyxClass::keepDailySetting()
{
    // The print preview's switch is the document's while it is open.
    if (chart)
        printDaily = chart->printDaily;
}

void TrendolyxClass::readDailySetting(QSettings &settings)
{
    printDaily = settings.value(QStringLiteral("PrintDaily"), false).toBool();
}

void TrendolyxClass::writeDailySetting(QSettings &settings)
{
    keepDailySetting();
    settings.setValue(QStringLiteral("PrintDaily"), printDaily);
}
