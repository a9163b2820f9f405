// The chart document as a view: building, legend figures, line switches,
// dragging, the wheel, the hover box, the dryMate band and label, and what the
// rendered chart shows.
#include "chart/chartlegend.h"
#include "chart/chartlines.h"
#include "chart/charttimeaxis.h"
#include "chart/chartvalueaxes.h"
#include "chart/core/chartreduction.h"
#include "chart/core/legendstats.h"
#include "chart/core/splinecurve.h"
#include "chart/tooltipclass.h"
#include "chart/txchartclass.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QTranslator>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>
#include <cstring>
#include <memory>

QT_CHARTS_USE_NAMESPACE

static const qint64 kT0 = QDateTime(QDate(2021, 3, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
static const qint64 kMinute = 60000;

// A document with `lines` lines of `samples` samples one minute apart. Line i
// holds 10 (i + 1) + k % 10 at sample k; names "Line <i>", unit "°C" (Latin-1).
// The points a line is drawn through, kept in the chart's lines item.
static QVector<QPointF> drawnPoints(const QChart *chart, const QXYSeries *series)
{
    const ChartLines *lines = ChartLines::of(chart);
    return lines ? lines->points(series) : QVector<QPointF>();
}

struct Doc {
    std::unique_ptr<TXChartClass> d;

    Doc(int lines, int samples, QSize size = QSize(1400, 990))
        : d(new TXChartClass(nullptr, nullptr, nullptr, nullptr))
    {
        fillMinuteLines(*d, lines, samples, kT0, QStringLiteral("\u00b0C"), 1);
        d->setup.sampleInterval = 60;
        d->activateLines();
        d->resize(size);
    }

    // State codes per sample, then the check box and the mode as a loaded sampling has them.
    void withStates(const std::function<int(int)> &code)
    {
        d->stateLog->count = d->lineData[0]->count;
        for (int k = 0; k < d->stateLog->count; ++k)
            d->stateLog->code[k] = int8_t(code(k));
        d->activateDryMate();
    }

    QChart *build()
    {
        d->buildChart(d.get(), false);
        return d->chart();
    }

    QList<QXYSeries *> lines() const
    {
        QList<QXYSeries *> out;
        for (QAbstractSeries *s : d->chart()->series())
            if (auto *xy = qobject_cast<QXYSeries *>(s))
                out << xy;
        return out;
    }

    // The points line j of the chart is drawn through.
    QVector<QPointF> points(int j) const { return drawnPoints(d->chart(), lines().value(j)); }

    QPoint at(qint64 t) const { return d->chart()->mapToPosition(QPointF(t, 0)).toPoint(); }

    void mouse(QEvent::Type type, int x, Qt::MouseButtons buttons, int y = 400)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(
            type, QPointF(x, y), d->viewport()->mapToGlobal(QPoint(x, y)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(d->viewport(), &e);
    }

    bool wheel(int x, int delta)
    {
        QWheelEvent e(QPointF(x, 400), d->viewport()->mapToGlobal(QPoint(x, 400)), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(d->viewport(), &e);
        return e.isAccepted();
    }
};

// Pixels of exactly this colour in the rendered view.
static int countColour(const QImage &image, QRgb rgb)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            n += (line[x] & 0xffffff) == (rgb & 0xffffff);
    }
    return n;
}

static void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class TestChartView : public QObject
{
    Q_OBJECT

private slots:
    void seriesPerLine_data();
    void seriesPerLine();
    void axesAndFonts();
    void tinyViewKeepsFonts();
    void legendAndTitle_data();
    void legendAndTitle();
    void keepsChartWhenNothingToDraw_data();
    void keepsChartWhenNothingToDraw();
    void visibleWindowSurvivesRebuild();
    void legendFigures();
    void legendWithoutDrawing_data();
    void legendWithoutDrawing();
    void legendEntriesWhole_data();
    void legendEntriesWhole();
    void legendOnAChartWithFewerSeries();
    void enableLine();
    void dragging();
    void wheel();
    void tooltip_data();
    void tooltip();
    void tooltipHidesWithoutLineSeries();
    void tooltipBox();
    void bandAndStateAxis();
    void stateLabel();
    void stateLabelFollows();
    void rendering();
    void linesDrawnAsSeries_data();
    void linesDrawnAsSeries();
    void windowStepsDrawTheSame_data();
    void windowStepsDrawTheSame();
    void hoverOverLine();
    void hoverOverSpline();
    void printBuildLeavesScreenBand();

    void timeAxisFollowsWindow();
    void keys_data();
    void keys();
    void peaks();
    void exportImage();
    void exportCsv();
};

void TestChartView::seriesPerLine_data()
{
    QTest::addColumn<int>("chartType");
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("forPrint");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("spline");
    // The last sample never enters a group: c = 1 draws samples - 1 points.
    QTest::newRow("line, 2048") << 1 << 2048 << false << 1 << 2047 << false;
    QTest::newRow("line, 4098") << 1 << 4098 << false << 3 << 1365 << false;
    QTest::newRow("spline, 2049") << 2 << 2049 << false << 8 << 256 << true;
    QTest::newRow("type 0: spline, unscaled") << 0 << 2049 << false << 2 << 1024 << true;
    QTest::newRow("print, 4096") << 1 << 4096 << true << 1 << 4095 << false;
    QTest::newRow("print, 4097") << 1 << 4097 << true << 2 << 2048 << false;
    QTest::newRow("eight samples are enough") << 1 << 8 << false << 1 << 7 << false;
}

void TestChartView::seriesPerLine()
{
    QFETCH(int, chartType);
    QFETCH(int, samples);
    QFETCH(bool, forPrint);
    QFETCH(int, c);
    QFETCH(int, points);
    QFETCH(bool, spline);

    Doc doc(4, samples);
    doc.d->setup.chartType = uint8_t(chartType);
    doc.d->setup.lineFlags[2] &= ~kLineShown;
    doc.d->setup.lineColor[3] = 0x40123456; // the alpha is dropped
    doc.d->setup.lineWidth[3] = 3;

    QChartView printView;
    printView.resize(1400, 990);
    QChartView *view = forPrint ? &printView : doc.d.get();
    QChart *screenBefore = doc.d->chart();
    doc.d->buildChart(view, forPrint);
    QCOMPARE(doc.d->chart() == screenBefore, forPrint);

    const QList<QAbstractSeries *> series = view->chart()->series();
    QCOMPARE(series.size(), 3);
    const char *names[] = { "Line 0", "Line 1", "Line 3" };
    for (int j = 0; j < 3; ++j) {
        auto *xy = qobject_cast<QXYSeries *>(series[j]);
        QVERIFY(xy);
        QCOMPARE(xy->type() == QAbstractSeries::SeriesTypeSpline, spline);
        QCOMPARE(drawnPoints(view->chart(), xy).size(), points);
        QCOMPARE(xy->count(), 0); // lines and splines are drawn by the chart's lines item
        QVERIFY(xy->name().startsWith(QLatin1String(names[j])));
    }
    auto *last = qobject_cast<QXYSeries *>(series[2]);
    QCOMPARE(last->pen().color(), QColor(0x12, 0x34, 0x56));
    QCOMPARE(last->pen().width(), forPrint ? 12 : 3);
    // A group lies at the mean time of its samples.
    const QVector<QPointF> drawn = drawnPoints(view->chart(), last);
    QCOMPARE(drawn[0].x(), double(kT0 + (c - 1) * kMinute / 2));
    QCOMPARE(drawn[1].x(), double(kT0 + c * kMinute + (c - 1) * kMinute / 2));

    // Only screen series report hovering.
    QVERIFY(!doc.d->toolTip->isVisible());
    emit last->hovered(drawn[1], true);
    QCOMPARE(doc.d->toolTip->isVisible(), !forPrint);
}

void TestChartView::axesAndFonts()
{
    Doc doc(4, 100);
    ChartSetup &s = doc.d->setup;
    s.lineFlags[1] = kLineShown; // axis hidden
    s.lineFlags[3] = kLineShown | kLineAxisVisible | kLineAxisRight;
    s.lineDecimals[3] = 3;
    setFieldText(s.lineUnit[3], 8, QStringLiteral("%rH"));
    s.axisMin[3] = -5;
    s.axisMax[3] = 105;
    QChart *chart = doc.build();

    QCOMPARE(chart->legend()->font().pointSize(), 1400 / 148);
    QCOMPARE(chart->titleFont().pointSize(), 1400 / 80);

    const QList<QXYSeries *> lines = doc.lines();
    QCOMPARE(lines.size(), 4);
    auto *time = qobject_cast<QDateTimeAxis *>(lines[0]->attachedAxes().value(0));
    QVERIFY(time);
    // Our item draws the ticks and labels, upright, in the axis font.
    QVERIFY(!time->isGridLineVisible());
    QVERIFY(ChartTimeAxis::of(chart));
    QCOMPARE(ChartTimeAxis::of(chart)->font().pointSize(), 1400 / 140);
    QCOMPARE(time->alignment(), Qt::AlignBottom);
    // Its grid is the theme's, as the value grid is: not the pen an axis has
    // before it joins a chart.
    QCOMPARE(ChartTimeAxis::of(chart)->gridPen(),
        qobject_cast<QValueAxis *>(lines[0]->attachedAxes().last())->gridLinePen());
    QCOMPARE(lines[0]->attachedAxes().size(), 2);
    QCOMPARE(lines[1]->attachedAxes().size(), 2); // every line shares the time axis
    QCOMPARE(lines[1]->attachedAxes().first(), time);

    // Qt's value axes only map the lines (hidden, with the stored range); our
    // item draws them, the hidden line's axis not at all.
    auto valueAxis = [&](int j) { return qobject_cast<QValueAxis *>(lines[j]->attachedAxes().last()); };
    for (int j = 0; j < 4; ++j) {
        QValueAxis *a = valueAxis(j);
        QVERIFY(a);
        QVERIFY(!a->isVisible());
    }
    QCOMPARE(valueAxis(0)->titleText(), QString::fromUtf8("\u00b0C"));
    QCOMPARE(valueAxis(3)->titleText(), QStringLiteral("%rH"));
    QCOMPARE(valueAxis(3)->alignment(), Qt::AlignRight);
    QCOMPARE(valueAxis(3)->min(), -5.0);
    QCOMPARE(valueAxis(3)->max(), 105.0);
    const ChartValueAxes *drawn = ChartValueAxes::of(chart);
    QVERIFY(drawn);
    QCOMPARE(drawn->font().pointSize(), 1400 / 140);
    QCOMPARE(drawn->gridPen(), ChartTimeAxis::of(chart)->gridPen());
    const QVector<ChartValueAxes::Axis> axes = drawn->axes();
    QCOMPARE(axes.size(), 2); // lines 0 and 2 share "°C" and 0..200; line 1's is hidden
    QCOMPARE(axes[0].title, QString::fromUtf8("Line 0, Line 2 \u00b0C"));
    QVERIFY(!axes[0].right);
    QCOMPARE(axes[1].title, QStringLiteral("%rH"));
    QCOMPARE(axes[1].decimals, 3);
    QCOMPARE(axes[1].color, QColor(QRgb(s.lineColor[3])));
    QVERIFY(axes[1].right);
    QVERIFY(chart->acceptHoverEvents());
    QCOMPARE(doc.d->renderHints() & QPainter::Antialiasing, QPainter::Antialiasing);

    // Print pens: grid lines 2 wide, the time axis line as well.
    QChartView printView;
    printView.resize(2800, 1980);
    doc.d->buildChart(&printView, true);
    QCOMPARE(ChartValueAxes::of(printView.chart())->gridPen().width(), 2);
    auto *printTime = qobject_cast<QDateTimeAxis *>(printView.chart()->axes(Qt::Horizontal).value(0));
    QCOMPARE(printTime->linePen().width(), 2);
    QCOMPARE(ChartTimeAxis::of(printView.chart())->font().pointSize(), 2800 / 140);
    QCOMPARE(ChartTimeAxis::of(printView.chart())->gridPen(), printTime->gridLinePen());
}

void TestChartView::tinyViewKeepsFonts()
{
    Doc doc(1, 100, QSize(79, 60));
    QChart *chart = doc.build();
    QChart fresh;
    QCOMPARE(chart->legend()->font().pointSize(), fresh.legend()->font().pointSize());
    QCOMPARE(chart->titleFont().pointSize(), fresh.titleFont().pointSize());
    QDateTimeAxis freshAxis;
    QCOMPARE(
        chart->axes(Qt::Horizontal).value(0)->labelsFont().pointSize(), freshAxis.labelsFont().pointSize());
}

void TestChartView::legendAndTitle_data()
{
    QTest::addColumn<int>("legendPos");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("title");
    QTest::newRow("top, title") << 1 << true << int(Qt::AlignTop) << 1u << "Cellar";
    QTest::newRow("right") << 2 << true << int(Qt::AlignRight) << 1u << "Cellar";
    QTest::newRow("bottom") << 3 << true << int(Qt::AlignBottom) << 1u << "Cellar";
    QTest::newRow("left, title bit clear") << 4 << true << int(Qt::AlignLeft) << 0u << "";
    QTest::newRow("0: none") << 0 << false << 0 << 1u << "Cellar";
    QTest::newRow("5: none") << 5 << false << 0 << 1u << "Cellar";
}

void TestChartView::legendAndTitle()
{
    QFETCH(int, legendPos);
    QFETCH(bool, visible);
    QFETCH(int, alignment);
    QFETCH(uint, flags);
    QFETCH(QString, title);
    Doc doc(1, 100);
    doc.d->setup.legendPos = uint8_t(legendPos);
    doc.d->setup.flags = flags;
    setFieldText(doc.d->setup.title, 128, QStringLiteral("Cellar"));
    QChart *chart = doc.build();
    QVERIFY(!chart->legend()->isVisible()); // Qt's legend would cut the entries short
    const ChartLegend *legend = ChartLegend::of(chart);
    QCOMPARE(legend != nullptr, visible);
    if (visible)
        QCOMPARE(int(legend->alignment()), alignment);
    QCOMPARE(chart->title(), title);
}

void TestChartView::keepsChartWhenNothingToDraw_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("no line in use") << "lineCount 0";
    QTest::newRow("a line with 7 samples") << "7 samples";
    QTest::newRow("no line displayed") << "none shown";
}

void TestChartView::keepsChartWhenNothingToDraw()
{
    QFETCH(QString, change);
    Doc doc(3, 100);
    doc.withStates([](int k) { return k < 50 ? 5 : 12; });
    QChart *before = doc.build();
    QVERIFY(doc.d->runningOutline);
    QLineSeries *outline = doc.d->runningOutline;

    ChartSetup &s = doc.d->setup;
    if (change == "lineCount 0")
        s.lineCount = 0;
    else if (change == "7 samples")
        doc.d->lineData[2]->count = 7;
    else
        for (int i = 0; i < 3; ++i)
            s.lineFlags[i] &= ~kLineShown;
    doc.build();
    flushDeletes();
    QCOMPARE(doc.d->chart(), before);

    // The chart still on display keeps its band: its outlines were not released.
    QCOMPARE(doc.d->runningOutline, outline);
    auto *green = qobject_cast<QAreaSeries *>(before->series().value(1));
    QVERIFY(green);
    QCOMPARE(green->upperSeries(), outline);
    QVERIFY(countColour(doc.d->grab().toImage(), 0xE0FFE0) > 1000);
}

void TestChartView::visibleWindowSurvivesRebuild()
{
    Doc doc(2, 1000);
    ChartSetup &s = doc.d->setup;
    s.viewBegin = kT0 + 250 * kMinute;
    s.viewEnd = kT0 + 750 * kMinute;
    QChart *chart = doc.build();
    auto *time = qobject_cast<QDateTimeAxis *>(chart->axes(Qt::Horizontal).value(0));
    // Within a pixel of the window: 500 minutes over about 1200 pixels.
    const qint64 pixel = 500 * kMinute / 1000;
    QVERIFY(qAbs(time->min().toMSecsSinceEpoch() - s.viewBegin) < pixel);
    QVERIFY(qAbs(time->max().toMSecsSinceEpoch() - s.viewEnd) < pixel);
    QCOMPARE(doc.lines()[0]->name(), legendNames(*doc.d, s.viewBegin, s.viewEnd)[0]);
}

// A document that draws nothing (the converter's) tells the legend texts a
// drawn chart shows, after the same steps, and keeps no chart of its own.
void TestChartView::legendWithoutDrawing_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("whole range") << 0;
    QTest::newRow("a window") << 1;
    QTest::newRow("second line hidden") << 2;
    QTest::newRow("no line shown") << 3;
    QTest::newRow("a line too short: the last legend stays") << 4;
    QTest::newRow("dryMate band") << 5;
}

