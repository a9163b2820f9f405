// The View menu's entries for box zoom and the measurement cursors.
#include "chart/txchartclass.h"
#include "trendolyxclass.h"
#include "ui_Trendolyx.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

namespace
{
// Gives the menu entries made in code their texts again when the language changes.
class RetranslateOnChange : public QObject
{
public:
    // The function is stored and runs long after the caller has returned, so it must not hold
    // references to the caller's local variables.
    RetranslateOnChange(QObject *parent, std::function<void()> retranslate)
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

void TrendolyxClass::setupMeasure()
{
    auto *zoomBack = new QAction(this);
    zoomBack->setObjectName(QStringLiteral("actionZoomBack"));
    zoomBack->setShortcut(QKeySequence(Qt::Key_Backspace));
    auto *setCursors = new QAction(this);
    setCursors->setObjectName(QStringLiteral("actionSetCursors"));
    auto *removeCursors = new QAction(this);
    removeCursors->setObjectName(QStringLiteral("actionRemoveCursors"));
    removeCursors->setShortcut(QKeySequence(Qt::Key_Escape));
    auto *copyCursors = new QAction(this);
    copyCursors->setObjectName(QStringLiteral("actionCopyCursors"));
    copyCursors->setShortcut(QKeySequence::Copy);
    // Kept as a list so that the four entries can be enabled and disabled together.
    measureActions = { zoomBack, setCursors, removeCursors, copyCursors };

    // Captures by value: the filter keeps a copy after this method has ended, when references to
    // the local action pointers would dangle.
    const auto retranslate = [=] {
        zoomBack->setText(tr("Zoom Back"));
        zoomBack->setToolTip(tr("Show the window shown before the last change of the window"));
        setCursors->setText(tr("Set Cursors A and B"));
        setCursors->setToolTip(tr("Measuring cursors; Ctrl + click sets or moves one, dragging moves it"));
        removeCursors->setText(tr("Remove Cursors"));
        copyCursors->setText(tr("Copy Cursor Table"));
    };
    retranslate();
    installEventFilter(new RetranslateOnChange(this, retranslate));

    // Beside the time zoom: after the display zoom entries, before "Show Peaks".
    // Shows the hints of the cursor entries; the other entries have none.
    ui->menuView->setToolTipsVisible(true);
    // Each insertion lands directly before "Show Peaks", so the calls build the menu from top to
    // bottom: Zoom Back, a separator, the three cursor entries, a separator, then "Show Peaks".
    ui->menuView->insertActions(ui->actionShowPeaks, { zoomBack });
    ui->menuView->insertSeparator(ui->actionShowPeaks);
    ui->menuView->insertActions(ui->actionShowPeaks, { setCursors, removeCursors, copyCursors });
    ui->menuView->insertSeparator(ui->actionShowPeaks);

    // This handler and the three after it look up the chart when triggered, not when connected, so
    // they act on the document open at that moment.
    connect(zoomBack, &QAction::triggered, this, [this] {
        if (chart)
            chart->zoomBack();
    });
    connect(setCursors, &QAction::triggered, this, [this] {
        if (chart)
            chart->placeCursors();
    });
    connect(removeCursors, &QAction::triggered, this, [this] {
        if (chart)
            chart->removeCursors();
    });
    connect(copyCursors, &QAction::triggered, this, [this] {
        if (chart)
            chart->copyCursorTable();
    });
    // A disabled action does not answer its shortcut, so Backspace, Escape and the copy key are
    // not taken by these entries until they are enabled.
    for (QAction *a : measureActions)
        a->setEnabled(false);
}
