#include "txchartclass.h"

#include "tooltipclass.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QtCharts/QLineSeries>

TXChartClass::TXChartClass(QWidget *dialogParentWidget, const QString *projectDir,
                           const QString *importDir, QGridLayout *setupGrid)
    : QChartView(static_cast<QWidget *>(nullptr))
    , dialogParent(dialogParentWidget)
{
    if (projectDir)
        m_projectDir = *projectDir;
    if (importDir)
        m_importDir = *importDir;

    const QIcon settingsIcon(QStringLiteral(":/new/prefix1/resources/settings.png")); // read once for all 16
    for (int i = 0; i < kLineCount; ++i) {
        lineCheck[i] = new QCheckBox();
        lineCheck[i]->setEnabled(false);
        lineCheck[i]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        lineSetup[i] = new QToolButton();
        lineSetup[i]->setEnabled(false);
        lineSetup[i]->setIcon(settingsIcon);
        lineSetup[i]->setIconSize(QSize(16, 16));
    }
    dryMateCheck = new QCheckBox(tr("Show dryMate Mode"));
    dryMateCheck->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    dryMateCheck->hide();
    stateLabel = new QLabel();
    stateLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    stateLabel->setMinimumHeight(48);
    stateLabel->setAlignment(Qt::AlignCenter);
    if (setupGrid)
        placeSetupWidgets(setupGrid);
    toolTip = new ToolTipClass();
    // Files dropped on the chart are the main window's to open; the graphics
    // view would take them for its scene, which has no use for them.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
}

void TXChartClass::placeSetupWidgets(QGridLayout *grid)
{
    const auto place = [grid](QWidget *w, int row, int column, int columns, Qt::Alignment align) {
        // The layout shows a moved widget only later, from the event loop;
        // show what was not hidden on purpose at once, so the panel is whole
        // when the document is.
        const bool hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
        if (w->parentWidget() && w->parentWidget()->layout())
            w->parentWidget()->layout()->removeWidget(w);
        grid->addWidget(w, row, column, 1, columns, align);
        if (!hidden)
            w->show();
    };
    for (int i = 0; i < kLineCount; ++i) {
        place(lineCheck[i], i, 0, 1, {});
        place(lineSetup[i], i, 1, 1, {});
    }
    place(dryMateCheck, 16, 0, 1, {});
    place(stateLabel, 17, 0, 2, Qt::AlignCenter);
}

TXChartClass::~TXChartClass()
{
    m_autoSave.reset(); // waits for a file being written
    for (int i = 0; i < kLineCount; ++i) {
        delete lineCheck[i];
        delete lineSetup[i];
    }
    // The band outlines belong to the chart they are drawn in and go with it.
    delete dryMateCheck;
    delete stateLabel;
    delete toolTip;
}

void TXChartClass::activateLines()
{
    const int n = qBound(0, setup.lineCount, kLineCount);
    for (int i = 0; i < n; ++i) {
        lineCheck[i]->setText(fieldText(setup.lineName[i], 32));
        lineCheck[i]->setEnabled(true);
        if (setup.lineFlags[i] & kLineShown)
            lineCheck[i]->setChecked(true);
        lineSetup[i]->setEnabled(true);
        // Connected after the check so that loading does not rebuild the chart.
        connect(lineCheck[i], &QCheckBox::stateChanged, this, &TXChartClass::s_enableLine, Qt::UniqueConnection);
        connect(lineSetup[i], &QToolButton::clicked, this, &TXChartClass::s_setupLine, Qt::UniqueConnection);
    }
}

void TXChartClass::activateDryMate()
{
    dryMateCheck->show();
    dryMateCheck->setChecked(true);
    setup.flags |= kFlagDryMate;
    connect(dryMateCheck, &QCheckBox::stateChanged, this, &TXChartClass::s_enableLine);
}

void TXChartClass::s_projectChanged() { emit m_projectChanged(); }

void TXChartClass::s_showHelp(QWidget *parent, QString *hName) { emit m_showHelp(parent, hName); }

void TXChartClass::changeEvent(QEvent *event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        dryMateCheck->setText(tr("Show dryMate Mode"));
        retranslateStateLabel();
    }
}