void TestChartView::legendWithoutDrawing()
{
    QFETCH(int, step);
    Doc drawn(3, 500);
    Doc bare(3, 500);
    bare.d->setDrawing(false);
    for (Doc *doc : { &drawn, &bare }) {
        ChartSetup &s = doc->d->setup;
        doc->build();
        if (step == 1) {
            s.viewBegin = kT0 + 100 * kMinute;
            s.viewEnd = kT0 + 102 * kMinute;
        } else if (step == 2) {
            s.lineFlags[1] &= ~kLineShown;
        } else if (step == 3) {
            for (int i = 0; i < 3; ++i)
                s.lineFlags[i] &= ~kLineShown;
        } else if (step == 4) {
            s.viewBegin = kT0 + 10 * kMinute;
            doc->d->lineData[2]->count = 5;
        } else if (step == 5) {
            doc->withStates([](int k) { return k % 50 < 25 ? 1 : 0; });
        }
        doc->build();
    }
    QVERIFY(bare.d->chart()->series().isEmpty());
    QCOMPARE(bare.d->legendTexts(), drawn.d->legendTexts());
    QCOMPARE(drawn.d->legendTexts().size(), step == 3 ? 3 : step == 2 ? 2 : 3);
    if (step == 1)
        QVERIFY2(drawn.d->legendTexts().at(0).contains(QStringLiteral("max 12.00 ")),
            qPrintable(drawn.d->legendTexts().at(0)));
}

