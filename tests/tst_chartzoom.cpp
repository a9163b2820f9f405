// Display sizing in the main window: the fit modes, the percentage steps, the
// resize rule and the rebuild that a new size brings.
#include "app/trendolyxclass.h"
#include "chart/core/displayzoom.h"
#include "chart/txchartclass.h"
#include "ui_Trendolyx.h"

#include <QScrollArea>
#include <QtCharts/QLegend>
#include <QtTest>

QT_CHARTS_USE_NAMESPACE

class TestChartZoom : public QObject
{
    Q_OBJECT

private slots:
    void withoutDocument();
    void fitModesAndSteps();
    void resizeReturnsToPage();

private:
    // A main window with a document of two lines of 500 samples, its chart built.
    static TXChartClass *openDocument(TrendolyxClass &w);
    static QSize avail(TrendolyxClass &w);
};

TXChartClass *TestChartZoom::openDocument(TrendolyxClass &w)
{
    w.resize(1224, 800);
    QApplication::processEvents();
    w.s_newProject(true);
    TXChartClass *d = w.document();
    ChartSetup &s = d->setup;
    s.lineCount = 2;
    for (int i = 0; i < 2; ++i) {
        d->lineData[i]->count = 500;
        for (int k = 0; k < 500; ++k) {
            d->lineData[i]->time[k] = 1600000000000 + k * 60000LL;
            d->lineData[i]->value[k] = i + k;
        }
    }
    s.rangeBegin = s.viewBegin = d->lineData[0]->time[0];
    s.rangeEnd = s.viewEnd = d->lineData[0]->time[499];
    s.rangeSamples = 500;
    d->activateLines();
    d->buildChart(d, false);
    return d;
}

QSize TestChartZoom::avail(TrendolyxClass &w)
{
    Ui::Trendolyx *ui = w.form();
    return QSize(ui->centralwidget->width() - ui->frameSetup->width() - 14, ui->centralwidget->height() - 8);
}

void TestChartZoom::withoutDocument()
{
    TrendolyxClass w(nullptr);
    QScrollArea *area = w.form()->scrollArea;
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    w.s_resizeDisplay();
    QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestChartZoom::fitModesAndSteps()
{
    using namespace DisplayZoom;
    TrendolyxClass w(nullptr);
    TXChartClass *d = openDocument(w);
    Ui::Trendolyx *ui = w.form();
    QCOMPARE(ui->scrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(w.zoom(), int(kFitPage));

    // The whole page fits: one side fills the free area, the other stays inside.
    const QSize a = avail(w);
    const QSize page = d->size();
    QVERIFY(page.width() <= a.width() && page.height() <= a.height());
    QVERIFY(page.width() == a.width() || page.height() == a.height());
    QCOMPARE(page, fitSize(kFitPage, a.width(), a.height()));
    QCOMPARE(w.fittedSize(), page);

    // Same size: no rebuild.
    QChart *chart = d->chart();
    w.s_resizeDisplay();
    QCOMPARE(d->chart(), chart);

    // Zoom In: 150 % of the fitted width, rebuilt with fonts for the new width.
    ui->actionZoomIn->trigger();
    QCOMPARE(w.zoom(), 150);
    QCOMPARE(d->width(), page.width() * 3 / 2);
    QCOMPARE(d->height(), int(d->width() / kSqrt2));
    QVERIFY(d->chart() != chart);
    QCOMPARE(d->chart()->legend()->font().pointSize(), d->width() / 148);
    QCOMPARE(w.fittedSize(), page); // percentages keep the fitted size

    ui->actionZoomOut->trigger();
    ui->actionZoomOut->trigger();
    QCOMPARE(w.zoom(), 90);
    QCOMPARE(d->width(), page.width() * 90 / 100);

    // Fit width and height, each remembered as the new fitted size.
    ui->actionZoomWidth->trigger();
    QCOMPARE(w.zoom(), int(kFitWidth));
    QCOMPARE(d->size(), fitSize(kFitWidth, a.width(), a.height()));
    QCOMPARE(w.fittedSize(), d->size());
    ui->actionZoomIn->trigger();
    QCOMPARE(d->width(), w.fittedSize().width() * 3 / 2);
    ui->actionZoomHeight->trigger();
    QCOMPARE(w.zoom(), int(kFitHeight));
    QCOMPARE(d->size(), fitSize(kFitHeight, a.width(), a.height()));
    ui->actionZoomFull->trigger();
    QCOMPARE(d->size(), page);

    // Down to 0 %: the view is given no size and keeps the least its chart needs.
    for (int i = 0; i < 12; ++i)
        w.s_zoomOut();
    QCOMPARE(w.zoom(), 0);
    QCOMPARE(d->size(), d->minimumSize());
    QVERIFY(d->width() < page.width() / 4);
}

void TestChartZoom::resizeReturnsToPage()
{
    using namespace DisplayZoom;
    TrendolyxClass w(nullptr);
    TXChartClass *d = openDocument(w);
    w.s_zoomIn();
    QCOMPARE(w.zoom(), 150);

    w.resize(1324, 760);
    QApplication::processEvents();
    QCOMPARE(w.zoom(), int(kFitPage));
    const QSize a = avail(w);
    QCOMPARE(d->size(), fitSize(kFitPage, a.width(), a.height()));

    // A fit mode survives the resize.
    w.s_zoomWidth();
    w.resize(1224, 800);
    QApplication::processEvents();
    QCOMPARE(w.zoom(), int(kFitWidth));
    const QSize b = avail(w);
    QCOMPARE(d->size(), fitSize(kFitWidth, b.width(), b.height()));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestChartZoom test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chartzoom.moc"
