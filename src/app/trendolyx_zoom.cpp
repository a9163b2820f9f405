// Display sizing: the chart view keeps the page proportion in the window and
// zooms in steps; every change of size rebuilds the chart, whose fonts follow
// the view's width.
#include "chart/core/displayzoom.h"
#include "chart/txchartclass.h"
#include "trendolyxclass.h"
#include "ui_Trendolyx.h"

#include <QScrollBar>

static_assert(TrendolyxClass::kFitWidth == DisplayZoom::kFitWidth, "fit width");
static_assert(TrendolyxClass::kFitHeight == DisplayZoom::kFitHeight, "fit height");
static_assert(TrendolyxClass::kFitPage == DisplayZoom::kFitPage, "fit page");

void TrendolyxClass::s_resizeDisplay()
{
    QScrollArea *area = ui->scrollArea;
    if (!chart) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return;
    }
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The set-up panel stands right of the scroll area.
    const int availW = ui->centralwidget->width() - ui->frameSetup->width() - 14;
    const int availH = ui->centralwidget->height() - 8;
    QSize size;
    if (DisplayZoom::isFitMode(zoomMode)) {
        size = DisplayZoom::fitSize(zoomMode, availW, availH);
        fitSize = size;
    } else {
        // A percentage needs a fitted size to refer to.
        if (fitSize.width() < 0)
            fitSize = DisplayZoom::fitSize(kFitPage, availW, availH);
        size = DisplayZoom::percentSize(zoomMode, fitSize.width());
    }
    // A rebuild costs a full pass over the buffers: only for a new size.
    if (size == chart->size())
        return;
    chart->resize(size);
    chart->buildChart(chart, false);
}

void TrendolyxClass::s_zoomIn()
{
    zoomMode = DisplayZoom::zoomedIn(zoomMode);
    s_resizeDisplay();
}

void TrendolyxClass::s_zoomOut()
{
    zoomMode = DisplayZoom::zoomedOut(zoomMode);
    s_resizeDisplay();
}

void TrendolyxClass::s_zoomFull()
{
    zoomMode = kFitPage;
    s_resizeDisplay();
}

void TrendolyxClass::s_zoomWidth()
{
    zoomMode = kFitWidth;
    s_resizeDisplay();
}

void TrendolyxClass::s_zoomHeight()
{
    zoomMode = kFitHeight;
    s_resizeDisplay();
}

void TrendolyxClass::resizeEvent(QResizeEvent *)
{
    // A percentage refers to the old window; a new window starts from the whole page.
    if (zoomMode >= 0)
        zoomMode = kFitPage;
    s_resizeDisplay();
}