void TestChartView::legendFigures()
{
    // The two-line example: 1, 2, 3 in °C and 10, 20, 30 in %, a fourth sample
    // behind the window and four more to make a chart.
    Doc doc(2, 8);
    ChartSetup &s = doc.d->setup;
    const double a[] = { 1, 2, 3, 99, 99, 99, 99, 99 }, b[] = { 10, 20, 30, 99, 99, 99, 99, 99 };
    std::copy(a, a + 8, doc.d->lineData[0]->value);
    std::copy(b, b + 8, doc.d->lineData[1]->value);
    setFieldText(s.lineUnit[1], 8, QStringLiteral("%"));
    s.viewEnd = kT0 + 2 * kMinute; // on sample 2: it counts, the fourth (index 3) stays out
    doc.build();
    const QList<QXYSeries *> lines = doc.lines();
    QCOMPARE(lines[0]->name(), QString::fromUtf8("Line 0 (min 1.00 / \u2300 2.00 / max 3.00 \u00b0C)"));
    QCOMPARE(lines[1]->name(), QStringLiteral("Line 1 (10.00 / 20.00 / 30.00 %)"));
    // The legend shows the names.
    QCOMPARE(ChartLegend::of(doc.d->chart())->entries().value(1).text, lines[1]->name());
}

void TestChartView::legendEntriesWhole_data()
{
    QTest::addColumn<int>("legendPos");
    QTest::addColumn<bool>("forPrint"); // else the view of a 1191 x 771 window
    QTest::newRow("bottom") << 3 << false;
    QTest::newRow("top") << 1 << false;
    QTest::newRow("left") << 4 << false;
    QTest::newRow("right") << 2 << false;
    QTest::newRow("bottom, printed page") << 3 << true;
    QTest::newRow("right, printed page") << 2 << true;
}

// Sixteen lines with long names and their figures: every entry is laid out
// whole, inside the chart, apart from the others and from the plot.
void TestChartView::legendEntriesWhole()
{
    QFETCH(int, legendPos);
    QFETCH(bool, forPrint);
    Doc doc(16, 3000, QSize(1191, 771));
    ChartSetup &s = doc.d->setup;
    s.legendPos = uint8_t(legendPos);
    const char *const kinds[3]
        = { "abs. Feuchte Innen Zone II", "Temp Innen Zone II", "rel. Feuchte Innen Zone II" };
    for (int i = 0; i < 16; ++i) {
        setFieldText(s.lineName[i], 32, QString::fromLatin1(kinds[i % 3]));
        setFieldText(s.lineUnit[i], 8, QStringLiteral("g/kg"));
        s.lineFlags[i] |= kLineShown;
        for (int k = 0; k < 3000; ++k)
            doc.d->lineData[i]->value[k] = -12.345 + (k % 97) * 1.25;
    }
    QChartView printView;
    QChartView *view = doc.d.get();
    if (forPrint) {
        QPrinter printer(QPrinter::HighResolution);
        TXChartClass::setupPrinter(&printer, true);
        printView.resize(printer.pageLayout().paintRectPixels(600).size() / 2);
        view = &printView;
    }
    doc.d->buildChart(view, forPrint);
    QChart *chart = view->chart();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // as before the next paint

    const ChartLegend *legend = ChartLegend::of(chart);
    if (forPrint) {
        // The printed page sets the legend as text beside the chart (checked on
        // the converter's PDF); the chart leaves the room to the plot.
        QVERIFY(!legend);
        QCOMPARE(chart->margins(), QChart().margins());
        return;
    }
    QVERIFY(legend);
    const QList<ChartLegend::Entry> entries = legend->entries();
    QCOMPARE(entries.size(), 16);
    const QFontMetricsF metrics(legend->font());
    const QRectF chartRect(QPointF(0, 0), chart->size());
    const QRectF plot = chart->plotArea();
    const QList<QAbstractSeries *> series = chart->series();
    for (int i = 0; i < 16; ++i) {
        const ChartLegend::Entry &e = entries[i];
        QCOMPARE(e.text, series[i]->name());
        QVERIFY2(e.text.contains(QLatin1String(" g/kg)")), qPrintable(e.text));
        QVERIFY2(e.textRect.width() >= metrics.horizontalAdvance(e.text), qPrintable(e.text));
        QVERIFY2(chartRect.contains(e.rect), qPrintable(e.text));
        QVERIFY2(!e.rect.intersects(plot), qPrintable(e.text));
        for (int j = 0; j < i; ++j)
            QVERIFY(!e.rect.intersects(entries[j].rect));
    }
    // The plot keeps a good part of the chart (six value axes take their share too).
    QVERIFY(plot.width() > chartRect.width() / 3);
    QVERIFY(plot.height() > chartRect.height() / 2);
}

void TestChartView::legendOnAChartWithFewerSeries()
{
    Doc doc(3, 100);
    doc.d->setup.lineFlags[1] &= ~kLineShown;
    doc.d->setup.lineFlags[2] &= ~kLineShown;
    QChart *chart = doc.build();
    QCOMPARE(chart->series().size(), 1);

    // The record now names three lines; the chart has one series.
    doc.d->setup.lineFlags[1] |= kLineShown;
    doc.d->setup.lineFlags[2] |= kLineShown;
    doc.d->updateLegend(chart, kT0, kT0 + 50 * kMinute);
    QVERIFY(chart->series()[0]->name().startsWith(QLatin1String("Line 0 (min")));

    // dryMate mode counts from position 2: on a chart without the band only
    // the series at 0 exists, and it is left alone.
    doc.d->setup.flags |= kFlagDryMate;
    chart->series()[0]->setName(QStringLiteral("kept"));
    doc.d->updateLegend(chart, kT0, kT0 + 50 * kMinute);
    QCOMPARE(chart->series()[0]->name(), QStringLiteral("kept"));
    doc.d->updateLegend(nullptr, 0, 0);
}

void TestChartView::enableLine()
{
    Doc doc(3, 100);
    doc.withStates([](int) { return 12; });
    TXChartClass &d = *doc.d;
    d.setup.lineFlags[0] &= ~kLineShown;
    d.setup.lineFlags[1] &= ~kLineShown;
    d.lineCheck[0]->setChecked(false);
    d.lineCheck[1]->setChecked(false);
    doc.build();
    QCOMPARE(doc.lines().size(), 1);
    auto names = [&] {
        QStringList n;
        for (QAbstractSeries *s : d.chart()->series())
            if (s->type() != QAbstractSeries::SeriesTypeArea)
                n << s->name().section(' ', 0, 1);
        return n;
    };
    QCOMPARE(names(), QStringList { "Line 2" });

    // Unchecking the only displayed line displays line 0.
    d.lineCheck[2]->setChecked(false);
    QVERIFY(d.lineCheck[0]->isChecked());
    QCOMPARE(d.setup.lineFlags[0] & kLineShown, kLineShown);
    QCOMPARE(d.setup.lineFlags[2] & kLineShown, 0);
    QCOMPARE(names(), QStringList { "Line 0" });

    // Unchecking line 0 while it is the only one leaves it checked.
    d.lineCheck[0]->setChecked(false);
    QVERIFY(d.lineCheck[0]->isChecked());
    QCOMPARE(names(), QStringList { "Line 0" });

    d.lineCheck[1]->setChecked(true);
    QCOMPARE(names(), (QStringList { "Line 0", "Line 1" }));

    // The dryMate box switches the band and the label.
    d.stateLabel->setText(QStringLiteral("old"));
    d.dryMateCheck->setChecked(false);
    QCOMPARE(d.setup.flags & kFlagDryMate, 0u);
    QVERIFY(d.stateLabel->text().isEmpty());
    QCOMPARE(d.chart()->series().size(), 2);
    QVERIFY(!d.runningOutline && !d.stoppedOutline);
    QCOMPARE(names(), (QStringList { "Line 0", "Line 1" }));
    d.dryMateCheck->setChecked(true);
    QVERIFY(d.runningOutline && d.stoppedOutline);
    QCOMPARE(d.setup.flags & kFlagDryMate, kFlagDryMate);
    QCOMPARE(d.chart()->series().value(0)->type(), QAbstractSeries::SeriesTypeArea);
    QCOMPARE(d.chart()->series().size(), 4);
}

