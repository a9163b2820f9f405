// "Show Limits" and "Excursions…" in the View menu, "Remember Limits" in the
// Options menu, and their preferences.
#include "chart/excursionwindowclass.h"
#include "chart/txchartclass.h"
#include "trendolyxclass.h"
#include "ui_Trendolyx.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSettings>

static const char kShowLimitsKey[] = "ShowLimits";

void TrendolyxClass::readLimitsSettings(QSettings &settings)
{
    // Kept in a member because setupLimits takes the menu entry's first state from it; the
    // preferences have to be read before that for the stored value to show.
    m_limitsShown = settings.value(QLatin1String(kShowLimitsKey), true).toBool();
    m_limitsMemory.read(settings);
}

void TrendolyxClass::writeLimitsSettings(QSettings &settings) const
{
    // Falls back to the member when the menu entry has not been created.
    settings.setValue(
        QLatin1String(kShowLimitsKey), m_showLimits ? m_showLimits->isChecked() : m_limitsShown);
    m_limitsMemory.write(settings);
}

namespace
{
// Gives the entries made in code their texts again when the language changes.
class LimitTexts : public QObject
{
public:
    // Takes a function instead of an action because one language change renews the texts of
    // several entries. The function is kept as long as the filter lives, so whatever it captures
    // must live as long.
    LimitTexts(QObject *parent, std::function<void()> retranslate)
        : QObject(parent)
        , m_retranslate(std::move(retranslate))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            m_retranslate();
        return false;
    }

private:
    std::function<void()> m_retranslate;
};
} // namespace

void TrendolyxClass::setupLimits()
{
    m_showLimits = new QAction(this);
    m_showLimits->setObjectName(QStringLiteral("actionShowLimits"));
    m_showLimits->setCheckable(true);
    // Set before the toggled signal is connected, so restoring the preference does not rebuild a
    // chart.
    m_showLimits->setChecked(m_limitsShown);
    m_excursions = new QAction(this);
    m_excursions->setObjectName(QStringLiteral("actionExcursions"));
    m_rememberLimits = new QAction(this);
    m_rememberLimits->setObjectName(QStringLiteral("actionRememberLimits"));
    m_rememberLimits->setCheckable(true);
    m_rememberLimits->setChecked(m_limitsMemory.enabled);

    // Reads the three actions through their members when it runs, so they must all exist before
    // the first call below.
    const auto retranslate = [this] {
        m_showLimits->setText(tr("Show Limits"));
        m_showLimits->setToolTip(tr("Limit lines and the tint beyond them, for lines with limits"));
        m_excursions->setText(tr("Excursions…"));
        m_excursions->setToolTip(
            tr("When, how long and how far the lines left their limits in the visible window"));
        m_rememberLimits->setText(tr("Remember Limits by Line Name"));
        m_rememberLimits->setToolTip(
            tr("A later import of a line with the same name and unit starts with its limits"));
    };
    retranslate();
    installEventFilter(new LimitTexts(this, retranslate));

    // After "Show Peaks": both change what the chart draws.
    ui->menuView->addAction(m_showLimits);
    ui->menuView->addAction(m_excursions);
    ui->menuLanguage->addAction(m_rememberLimits);

    connect(m_showLimits, &QAction::toggled, this, [this](bool on) {
        // Stored even without a document, so that prepareLimits hands the choice to the next one.
        m_limitsShown = on;
        if (!chart)
            return;
        chart->showLimits = on;
        chart->buildChart(chart, false);
    });
    connect(m_rememberLimits, &QAction::toggled, this, [this](bool on) { m_limitsMemory.enabled = on; });
    connect(m_excursions, &QAction::triggered, this, [this] {
        // An open window is reused. Closing destroys it through WA_DeleteOnClose, so this test
        // relies on the member reading null afterwards.
        if (!m_excursionWindow) {
            m_excursionWindow = new ExcursionWindowClass(this);
            m_excursionWindow->setAttribute(Qt::WA_DeleteOnClose);
        }
        // The chart is null here when no project is open, so the window must accept a null
        // document.
        m_excursionWindow->setDocument(chart);
        m_excursionWindow->show();
        m_excursionWindow->raise();
        m_excursionWindow->activateWindow();
        m_excursionWindow->s_refresh();
    });
}

ExcursionWindowClass *TrendolyxClass::excursionWindow() const
{
    return m_excursionWindow;
}

// The document gets its own copy of the switch but only a pointer to the limits memory. Documents
// therefore share one memory, and it must outlive them.
void TrendolyxClass::prepareLimits(TXChartClass *doc)
{
    doc->showLimits = m_limitsShown;
    doc->limitsMemory = &m_limitsMemory;
}

void TrendolyxClass::limitsFollowDocument()
{
    // Passes on the current chart, so the member has to be switched before this is called.
    if (m_excursionWindow)
        m_excursionWindow->setDocument(chart);
}