void TestChartView::dragging()
{
    Doc doc(1, 1000);
    for (int k = 0; k < 1000; ++k)
        doc.d->lineData[0]->value[k] = k; // every window has its own figures
    ChartSetup &s = doc.d->setup;
    s.viewBegin = kT0 + 400 * kMinute;
    s.viewEnd = kT0 + 600 * kMinute;
    doc.build();
    const QString nameBefore = doc.lines()[0]->name();
    // A box shown before the drag would keep a time the drag scrolls away.
    emit doc.lines()[0]->hovered(doc.points(0).at(5), true);
    QVERIFY(doc.d->toolTip->isVisible());

    doc.mouse(QEvent::MouseButtonPress, 700, Qt::LeftButton);
    QCOMPARE(doc.d->lastMouseX, 700);
    QVERIFY(!doc.d->toolTip->isVisible());
    // Dragging to the left moves the window to later times.
    doc.mouse(QEvent::MouseMove, 600, Qt::LeftButton);
    QCOMPARE(doc.d->lastMouseX, 600);
    QVERIFY(s.viewBegin > kT0 + 400 * kMinute);
    QVERIFY(s.viewEnd > kT0 + 600 * kMinute);
    QCOMPARE(doc.lines()[0]->name(), legendNames(*doc.d, s.viewBegin, s.viewEnd)[0]);
    QVERIFY(doc.lines()[0]->name() != nameBefore);
    // The chart follows: the window's begin lies at the plot's left edge.
    const QRectF plot = doc.d->chart()->plotArea();
    QVERIFY(qAbs(doc.at(s.viewBegin).x() - plot.left()) <= 2);

    // Past the range's end: refused, and the next move is measured from 600 again.
    const qint64 b = s.viewBegin, e = s.viewEnd;
    doc.mouse(QEvent::MouseMove, -5000, Qt::LeftButton);
    QCOMPARE(s.viewBegin, b);
    QCOMPARE(s.viewEnd, e);
    QCOMPARE(doc.d->lastMouseX, 600);
    doc.mouse(QEvent::MouseMove, 650, Qt::LeftButton);
    QCOMPARE(doc.d->lastMouseX, 650);
    QVERIFY(s.viewBegin < b);

    // Past the range's begin: refused as well.
    doc.mouse(QEvent::MouseMove, 9000, Qt::LeftButton);
    QCOMPARE(doc.d->lastMouseX, 650);
    QVERIFY(s.viewBegin >= s.rangeBegin);

    // A move without a button does not drag; a right press does not start one.
    const qint64 b2 = s.viewBegin;
    doc.mouse(QEvent::MouseMove, 100, Qt::NoButton);
    QCOMPARE(s.viewBegin, b2);
    QMouseEvent right(
        QEvent::MouseButtonPress, QPointF(10, 10), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(doc.d->viewport(), &right);
    QCOMPARE(doc.d->lastMouseX, 650);
}

void TestChartView::wheel()
{
    Doc doc(1, 1000);
    ChartSetup &s = doc.d->setup;
    QChart *chart = doc.build();
    const QRectF plot = chart->plotArea();
    const int centre = int(plot.center().x());
    const double span = double(s.rangeEnd - s.rangeBegin);
    auto at = [&](double share) { return s.rangeBegin + qint64(share * span); };

    // Backward over the whole range: nothing, but the event is used up.
    QVERIFY(doc.wheel(centre, -120));
    QCOMPARE(s.viewBegin, s.rangeBegin);
    QCOMPARE(s.viewEnd, s.rangeEnd);
    QVERIFY(!chart->isZoomed());

    // Forward at the centre: the middle 95 %, and the legend and the axis follow.
    QVERIFY(doc.wheel(centre, 120));
    QVERIFY(qAbs((s.viewBegin - s.rangeBegin) / span - 0.025) < 0.005);
    QVERIFY(qAbs((s.rangeEnd - s.viewEnd) / span - 0.025) < 0.005);
    QCOMPARE(doc.lines()[0]->name(), legendNames(*doc.d, s.viewBegin, s.viewEnd)[0]);
    auto *time = qobject_cast<QDateTimeAxis *>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(qAbs(time->min().toMSecsSinceEpoch() - s.viewBegin) < 2 * kMinute);

    // Forward at the right edge keeps the right end.
    const qint64 end = s.viewEnd;
    doc.wheel(int(plot.right()), 120);
    QVERIFY(qAbs(s.viewEnd - end) < 2 * kMinute);

    // A zero delta does nothing.
    const qint64 b = s.viewBegin;
    doc.wheel(centre, 0);
    QCOMPARE(s.viewBegin, b);

    // Backward near the range's end: wider, moved left to end at the range's end.
    s.viewBegin = at(0.2);
    s.viewEnd = at(0.999);
    chart = doc.build();
    doc.wheel(centre, -120);
    QVERIFY(s.viewBegin < at(0.2));
    QVERIFY(s.viewEnd <= s.rangeEnd);
    QVERIFY(s.viewEnd > s.rangeEnd - 2 * kMinute);

    // Backward with the mouse at the left edge: the window grows to the right
    // only, and cannot be moved back inside the range. The chart shows the whole
    // range again, and the window and the legend say so.
    s.viewBegin = at(0.01);
    s.viewEnd = at(0.995);
    chart = doc.build();
    QVERIFY(chart->isZoomed());
    doc.wheel(int(chart->plotArea().left()), -120);
    QVERIFY(!chart->isZoomed());
    QCOMPARE(s.viewBegin, s.rangeBegin);
    QCOMPARE(s.viewEnd, s.rangeEnd);
    QCOMPARE(doc.lines()[0]->name(), legendNames(*doc.d, s.rangeBegin, s.rangeEnd)[0]);
}

void TestChartView::tooltip_data()
{
    // Line i holds 10 (i + 1) + k % 10 at minute k; the pointer is 20 s past
    // minute 2 unless a row says otherwise, at the height y (not the data's).
    QTest::addColumn<int>("line");
    QTest::addColumn<qint64>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("gap"); // a missing sample of the line, -1: none
    QTest::addColumn<QString>("text");
    const qint64 x = kT0 + 2 * kMinute + 20000;
    QTest::newRow("first line: unit of its second axis")
        << 0 << x << 12.0 << -1 << "01.03.2021 01:02\n12.00 \u00b0C";
    QTest::newRow("other line: its only axis") << 1 << x << 22.0 << -1 << "01.03.2021 01:02\n22.00 %";
    QTest::newRow("pointer above the line reads the point")
        << 0 << x << 12.345 << -1 << "01.03.2021 01:02\n12.00 \u00b0C";
    QTest::newRow("pointer below the line reads the point")
        << 0 << x << 11.2 << -1 << "01.03.2021 01:02\n12.00 \u00b0C";
    QTest::newRow("nearer the next minute") << 1 << x + 20000 << 22.5 << -1 << "01.03.2021 01:03\n23.00 %";
    QTest::newRow("the nearest sample is missing") << 1 << x << 22.0 << 2 << "01.03.2021 01:02\nNo Data %";
    QTest::newRow("beside a gap: the value next to it")
        << 1 << x + 40000 << 22.0 << 2 << "01.03.2021 01:03\n23.00 %";
    // A missing first sample is drawn at 0 so the line spans the window; it is still no value.
    QTest::newRow("missing first sample drawn at 0")
        << 1 << kT0 + 10000 << 0.0 << 0 << "01.03.2021 01:00\nNo Data %";
}

void TestChartView::tooltip()
{
    QFETCH(int, line);
    QFETCH(qint64, x);
    QFETCH(double, y);
    QFETCH(int, gap);
    QFETCH(QString, text);
    Doc doc(2, 100);
    setFieldText(doc.d->setup.lineUnit[1], 8, QStringLiteral("%"));
    if (gap >= 0)
        doc.d->lineData[line]->value[gap] = kMissingValue;
    QChart *chart = doc.build();
    ToolTipClass *tip = doc.d->toolTip;
    QCOMPARE(tip->chart(), chart);
    QCOMPARE(tip->parentItem(), static_cast<QGraphicsItem *>(chart));

    QXYSeries *series = doc.lines()[line];
    const QPointF point(x, y);
    emit series->hovered(point, true);
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->shownText(), text);
    QCOMPARE(tip->textColor(), series->color());
    QCOMPARE(tip->zValue(), 11.0);
    // The box points at the data point, a gap at the line's height under the pointer.
    const qint64 minute = (x - kT0 + kMinute / 2) / kMinute;
    const QPointF shown(kT0 + minute * kMinute, minute == gap ? y : doc.d->lineData[line]->value[minute]);
    const QPointF anchor = chart->mapToPosition(shown, series);
    QCOMPARE(tip->anchorPoint(), anchor);
    QCOMPARE(tip->pos(), anchor + QPointF(10, -50));
    // The box holds the text; the item's area reaches to the anchor.
    QVERIFY(tip->frame().width() > 20);
    QVERIFY(tip->boundingRect().contains(tip->mapFromParent(anchor)));

    emit series->hovered(point, false);
    QVERIFY(!tip->isVisible());
    QCOMPARE(tip->parentItem(), static_cast<QGraphicsItem *>(chart)); // hidden, not destroyed

    // A rebuild moves the box to the new chart before the old one goes.
    QChart *next = doc.build();
    flushDeletes();
    QCOMPARE(tip->chart(), next);
    QCOMPARE(tip->parentItem(), static_cast<QGraphicsItem *>(next));
}

void TestChartView::tooltipHidesWithoutLineSeries()
{
    Doc doc(1, 100);
    doc.build();
    QXYSeries *series = doc.lines()[0];
    emit series->hovered(doc.points(0).at(3), true);
    QVERIFY(doc.d->toolTip->isVisible());
    // Not sent by a line series.
    doc.d->s_tooltip(doc.points(0).at(3), true);
    QVERIFY(!doc.d->toolTip->isVisible());

    // A document whose chart was never built has a box without a chart.
    Doc fresh(1, 100);
    QLineSeries orphan;
    QObject::connect(&orphan, &QXYSeries::hovered, fresh.d.get(), &TXChartClass::s_tooltip);
    emit orphan.hovered(QPointF(1, 1), true);
    QVERIFY(!fresh.d->toolTip->isVisible());
}

void TestChartView::tooltipBox()
{
    QGraphicsScene scene(0, 0, 300, 300);
    auto *tip = new ToolTipClass();
    scene.addItem(tip);
    QVERIFY(!tip->isVisible()); // nothing to show before the first hover
    tip->setText(QStringLiteral("01.03.2021 01:02\n12.35 \u00b0C"), QColor(200, 0, 0));
    tip->setPos(50, 50);
    tip->show();
    const QRectF f = tip->frame();
    QCOMPARE(f.topLeft(), QPointF(0, 0));
    auto render = [&] {
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        scene.render(&p, QRectF(0, 0, 300, 300), QRectF(0, 0, 300, 300));
        return image;
    };
    // Anchor 60 px below the box, left of its centre: the pointer's base lies on
    // the bottom edge from x 10 to 20, so 10 px below the box at x 15 is white.
    const QPoint inPointer(50 + 15, 50 + int(f.bottom()) + 10);
    tip->setAnchor(QPointF(50 + 15, 50 + f.bottom() + 60));
    QImage image = render();
    QCOMPARE(image.pixel(inPointer) & 0xffffff, 0xffffffu);
    QVERIFY(countColour(image, 0xffffff) > 500);
    bool red = false;
    for (int y = 50; y < 50 + f.height() && !red; ++y)
        for (int x = 50; x < 50 + f.width() && !red; ++x)
            red = qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 100;
    QVERIFY(red); // the text in the given colour

    // Anchor inside the box: no pointer.
    tip->setAnchor(QPointF(60, 60));
    QCOMPARE(render().pixel(inPointer) & 0xffffff, 0u);
}

void TestChartView::bandAndStateAxis()
{
    Doc doc(2, 100);
    doc.withStates([](int k) { return k < 50 ? 5 : 12; });
    QChart *chart = doc.build();
    const QList<QAbstractSeries *> series = chart->series();
    QCOMPARE(series.size(), 4);
    auto *red = qobject_cast<QAreaSeries *>(series[0]);
    auto *green = qobject_cast<QAreaSeries *>(series[1]);
    QVERIFY(red && green);
    QCOMPARE(red->upperSeries(), doc.d->stoppedOutline);
    QCOMPARE(green->upperSeries(), doc.d->runningOutline);
    QVERIFY(!red->lowerSeries());
    QCOMPARE(red->brush().color(), QColor(0xFF, 0xE0, 0xE0));
    QCOMPARE(red->brush().style(), Qt::SolidPattern);
    QCOMPARE(red->borderColor(), QColor(0xFF, 0xE0, 0xE0));
    QCOMPARE(green->brush().color(), QColor(0xE0, 0xFF, 0xE0));
    QCOMPARE(green->borderColor(), QColor(0xE0, 0xFF, 0xE0));

    // The band has no legend entry; the legend figures skip the two areas.
    const QList<ChartLegend::Entry> entries = ChartLegend::of(chart)->entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].text, series[2]->name());
    QCOMPARE(entries[1].color, qobject_cast<QXYSeries *>(series[3])->color());
    QVERIFY(series[2]->name().startsWith(QLatin1String("Line 0 (min")));
    QVERIFY(series[0]->name().isEmpty());

    const QList<QAbstractAxis *> axes = green->attachedAxes();
    QCOMPARE(axes.size(), 2);
    QVERIFY(qobject_cast<QDateTimeAxis *>(axes[0]));
    auto *state = qobject_cast<QValueAxis *>(axes[1]);
    QVERIFY(state);
    QVERIFY(!state->isVisible());
    QCOMPARE(state->min(), 0.0);
    QCOMPARE(state->max(), 8200.0);
    QCOMPARE(state->labelFormat(), QStringLiteral(" %i"));
    QCOMPARE(state->alignment(), Qt::AlignRight);
    QVERIFY(red->attachedAxes().contains(state));
    QCOMPARE(doc.d->runningOutline->count(), 6); // steps at groups 0, 50 and the last
}

void TestChartView::stateLabel()
{
    Doc doc(1, 100);
    doc.withStates([](int k) { return k == 1 ? 11 : 0; });
    doc.build();
    QLabel *label = doc.d->stateLabel;

    // 150 s after the start lies index 1.
    const QPoint p = doc.at(kT0 + 150000);
    doc.mouse(QEvent::MouseMove, p.x(), Qt::NoButton, p.y() - 100);
    QCOMPARE(label->text(), QStringLiteral("State: Manual On<center>01.03.2021 01:02"));
    doc.mouse(QEvent::MouseMove, doc.at(kT0 + 400000).x(), Qt::NoButton);
    QVERIFY(label->text().startsWith(QLatin1String("State: Manual Off<center>")));

    // Within one interval of the start the index is negative.
    doc.mouse(QEvent::MouseMove, doc.at(kT0 + 30000).x(), Qt::NoButton);
    QVERIFY(label->text().isEmpty());

    // Switched off: cleared, and no further updates.
    doc.mouse(QEvent::MouseMove, p.x(), Qt::NoButton);
    QVERIFY(!label->text().isEmpty());
    doc.d->dryMateCheck->setChecked(false);
    QVERIFY(label->text().isEmpty());
    doc.mouse(QEvent::MouseMove, doc.at(kT0 + 150000).x(), Qt::NoButton);
    QVERIFY(label->text().isEmpty());
}

// The label follows what changes under a pointer that stays: the window (a
// zoom) and the language. A pointer gone from the chart leaves no old time.
void TestChartView::stateLabelFollows()
{
    Doc doc(1, 100);
    doc.withStates([](int k) { return k < 50 ? 11 : 12; });
    doc.build();
    QLabel *label = doc.d->stateLabel;
    const QPoint p = doc.at(kT0 + 30 * 60000);
    doc.d->setAttribute(Qt::WA_UnderMouse, true);
    doc.mouse(QEvent::MouseMove, p.x(), Qt::NoButton);
    const QString before = label->text();
    QVERIFY(before.startsWith(QLatin1String("State: Manual On<center>")));

    QTest::keyClick(doc.d.get(), Qt::Key_Up); // zoom in: another time under p
    QVERIFY(label->text() != before);
    const QString zoomed = label->text();
    doc.mouse(QEvent::MouseMove, p.x(), Qt::NoButton);
    QCOMPARE(label->text(), zoomed); // as a move to the same place says

    QTranslator de;
    QVERIFY(de.load(QStringLiteral(":/new/prefix1/resources/Trendolyx_de.qm")));
    QCoreApplication::installTranslator(&de);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QVERIFY2(
        label->text().startsWith(QString::fromUtf8("Status: Hand Ein<center>")), qPrintable(label->text()));
    QCoreApplication::removeTranslator(&de);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QVERIFY(label->text().startsWith(QLatin1String("State: Manual On<center>")));

    // A new range while the pointer is elsewhere (a menu, a dialog): no old time.
    doc.d->setAttribute(Qt::WA_UnderMouse, false);
    doc.d->setup.viewBegin = doc.d->setup.rangeBegin = kT0 + 60 * 60000;
    doc.build();
    QVERIFY(label->text().isEmpty());
}

void TestChartView::rendering()
{
    const QRgb shown = 0xff00a0, hidden = 0x00c0c0, band[] = { 0xE0FFE0, 0xFFE0E0 };
    Doc doc(2, 2000);
    doc.withStates([](int k) { return k < 1000 ? 3 : 12; });
    ChartSetup &s = doc.d->setup;
    s.lineColor[0] = 0xff000000 | shown;
    s.lineWidth[0] = 3;
    s.lineColor[1] = 0xff000000 | hidden;
    s.lineWidth[1] = 3;
    s.lineFlags[1] &= ~kLineShown;
    doc.d->lineCheck[1]->setChecked(false); // rebuilds
    doc.d->show();

    QImage image = doc.d->grab().toImage();
    QVERIFY(countColour(image, shown) > 100);
    QCOMPARE(countColour(image, hidden), 0);
    for (QRgb c : band)
        QVERIFY2(countColour(image, c) > 10000, qPrintable(QString::number(c, 16)));

    doc.d->dryMateCheck->setChecked(false);
    image = doc.d->grab().toImage();
    QVERIFY(countColour(image, shown) > 100);
    for (QRgb c : band)
        QCOMPARE(countColour(image, c), 0);

    doc.d->lineCheck[1]->setChecked(true);
    QVERIFY(countColour(doc.d->grab().toImage(), hidden) > 100);
}

// Pixels of img that carry ink: darker than the light background and grid.
static QVector<QPoint> inked(const QImage &img, const QRect &r, int threshold)
{
    QVector<QPoint> out;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < threshold)
                out << QPoint(x, y);
    return out;
}

// Share of the pixels of `of` that have a pixel of `in` at most one pixel away.
static double covered(const QVector<QPoint> &of, const QVector<QPoint> &in, const QSize &size)
{
    QVector<bool> mask(size.width() * size.height());
    for (const QPoint &p : in)
        mask[p.y() * size.width() + p.x()] = true;
    int hit = 0;
    for (const QPoint &p : of) {
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx) {
                const int x = p.x() + dx, y = p.y() + dy;
                near
                    = x >= 0 && y >= 0 && x < size.width() && y < size.height() && mask[y * size.width() + x];
            }
        hit += near;
    }
    return of.isEmpty() ? 1.0 : double(hit) / of.size();
}

void TestChartView::linesDrawnAsSeries_data()
{
    QTest::addColumn<int>("chartType");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("scale"); // 2: drawn through a scaled painter, as on paper
    QTest::newRow("one pixel: our own thin lines") << 1 << 1 << 3000 << 1;
    QTest::newRow("three pixels: segment by segment") << 1 << 3 << 3000 << 1;
    // Few points: each piece of the curve spans tens of pixels and bends well off its chord.
    QTest::newRow("spline, one pixel") << 0 << 1 << 40 << 1;
    QTest::newRow("spline, three pixels") << 0 << 3 << 40 << 1;
    QTest::newRow("spline, scaled") << 0 << 1 << 40 << 2;
    QTest::newRow("spline, dense") << 2 << 1 << 3000 << 1;
}

// The lines item draws the points Qt's own series would, where they would:
// the same chart with the points handed back to its series looks the same.
// For a spline that is the curve Qt works out from all the points.
void TestChartView::linesDrawnAsSeries()
{
    QFETCH(int, chartType);
    QFETCH(int, width);
    QFETCH(int, samples);
    QFETCH(int, scale);
    Doc doc(2, samples);
    ChartSetup &s = doc.d->setup;
    s.chartType = uint8_t(chartType);
    const bool sparse = samples < 100;
    for (int i = 0; i < 2; ++i) {
        s.lineWidth[i] = uint8_t(width);
        s.lineColor[i] = 0xff000000;
        for (int k = 0; k < samples; ++k) // steep and flat stretches, and a crossing
            doc.d->lineData[i]->value[k]
                = 100 + (i ? -1 : 1) * 60 * std::sin(sparse ? k * (i ? 1.3 : 0.7) : k / (i ? 40.0 : 170.0));
    }
    s.viewBegin = s.rangeBegin + (sparse ? 5 : 200) * kMinute;
    s.viewEnd = s.rangeBegin + (sparse ? 35 : 2300) * kMinute;
    doc.d->show();
    QChart *chart = doc.build();
    flushDeletes();
    auto picture = [&] {
        if (scale == 1)
            return doc.d->grab().toImage();
        QImage image(doc.d->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        doc.d->render(&painter);
        return image;
    };
    const QImage ours = picture();

    ChartLines *lines = ChartLines::of(chart);
    QVERIFY(lines);
    for (QXYSeries *series : doc.lines())
        series->replace(lines->points(series));
    lines->hide();
    QCoreApplication::processEvents();
    const QImage qts = picture();

    const QRectF area = chart->plotArea();
    const QRect plot = QRectF(area.topLeft() * scale, area.size() * scale).toRect().adjusted(1, 1, -1, -1);
    const QVector<QPoint> a = inked(ours, plot, 100), b = inked(qts, plot, 100);
    QVERIFY(a.size() > 1000);
    QVERIFY2(qAbs(a.size() - b.size()) < b.size() / 5,
        qPrintable(QStringLiteral("%1 %2").arg(a.size()).arg(b.size())));
    QVERIFY2(covered(a, b, ours.size()) > 0.98, qPrintable(QString::number(covered(a, b, ours.size()))));
    QVERIFY2(covered(b, a, ours.size()) > 0.98, qPrintable(QString::number(covered(b, a, ours.size()))));
    // Nothing is drawn beside the plot.
    const QRect left(0, plot.top(), plot.left() - 2, plot.height());
    QCOMPARE(inked(ours, left, 100).size(), inked(qts, left, 100).size());
}

void TestChartView::windowStepsDrawTheSame_data()
{
    QTest::addColumn<int>("chartType");
    QTest::newRow("lines") << 1;
    QTest::newRow("splines") << 0;
}

void TestChartView::windowStepsDrawTheSame()
{
    // Dragged and zoomed back out to the whole range: the picture of a fresh build.
    QFETCH(int, chartType);
    Doc doc(2, 6000);
    ChartSetup &s = doc.d->setup;
    s.chartType = uint8_t(chartType);
    s.lineWidth[0] = 3;
    s.viewBegin = s.rangeBegin + 1000 * kMinute;
    s.viewEnd = s.rangeBegin + 2500 * kMinute;
    doc.d->show();
    doc.build();
    flushDeletes();
    const QImage zoomed = doc.d->grab().toImage();

    // Another view of the same record draws the same.
    QChartView other;
    other.resize(doc.d->size());
    other.show();
    doc.d->buildChart(&other, false);
    flushDeletes();
    const QImage otherView = other.grab().toImage();
    // The hover box goes back to a chart of the document before `other` goes.
    doc.build();
    QCOMPARE(otherView, zoomed);

    const QPoint from = doc.at(s.viewBegin + 500 * kMinute);
    doc.mouse(QEvent::MouseButtonPress, from.x(), Qt::LeftButton);
    doc.mouse(QEvent::MouseMove, from.x() + 40, Qt::LeftButton);
    doc.mouse(QEvent::MouseButtonRelease, from.x() + 40, Qt::NoButton);
    for (int k = 0; k < 100 && s.viewEnd - s.viewBegin < s.rangeEnd - s.rangeBegin; ++k)
        doc.wheel(int(doc.d->chart()->plotArea().center().x()), -120);
    QCOMPARE(s.viewBegin, s.rangeBegin);
    flushDeletes();
    const QImage zoomedOut = doc.d->grab().toImage();
    doc.build();
    flushDeletes();
    QCOMPARE(doc.d->grab().toImage(), zoomedOut);
}

// Pointing at a straight line shows its box; moving off it or out of the view hides it.
void TestChartView::hoverOverLine()
{
    Doc doc(2, 100);
    for (int k = 0; k < 100; ++k) {
        doc.d->lineData[0]->value[k] = 50;
        doc.d->lineData[1]->value[k] = 150;
    }
    setFieldText(doc.d->setup.lineUnit[1], 8, QStringLiteral("%"));
    doc.d->setup.lineColor[1] = 0xff123456;
    doc.d->show();
    QChart *chart = doc.build();
    ToolTipClass *tip = doc.d->toolTip;
    const QList<QXYSeries *> lines = doc.lines();
    const QPointF onUpper = chart->mapToPosition(QPointF(kT0 + 40 * kMinute, 150), lines[1]);
    const QPoint view = doc.d->mapFromScene(chart->mapToScene(onUpper));

    doc.mouse(QEvent::MouseMove, view.x(), Qt::NoButton, view.y() + 2);
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->textColor(), QColor(0x12, 0x34, 0x56));
    QVERIFY2(tip->shownText().endsWith(QLatin1String(" %")), qPrintable(tip->shownText()));
    QVERIFY(tip->shownText().startsWith(QLatin1String("01.03.2021 01:4")));
    // Along the line the box follows the pointer to the nearest point.
    const QPointF anchor = tip->anchorPoint();
    QCOMPARE(anchor, chart->mapToPosition(QPointF(kT0 + 40 * kMinute, 150), lines[1]));
    const QPointF later = chart->mapToPosition(QPointF(kT0 + 60 * kMinute, 150), lines[1]);
    doc.mouse(QEvent::MouseMove, doc.d->mapFromScene(chart->mapToScene(later)).x(), Qt::NoButton, view.y());
    QCOMPARE(tip->anchorPoint(), later);
    QVERIFY(tip->shownText().startsWith(QLatin1String("01.03.2021 02:00\n150.00")));

    // Off the line, halfway to the other one.
    const QPointF onLower = chart->mapToPosition(QPointF(kT0 + 40 * kMinute, 50), lines[0]);
    doc.mouse(
        QEvent::MouseMove, view.x(), Qt::NoButton, int((view.y() + doc.d->mapFromScene(onLower).y()) / 2));
    QVERIFY(!tip->isVisible());

    // Onto the lower line, then out of the view.
    const QPoint lower = doc.d->mapFromScene(chart->mapToScene(onLower));
    doc.mouse(QEvent::MouseMove, lower.x(), Qt::NoButton, lower.y() - 1);
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->textColor(), lines[0]->color());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(doc.d->viewport(), &leave);
    QVERIFY(!tip->isVisible());

    // Outside the plot nothing is hovered, even level with a line.
    doc.mouse(QEvent::MouseMove, int(chart->plotArea().left()) - 30, Qt::NoButton, lower.y());
    QVERIFY(!tip->isVisible());
}

// A spline is found under the pointer along its curve, not along the chords
// between its points.
void TestChartView::hoverOverSpline()
{
    Doc doc(1, 40);
    ChartSetup &s = doc.d->setup;
    s.chartType = 0;
    for (int k = 0; k < 40; ++k)
        doc.d->lineData[0]->value[k] = k % 2 ? 160 : 40;
    s.viewBegin = s.rangeBegin + 10 * kMinute;
    s.viewEnd = s.rangeBegin + 20 * kMinute;
    doc.d->show();
    QChart *chart = doc.build();
    QXYSeries *series = doc.lines().value(0);
    const QVector<QPointF> points = doc.points(0);
    const QVector<QPointF> controls = splineControls(points);
    QCOMPARE(controls.size(), 2 * (points.size() - 1));
    // A quarter into the piece from point 14 to 15, on the curve and on the chord.
    const int k = 14;
    QPointF curve[4];
    cubicPoints(points[k], controls[2 * k], controls[2 * k + 1], points[k + 1], 4, curve);
    const QPointF onCurve = chart->mapToPosition(curve[0], series);
    const QPointF onChord = chart->mapToPosition(0.75 * points[k] + 0.25 * points[k + 1], series);
    QVERIFY2(std::hypot(onCurve.x() - onChord.x(), onCurve.y() - onChord.y()) > 20,
        qPrintable(QStringLiteral("%1 %2").arg(onCurve.y()).arg(onChord.y())));
    auto hover = [&](const QPointF &p) {
        const QPoint v = doc.d->mapFromScene(chart->mapToScene(p));
        doc.mouse(QEvent::MouseMove, v.x(), Qt::NoButton, v.y());
        return doc.d->toolTip->isVisible();
    };
    QVERIFY(hover(onCurve));
    QVERIFY(!hover(onChord));
    QVERIFY(hover(chart->mapToPosition(points[k + 1], series))); // through every point
}

void TestChartView::printBuildLeavesScreenBand()
{
    Doc doc(1, 200);
    doc.withStates([](int k) { return k < 100 ? 3 : 12; });
    QChart *screen = doc.build();
    const QPointer<QLineSeries> screenOutline = doc.d->runningOutline;
    {
        QChartView printView;
        printView.resize(2800, 1980);
        doc.d->buildChart(&printView, true);
        QVERIFY(doc.d->runningOutline);
        QVERIFY(qobject_cast<QAreaSeries *>(printView.chart()->series().value(1))->upperSeries()
            == doc.d->runningOutline);
        flushDeletes();
        QCOMPARE(doc.d->chart(), screen);
        QVERIFY(screenOutline); // the screen chart's band still has its outline
        QVERIFY(countColour(doc.d->grab().toImage(), 0xE0FFE0) > 1000);
    }
    // The print chart took its outlines along.
    QVERIFY(!doc.d->runningOutline);
    QVERIFY(!doc.d->stoppedOutline);
    flushDeletes();
    QVERIFY(countColour(doc.d->grab().toImage(), 0xFFE0E0) > 1000);
    doc.build();
    QVERIFY(doc.d->runningOutline);
}

static QDateTimeAxis *timeAxis(QChart *chart)
{
    return qobject_cast<QDateTimeAxis *>(chart->axes(Qt::Horizontal).value(0));
}

void TestChartView::timeAxisFollowsWindow()
{
    Doc doc(1, 6000); // 100 hours
    ChartSetup &s = doc.d->setup;
    QChart *chart = doc.build();
    auto step = [](QChart *c) { return ChartTimeAxis::of(c)->ticks().step.text(); };
    const QString whole = step(chart);
    QCOMPARE(ChartTimeAxis::of(chart)->ticks().ticks.first().date, QStringLiteral("01.03.2021"));

    // 185 minutes, then wheel steps: the step follows the window the axis shows.
    s.viewBegin = kT0 + 1000 * kMinute;
    s.viewEnd = s.viewBegin + 185 * kMinute;
    chart = doc.build();
    const int64_t zoomedMs = ChartTimeAxis::of(chart)->ticks().step.shortestMs();
    QVERIFY(step(chart) != whole);
    for (int k = 0; k < 30; ++k)
        doc.wheel(int(chart->plotArea().center().x()), 120);
    QVERIFY(s.viewEnd - s.viewBegin < 60 * kMinute);
    const TimeTicks &fine = ChartTimeAxis::of(chart)->ticks();
    QVERIFY(fine.step.shortestMs() < zoomedMs);
    for (const TimeTick &tick : fine.ticks)
        QVERIFY(tick.ms >= s.viewBegin - 1 && tick.ms <= s.viewEnd + 1);

    // The printed chart reads the same window.
    QChartView printView;
    printView.resize(1400, 990);
    doc.d->buildChart(&printView, true);
    const TimeTicks &printed = ChartTimeAxis::of(printView.chart())->ticks();
    QVERIFY(!printed.ticks.isEmpty());
    QVERIFY(printed.ticks.first().ms >= s.viewBegin - 1 && printed.ticks.last().ms <= s.viewEnd + 1);

    // Home: the whole range again.
    QTest::keyClick(doc.d.get(), Qt::Key_Home);
    QCOMPARE(step(doc.d->chart()), whole);
}

Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(KeyStep)

void TestChartView::keys_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("first"); // the window in samples of one minute (of 1000)
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("step"); // -1: the window stays
    const int none = Qt::NoModifier;
    QTest::newRow("left") << Qt::Key_Left << none << 300 << 500 << int(KeyStep::PanLeft);
    QTest::newRow("left at the begin") << Qt::Key_Left << none << 0 << 500 << -1;
    QTest::newRow("right to the end") << Qt::Key_Right << none << 490 << 990 << int(KeyStep::PanRight);
    QTest::newRow("right at the end") << Qt::Key_Right << none << 499 << 999 << -1;
    QTest::newRow("up") << Qt::Key_Up << none << 0 << 999 << int(KeyStep::ZoomIn);
    QTest::newRow("plus on the keypad")
        << Qt::Key_Plus << int(Qt::KeypadModifier) << 200 << 400 << int(KeyStep::ZoomIn);
    QTest::newRow("plus with shift") << Qt::Key_Plus << int(Qt::ShiftModifier) << 200 << 400
                                     << int(KeyStep::ZoomIn);
    QTest::newRow("down at the end") << Qt::Key_Down << none << 600 << 999 << int(KeyStep::ZoomOut);
    QTest::newRow("minus: the whole range") << Qt::Key_Minus << none << 5 << 995 << int(KeyStep::ZoomOut);
    QTest::newRow("down at the whole range") << Qt::Key_Down << none << 0 << 999 << -1;
    QTest::newRow("home") << Qt::Key_Home << none << 600 << 700 << int(KeyStep::Home);
    QTest::newRow("ctrl+plus is the page zoom's")
        << Qt::Key_Plus << int(Qt::ControlModifier) << 200 << 400 << -1;
}

void TestChartView::keys()
{
    QFETCH(Qt::Key, key);
    QFETCH(int, modifiers);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, step);
    Doc doc(1, 1000);
    for (int k = 0; k < 1000; ++k)
        doc.d->lineData[0]->value[k] = k; // every window has its own figures
    ChartSetup &s = doc.d->setup;
    s.viewBegin = kT0 + first * kMinute;
    s.viewEnd = kT0 + last * kMinute;
    doc.build();
    const TimeWindow before { s.viewBegin, s.viewEnd };
    const TimeWindow expected
        = step < 0 ? before : keyWindow(KeyStep(step), before, { s.rangeBegin, s.rangeEnd });

    QTest::keyClick(doc.d.get(), key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(qint64(s.viewBegin), qint64(expected.begin));
    QCOMPARE(qint64(s.viewEnd), qint64(expected.end));
    // The chart and the legend follow.
    QChart *chart = doc.d->chart();
    QCOMPARE(doc.lines()[0]->name(), legendNames(*doc.d, s.viewBegin, s.viewEnd)[0]);
    if (expected == TimeWindow { s.rangeBegin, s.rangeEnd }) {
        QVERIFY(!chart->isZoomed());
    } else {
        QVERIFY(qAbs(timeAxis(chart)->min().toMSecsSinceEpoch() - s.viewBegin) < kMinute / 10);
        QVERIFY(qAbs(timeAxis(chart)->max().toMSecsSinceEpoch() - s.viewEnd) < kMinute / 10);
    }
}

void TestChartView::peaks()
{
    // A 0..99 sawtooth of 250000 samples and a constant line: averaged groups of
    // 123 samples hide the teeth; their extremes show them.
    Doc doc(2, 250000);
    for (int k = 0; k < 250000; ++k) {
        doc.d->lineData[0]->value[k] = k % 100;
        doc.d->lineData[1]->value[k] = 42;
    }
    auto yRange = [&doc](int j) {
        const QVector<QPointF> p = doc.points(j);
        double lo = p.value(0).y(), hi = lo;
        for (const QPointF &q : p) {
            lo = qMin(lo, q.y());
            hi = qMax(hi, q.y());
        }
        return qMakePair(lo, hi);
    };
    doc.build();
    const QString legend = doc.lines()[0]->name();
    QVERIFY(legend.contains(QLatin1String("min 0.00")) && legend.contains(QLatin1String("max 99.00")));
    QVERIFY(yRange(0).first > 40 && yRange(0).second < 60);
    const QVector<QPointF> flat = doc.points(1);

    doc.d->showPeaks = true;
    doc.build();
    QCOMPARE(yRange(0), qMakePair(0.0, 99.0));
    QVERIFY(doc.points(0).size() <= 2 * kScreenPoints);
    QCOMPARE(doc.lines()[0]->name(), legend); // the figures are exact either way
    // The constant line is drawn as before: the same level over the same span,
    // at most half a group apart at the ends.
    const QVector<QPointF> flatPeaks = doc.points(1);
    QCOMPARE(yRange(1), qMakePair(42.0, 42.0));
    QCOMPARE(flatPeaks.size(), flat.size());
    QVERIFY(qAbs(flatPeaks.first().x() - flat.first().x()) <= 62 * kMinute);
    QVERIFY(qAbs(flatPeaks.last().x() - flat.last().x()) <= 62 * kMinute);

    // Print too.
    QChartView printView;
    printView.resize(1400, 990);
    doc.d->buildChart(&printView, true);
    auto *printed = qobject_cast<QXYSeries *>(printView.chart()->series().value(0));
    double lo = 100, hi = -1;
    for (const QPointF &q : drawnPoints(printView.chart(), printed)) {
        lo = qMin(lo, q.y());
        hi = qMax(hi, q.y());
    }
    QCOMPARE(lo, 0.0);
    QCOMPARE(hi, 99.0);
}

void TestChartView::exportImage()
{
    QTemporaryDir dir;
    Doc doc(1, 1000, QSize(1000, 707));
    const QRgb colour = 0xff00a0;
    doc.d->setup.lineColor[0] = 0xff000000 | colour;
    doc.d->setup.lineWidth[0] = 3;
    doc.build();
    doc.d->show();
    ScriptedDialogs dialogs;

    // Cancelled at the size: no file is asked for.
    doc.d->s_exportImage();
    QCOMPARE(dialogs.script.shown.size(), 1);
    QCOMPARE(int(dialogs.script.shown[0].kind), int(DialogSeam::Shown::ImageSize));
    QCOMPARE(dialogs.script.shown[0].text, QStringLiteral("1000x707"));

    // At the view's size: the view as it is; at another size: built for that size.
    const QString same = dir.path() + QStringLiteral("/same.png"),
                  big = dir.path() + QStringLiteral("/big.png");
    dialogs.script.sizes << QSize(1000, 707) << QSize(2000, 1414);
    dialogs.script.fileNames << same << big;
    doc.d->s_exportImage();
    QChart *screen = doc.d->chart();
    doc.d->s_exportImage();
    QCOMPARE(QImage(same).convertToFormat(QImage::Format_RGB32),
        doc.d->grab().toImage().convertToFormat(QImage::Format_RGB32));
    const QImage large(big);
    QCOMPARE(large.size(), QSize(2000, 1414));
    QVERIFY(countColour(large, colour) > 2 * countColour(QImage(same), colour));
    // The screen chart was built anew and keeps the hover box and its size.
    QVERIFY(doc.d->chart() != screen);
    QCOMPARE(doc.d->toolTip->chart(), doc.d->chart());
    QCOMPARE(doc.d->size(), QSize(1000, 707));

    // A name typed without an extension gets ".png".
    dialogs.script.sizes << QSize(100, 100);
    dialogs.script.fileNames << dir.path() + QStringLiteral("/chart");
    doc.d->s_exportImage();
    QVERIFY(!QImage(dir.path() + QStringLiteral("/chart.png")).isNull());
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/chart")));

    // A file that cannot be written.
    dialogs.script.shown.clear();
    dialogs.script.sizes << QSize(100, 100);
    dialogs.script.fileNames << dir.path() + QStringLiteral("/no/such/folder/x.png");
    doc.d->s_exportImage();
    QCOMPARE(dialogs.texts().last(), QStringLiteral("Error while writing file!"));
    QCOMPARE(int(dialogs.script.shown.last().kind), int(DialogSeam::Shown::Critical));
}

void TestChartView::exportCsv()
{
    QTemporaryDir dir;
    Doc doc(3, 1000);
    ChartSetup &s = doc.d->setup;
    s.lineFlags[1] &= ~kLineShown;
    s.viewBegin = kT0 + 100 * kMinute + 1; // sample 100 lies before the window
    s.viewEnd = kT0 + 200 * kMinute; // sample 200 lies inside
    doc.d->lineData[2]->value[150] = kMissingValue;
    doc.build();
    ScriptedDialogs dialogs;
    const QString path = dir.path() + QStringLiteral("/visible.csv");
    dialogs.script.fileNames << path;
    doc.d->s_exportCsv();
    QCOMPARE(dialogs.script.shown.size(), 1); // the file dialog only

    TXChartClass back(nullptr, nullptr, nullptr, nullptr);
    FixedAnswerHost host;
    QVERIFY(back.loadZelmaticCsv(path, host).ok());
    QCOMPARE(back.setup.lineCount, 2);
    QCOMPARE(fieldText(back.setup.lineName[1], 32), QStringLiteral("Line 2"));
    QCOMPARE(back.lineData[0]->count, 100);
    QCOMPARE(back.lineData[0]->time[0], kT0 + 101 * kMinute);
    for (int k = 0; k < 100; ++k) {
        QCOMPARE(back.lineData[0]->value[k], doc.d->lineData[0]->value[101 + k]);
        const double v = back.lineData[1]->value[k];
        QVERIFY(k == 49 ? isMissingValue(v) : v == doc.d->lineData[2]->value[101 + k]);
    }

    // A name typed without an extension gets ".csv".
    dialogs.script.fileNames << dir.path() + QStringLiteral("/keller");
    doc.d->s_exportCsv();
    QVERIFY(back.loadZelmaticCsv(dir.path() + QStringLiteral("/keller.csv"), host).ok());

    // A folder that is not there: the message, and no file.
    dialogs.script.fileNames << dir.path() + QStringLiteral("/none/visible.csv");
    doc.d->s_exportCsv();
    QCOMPARE(dialogs.texts().last(), QStringLiteral("Error while writing file!"));
}

QTEST_MAIN(TestChartView)
#include "tst_chartview.moc"
