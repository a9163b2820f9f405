// Printing and PDF export: the parameter table's texts and places, the page as a
// real PDF file, the preview dialogs, and the screen chart after a print.
#include "chart/core/parametertable.h"
#include "chart/core/pdfimages.h"
#include "chart/core/safefile.h"
#include "chart/txchartclass.h"
#include "linepixels.h"
#include "testsupport.h"
#include "ui/windowfit.h"

#include <QApplication>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QDateTimeAxis>
#include <QtTest>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QT_CHARTS_USE_NAMESPACE

namespace
{

const qint64 kStart = 1728252000000; // 07.10.2024 00:00 local time

// A document with two lines of n samples a minute apart, built on screen.
// dryMate adds a state log and a parameter block with the given values.
void fillDocument(TXChartClass &doc, int n, const ParameterBlock *params)
{
    ChartSetup &s = doc.setup;
    s.lineCount = 2;
    setFieldText(s.title, sizeof s.title, QStringLiteral("Print fixture"));
    setFieldText(s.lineName[0], 32, QStringLiteral("Temp Innen"));
    setFieldText(s.lineUnit[0], 8, QString::fromUtf8("\u00b0C"));
    setFieldText(s.lineName[1], 32, QStringLiteral("rel. Feuchte Innen"));
    setFieldText(s.lineUnit[1], 8, QStringLiteral("%"));
    const double lows[2] = { 10, 40 };
    for (int i = 0; i < 2; ++i) {
        LineData *l = doc.lineData[i];
        l->count = n;
        for (int k = 0; k < n; ++k) {
            l->time[k] = kStart + 60000LL * k;
            l->value[k] = lows[i] + (k % 60) * 0.25;
        }
        s.valueType[i] = 8;
        s.lineDecimals[i] = 1;
        s.axisMin[i] = lows[i] - 5 - 20 * i; // the lines apart, not one over the other
        s.axisMax[i] = lows[i] + 20;
    }
    s.logStart = s.rangeBegin = s.viewBegin = kStart;
    s.logEnd = s.rangeEnd = s.viewEnd = kStart + 60000LL * (n - 1);
    s.rangeSamples = countRangeSamples(s, *doc.lineData[0]);
    s.sampleInterval = 60;
    if (params) {
        std::memcpy(doc.parameters, params, sizeof *params);
        doc.stateLog->count = n;
        for (int k = 0; k < n; ++k)
            doc.stateLog->code[k] = int8_t(k < n / 2 ? 12 : 6);
        s.dryMateData = 1;
        doc.activateLines();
        doc.activateDryMate();
    } else {
        doc.activateLines();
    }
    doc.resize(1200, 800);
    doc.buildChart(&doc, false);
}

ParameterBlock fixtureParameters()
{
    ParameterBlock p;
    std::memset(&p, 0, sizeof p);
    p.minHumidityIn = 35.6;
    p.maxHumidityIn = 70.0;
    p.minTempIn = 8.26;
    p.maxTempIn = 25.0;
    p.frostProtection = 2.0;
    p.hysteresisOn = 1.5;
    p.hysteresisOff = 0.5;
    p.offsetTempIn = 0.3;
    p.offsetTempOut = -0.2;
    p.offsetHumidityIn = 1.5;
    p.offsetHumidityOut = 0.0;
    p.controlTime = -1; // all 32 bits set
    p.sdInterval = -1;
    return p;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Writes the page as the PDF export does, with the page turned as asked.
QString printPdf(
    TXChartClass &doc, const QString &path, QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    QPrinter printer(QPrinter::HighResolution);
    TXChartClass::setupPrinter(&printer, true);
    printer.setPageOrientation(orientation);
    printer.setOutputFileName(path);
    doc.s_printDocument(&printer);
    // The font's ligatures come out as single characters ("ff" in "Offset").
    return run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") })
        .normalized(QString::NormalizationForm_KC);
}

// The page rendered at dpi, in colour or in gray levels.
QImage renderPage(const QString &pdf, int dpi, bool colour)
{
    const QString base = pdf + QStringLiteral("-%1dpi").arg(dpi);
    QStringList args { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"), pdf, base };
    if (!colour)
        args.prepend(QStringLiteral("-gray"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args);
    p.waitForFinished(60000);
    return QImage(base + (colour ? QStringLiteral(".ppm") : QStringLiteral(".pgm")));
}

// The page rendered in colour at dpi, only the part crop (in pixels at dpi) when given.
QImage rasterise(const QString &pdf, int dpi, const QRect &crop = QRect())
{
    const QString base = pdf + QStringLiteral("-%1dpi").arg(dpi);
    QStringList args { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile") };
    if (crop.isValid())
        args << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
             << QString::number(crop.y()) << QStringLiteral("-W") << QString::number(crop.width())
             << QStringLiteral("-H") << QString::number(crop.height());
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args << pdf << base);
    p.waitForFinished(120000);
    return QImage(base + QStringLiteral(".ppm")).convertToFormat(QImage::Format_RGB32);
}

// The largest difference of a colour channel between two images of one size; 256 for different sizes.
int maxDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            most = qMax(most,
                qMax(qAbs(qRed(pa[x]) - qRed(pb[x])),
                    qMax(qAbs(qGreen(pa[x]) - qGreen(pb[x])), qAbs(qBlue(pa[x]) - qBlue(pb[x])))));
    }
    return most;
}

// "WxH" of every image object of the file, as pdfimages lists them.
QStringList imageSizes(const QString &pdf)
{
    QStringList sizes;
    const QStringList lines = run(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf })
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() > 4)
            sizes << f[3] + QLatin1Char('x') + f[4];
    }
    return sizes;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int inkPixels(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(img.pixel(x, y)) < 250;
    return n;
}

QStringList seriesNames(const QChart *chart)
{
    QStringList names;
    for (const QAbstractSeries *s : chart->series())
        names << s->name();
    return names;
}

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parameterTable_data();
    void parameterTable();
    void valueTexts_data();
    void valueTexts();
    void pdfPage_data();
    void pdfPage();
    void screenChartAfterPrint();
    void chartPictureAsQtWritesIt_data();
    void chartPictureAsQtWritesIt();
    void chartPictureWhenTheFileCannotBeReplaced();
    void placeholderImages_data();
    void placeholderImages();
    void windowFit_data();
    void windowFit();
    void previewDialog_data();
    void previewDialog();
    void grayScalePicture_data();
    void grayScalePicture();
    void pdfThroughPlantedLink();

private:
    QTemporaryDir m_dir;
};

void TestPrint::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils) is needed to read the printed pages");
}

// Every item in printing order, with its text.
void TestPrint::parameterTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");

    const QString deg = QString::fromUtf8(" \u00b0C");
    auto row = [](int index, const char *label, const QString &value) {
        QTest::newRow(label) << index << QString::fromLatin1(label) << value;
    };
    row(0, "min. Humidity In:", "   36 %");
    row(1, "max. Humidity In:", "   70 %");
    row(2, "min. Temp In:", "  8.3" + deg);
    row(3, "max. Temp In:", " 25.0" + deg);
    row(4, "Offset Temp In:", "  0.3" + deg);
    row(5, "Offset Temp Out:", " -0.2" + deg);
    row(6, "Offset Humidity In:", "  1.5 %");
    row(7, "Offset Humidity Out:", "  0.0 %");
    row(8, "Hysteresis On:", "  1.5 g/kg");
    row(9, "Hysteresis Off:", "  0.5 g/kg");
    row(10, "Frost Protection:", "  2.0" + deg);
    row(11, "Intervall:", "   -1 sec");
    row(12, "control Time:", "4294967295 min");
}

void TestPrint::parameterTable()
{
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(QString, value);

    const QVector<ParameterTableItem> items = ::parameterTable(fixtureParameters());
    QCOMPARE(items.size(), 13);
    const ParameterTableItem &item = items.at(index);
    QCOMPARE(QString::fromLatin1(item.label), label);
    QCOMPARE(item.value, value);
}

// The number is right-aligned in five characters; wider numbers are not cut.
void TestPrint::valueTexts_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    QTest::newRow("rounded up") << "%1 %" << 35.6 << 0 << "   36 %";
    QTest::newRow("one decimal") << QString::fromUtf8("%1 \u00b0C") << 2.0 << 1
                                 << QString::fromUtf8("  2.0 \u00b0C");
    QTest::newRow("negative") << QString::fromUtf8("%1 \u00b0C") << -12.34 << 1
                              << QString::fromUtf8("-12.3 \u00b0C");
    QTest::newRow("wider than five") << "%1 %" << 123456.0 << 0 << "123456 %";
}

void TestPrint::valueTexts()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(parameterValueText(pattern, value, decimals), text);
}

// The page as the PDF export writes it, turned either way, of a dryMate
// document and of one without dryMate data (whose parameter block holds
// values, but nothing of it is printed).
void TestPrint::pdfPage_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("dryMate");
    QTest::addColumn<QString>("pageSize"); // pattern of pdfinfo's line
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QRectF>("plot"); // a rectangle inside the plot area, in parts of the page

    const QString portrait = QStringLiteral("595(\\.\\d+)? x (841\\.89|842) pts \\(A4\\)");
    const QString landscape = QStringLiteral("(841\\.89|842) x 595(\\.\\d+)? pts \\(A4\\)");
    auto texts = [](std::initializer_list<const char *> list) {
        QStringList l;
        for (const char *s : list)
            l << QString::fromUtf8(s);
        return l;
    };
    // The header: title and window shown.
    const QStringList header = texts({ "Print fixture", "07.10.2024 00:00 \u2013 07.10.2024 09:59" });
    // The key of the band.
    const QStringList key = texts({ "Ventilation running", "Ventilation stopped" });

    // Portrait A4: the table takes fewer columns, and every item is on the page.
    QTest::newRow("portrait with parameters") << false << true << portrait
                                              << header + key
            + texts({ "min. Humidity In:", "max. Humidity In:", "min. Temp In:", "max. Temp In:",
                "Offset Temp In:", "Offset Temp Out:", "Frost Protection:", "Intervall:", "control Time:",
                "Hysteresis On:", "Hysteresis Off:", "36 %", "70 %", "8.3 \u00b0C", "25.0 \u00b0C",
                "-0.2 \u00b0C", "2.0 \u00b0C", "-1 sec", "4294967295 min", "1.5 g/kg", "0.5 g/kg" })
                                              << QStringList {} << QRectF(0.15, 0.08, 0.75, 0.71);
    QTest::newRow("portrait without dryMate data")
        << false << false << portrait << header << texts({ "Humidity", "sec", "Ventilation" })
        << QRectF(0.15, 0.08, 0.75, 0.83);
    QTest::newRow("landscape shows all columns") << true << true << landscape
                                                 << header + key
            + texts({ "Hysteresis On:", "Hysteresis Off:", "1.5 g/kg", "0.5 g/kg",
                "Offset Humidity Out:", "0.0 %", "min. Humidity In:" })
                                                 << QStringList {} << QRectF(0.13, 0.12, 0.8, 0.64);
}

void TestPrint::pdfPage()
{
    QFETCH(bool, landscape);
    QFETCH(bool, dryMate);
    QFETCH(QString, pageSize);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(QRectF, plot);

    const ParameterBlock params = fixtureParameters();
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    fillDocument(doc, 600, dryMate ? &params : nullptr);
    std::memcpy(doc.parameters, &params, sizeof params);
    const QString pdf = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
    const QString text = printPdf(doc, pdf, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    const QString info = run(QStringLiteral("pdfinfo"), { pdf });
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+") + pageSize)), qPrintable(info));
    QVERIFY2(info.contains(QString::fromUtf8(
                 "Title:           Print fixture, 07.10.2024 00:00 \u2013 07.10.2024 09:59\n")),
        qPrintable(info));
    for (const QString &s : shown)
        QVERIFY2(text.contains(s), qPrintable(QStringLiteral("%1 missing in:\n%2").arg(s, text)));
    for (const QString &s : hidden)
        QVERIFY2(!text.contains(s), qPrintable(QStringLiteral("%1 printed in:\n%2").arg(s, text)));

    // The chart is stored losslessly: a JPEG would blur lines and text.
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains("/Subtype /Image"));
    QVERIFY(!bytes.contains("/DCTDecode"));

    // Both lines are drawn across the plot in their own colours.
    const QImage colours = renderPage(pdf, 150, true);
    QVERIFY(!colours.isNull());
    const QRect plotPixels = QTransform::fromScale(colours.width(), colours.height()).mapRect(plot).toRect();
    for (int i = 0; i < doc.setup.lineCount; ++i) {
        const double share = columnsWithLine(colours, doc.setup.lineColor[i], plotPixels);
        QVERIFY2(share > 0.9,
            qPrintable(QStringLiteral("line %1 (%2) in %3 % of the plot's columns")
                           .arg(i)
                           .arg(doc.setup.lineColor[i] & 0xffffff, 6, 16, QLatin1Char('0'))
                           .arg(share * 100, 0, 'f', 1)));
    }

    // The chart fills the page down to the table, or takes the table's room
    // when there is none; the margins around it stay white.
    const QImage page = renderPage(pdf, 20, false);
    QVERIFY(!page.isNull());
    QVERIFY(inkPixels(page, QRect(20, page.height() * 3 / 4, page.width() - 40, page.height() / 6)) > 50);
    QCOMPARE(inkPixels(page, QRect(0, 0, page.width(), 4)), 0);
    QCOMPARE(inkPixels(page, QRect(0, 0, 8, page.height())), 0);
    QCOMPARE(inkPixels(page, QRect(0, page.height() - 4, page.width(), 4)), 0);
}

// The print build works on the same record; afterwards the screen shows a new
// chart with the same window and legend, state band included.
void TestPrint::screenChartAfterPrint()
{
    const ParameterBlock params = fixtureParameters();
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    fillDocument(doc, 600, &params);
    doc.setup.viewBegin = kStart + 60000LL * 100;
    doc.setup.viewEnd = kStart + 60000LL * 300;
    doc.buildChart(&doc, false);

    QChart *before = doc.chart();
    const QStringList legend = seriesNames(before);
    const auto *axis = qobject_cast<QDateTimeAxis *>(before->axes(Qt::Horizontal).value(0));
    QVERIFY(axis);
    const QDateTime min = axis->min(), max = axis->max();
    QVERIFY(legend.size() >= 2);
    QVERIFY(doc.runningOutline && doc.stoppedOutline);

    printPdf(doc, m_dir.filePath(QStringLiteral("window.pdf")));

    QVERIFY(doc.chart() != before);
    QCOMPARE(seriesNames(doc.chart()), legend);
    const auto *after = qobject_cast<QDateTimeAxis *>(doc.chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(after);
    QCOMPARE(after->min(), min);
    QCOMPARE(after->max(), max);
    QCOMPARE(doc.setup.viewBegin, kStart + 60000LL * 100);
    QCOMPARE(doc.setup.viewEnd, kStart + 60000LL * 300);
    QVERIFY(doc.runningOutline && doc.stoppedOutline);
}

void TestPrint::chartPictureAsQtWritesIt_data()
{
    QTest::addColumn<bool>("dryMate");
    QTest::addColumn<int>("orientation");
    QTest::newRow("dryMate, landscape") << true << int(QPageLayout::Landscape);
    QTest::newRow("lines only, portrait") << false << int(QPageLayout::Portrait);
}

// The chart picture encoded by us shows the same page as the one Qt's PDF
// engine encodes (the way to a printer), with the same texts in the same
// places: rendered whole, and a part of the chart at the page's own 600 dpi.
void TestPrint::chartPictureAsQtWritesIt()
{
    QFETCH(bool, dryMate);
    QFETCH(int, orientation);
    const ParameterBlock params = fixtureParameters();
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    fillDocument(doc, 600, dryMate ? &params : nullptr);
    const auto turn = QPageLayout::Orientation(orientation);
    const QString ours = m_dir.filePath(QStringLiteral("ours.pdf"));
    const QString qts = m_dir.filePath(QStringLiteral("qts.pdf"));
    const QString text = printPdf(doc, ours, turn);
    doc.ownPdfImages = false;
    QCOMPARE(printPdf(doc, qts, turn), text);
    doc.ownPdfImages = true;

    const QStringList sizes = imageSizes(ours);
    QCOMPARE(sizes.size(), 16);
    QCOMPARE(sizes, imageSizes(qts));
    QVERIFY(!sizes.contains(QStringLiteral("1x1")));
    auto words = [](const QString &pdf) {
        const QString xml
            = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
        return xml.mid(xml.indexOf(QStringLiteral("<page")));
    };
    QCOMPARE(words(ours), words(qts));
    QVERIFY(
        run(QStringLiteral("pdfinfo"), { ours }).contains(QStringLiteral("Title:           Print fixture")));

    const QImage page = rasterise(ours, 100);
    QVERIFY(inkPixels(page, page.rect()) > 2000);
    QCOMPARE(maxDifference(page, rasterise(qts, 100)), 0);
    const QRect part(1200, 1300, 1600, 900);
    const QImage detail = rasterise(ours, 600, part);
    QCOMPARE(detail.size(), part.size());
    QCOMPARE(maxDifference(detail, rasterise(qts, 600, part)), 0);
}

// A file that cannot be replaced after the page was written is written again
// by Qt's engine: it never keeps the placeholders.
void TestPrint::chartPictureWhenTheFileCannotBeReplaced()
{
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    fillDocument(doc, 600, nullptr);
    const QString reference = m_dir.filePath(QStringLiteral("reference.pdf"));
    printPdf(doc, reference);
    const QString pdf = m_dir.filePath(QStringLiteral("refused.pdf"));
    int refused = 0;
    SafeFile::setFaultHook([&](SafeFile::Step step, const QString &) {
        if (step != SafeFile::Step::Create)
            return 0;
        ++refused;
        return EACCES;
    });
    const QString text = printPdf(doc, pdf);
    SafeFile::setFaultHook(nullptr);
    QVERIFY(refused > 0);
    QVERIFY(text.contains(QStringLiteral("Print fixture")));
    QCOMPARE(imageSizes(pdf).size(), 16);
    QVERIFY(!imageSizes(pdf).contains(QStringLiteral("1x1")));
    QCOMPARE(maxDifference(rasterise(pdf, 100), rasterise(reference, 100)), 0);
}

void TestPrint::placeholderImages_data()
{
    QTest::addColumn<int>("placeholders");
    QTest::addColumn<int>("images");
    QTest::addColumn<QByteArray>("damage"); // replaces the file's last cross-reference entry
    QTest::addColumn<bool>("replaced");
    QTest::newRow("two for two") << 2 << 2 << QByteArray() << true;
    QTest::newRow("one for one") << 1 << 1 << QByteArray() << true;
    QTest::newRow("fewer images") << 2 << 1 << QByteArray() << false;
    QTest::newRow("more images") << 1 << 2 << QByteArray() << false;
    QTest::newRow("no placeholder") << 0 << 1 << QByteArray() << false;
    QTest::newRow("entry not a number") << 2 << 2 << QByteArray("00000x0015 00000 n \n") << false;
    QTest::newRow("entry past the table") << 2 << 2 << QByteArray("9999999999 00000 n \n") << false;
    QTest::newRow("no cross-reference table") << 2 << 2 << QByteArray("startxref") << false;
}

// Placeholders of a page Qt wrote, replaced with bands of a picture: the
// images come out pixel for pixel, in the order they were drawn, and the
// page's text stays. Anything unexpected leaves the file as it was.
void TestPrint::placeholderImages()
{
    QFETCH(int, placeholders);
    QFETCH(int, images);
    QFETCH(QByteArray, damage);
    QFETCH(bool, replaced);

    const QString path = m_dir.filePath(QStringLiteral("placeholders.pdf"));
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::LosslessImageRendering);
        painter.drawText(QPointF(100, 200), QStringLiteral("Placeholder page"));
        for (int i = 0; i < placeholders; ++i) {
            QImage dot(1, 1, QImage::Format_RGB32);
            dot.fill(Qt::white);
            painter.drawImage(QRect(100, 400 + 600 * i, 900, 500), dot);
        }
    }
    QByteArray pdf = readAll(path);
    QVERIFY(pdf.contains("%%EOF"));
    if (!damage.isEmpty()) {
        const int table = pdf.lastIndexOf("trailer");
        QVERIFY(table > 20);
        if (damage == "startxref")
            pdf.replace(pdf.lastIndexOf("startxref"), 9, "startxre ");
        else
            pdf.replace(table - 20, 20, damage);
    }

    // Colours that an encoding losing any bit would change, in two formats.
    QImage picture(37, 26, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7, y * 9 + 1, (x * y) % 251));
    const QVector<QRect> bands { QRect(0, 0, 37, 14), QRect(0, 13, 37, 13) };
    const QVector<PdfImageStream> rgb32 = encodePdfImages(picture, bands.mid(0, images), 2);
    const QVector<PdfImageStream> rgb888
        = encodePdfImages(picture.convertToFormat(QImage::Format_RGB888), bands.mid(0, images), 1);
    QCOMPARE(rgb32.size(), images);
    for (int i = 0; i < images; ++i)
        QCOMPARE(rgb888[i].data, rgb32[i].data);

    const QByteArray before = pdf;
    QCOMPARE(replacePlaceholderImages(pdf, rgb32), replaced);
    if (!replaced) {
        QCOMPARE(pdf, before);
        return;
    }
    const QString out = m_dir.filePath(QStringLiteral("replaced.pdf"));
    QFile file(out);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(pdf);
    file.close();
    QVERIFY(run(QStringLiteral("pdftotext"), { out, QStringLiteral("-") })
                .contains(QStringLiteral("Placeholder page")));
    const QString prefix = m_dir.filePath(QStringLiteral("band"));
    QCOMPARE(QProcess::execute(QStringLiteral("pdfimages"), { QStringLiteral("-png"), out, prefix }), 0);
    for (int i = 0; i < images; ++i) {
        const QImage band(prefix + QStringLiteral("-%1.png").arg(i, 3, 10, QLatin1Char('0')));
        QCOMPARE(band.size(), bands[i].size());
        QCOMPARE(maxDifference(band.convertToFormat(QImage::Format_RGB32), picture.copy(bands[i])), 0);
    }
}

void TestPrint::windowFit_data()
{
    QTest::addColumn<QRect>("want");
    QTest::addColumn<QRect>("fitted");
    // A screen of 1300 x 850 with a panel of 30 at the top; the frame is 8, 32, 8, 8.
    QTest::newRow("fits: unchanged") << QRect(200, 100, 800, 600) << QRect(200, 100, 800, 600);
    QTest::newRow("too tall: as tall as the screen allows")
        << QRect(300, 90, 900, 850) << QRect(300, 62, 900, 850 - 30 - 40);
    QTest::newRow("below the end: moved up") << QRect(100, 500, 600, 500) << QRect(100, 342, 600, 500);
    QTest::newRow("too wide and off the left") << QRect(-50, 100, 1500, 400) << QRect(8, 100, 1284, 400);
}

void TestPrint::windowFit()
{
    QFETCH(QRect, want);
    QFETCH(QRect, fitted);
    const QRect screen(0, 30, 1300, 820);
    QCOMPARE(fitWindow(want, screen), fitted);
    QVERIFY(screen.contains(fitted.marginsAdded(kWindowFrame)));
}

void TestPrint::previewDialog_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("projectFile");
    QTest::addColumn<QString>("samplingFile");
    QTest::addColumn<QString>("pdfFile"); // offered for the export
    QTest::newRow("print") << false << "Trendolyx Print Preview"
                           << "/p/cellar.gpx"
                           << ""
                           << "";
    QTest::newRow("pdf of a project") << true << "Trendolyx PDF Preview"
                                      << "/p/cellar.gpx"
                                      << "/s/CN_SA_01.LOG"
                                      << "/p/cellar.pdf";
    // Not saved yet: the sampling's name, in the project folder.
    QTest::newRow("pdf of an import") << true << "Trendolyx PDF Preview"
                                      << ""
                                      << "/s/keller.v2.csv"
                                      << "/projects/keller.v2.pdf";
}

void TestPrint::previewDialog()
{
    QFETCH(bool, pdf);
    QFETCH(QString, title);
    QFETCH(QString, projectFile);
    QFETCH(QString, samplingFile);
    QFETCH(QString, pdfFile);

    // The document inside a scroll-area-like parent, as the main window holds it.
    QWidget area;
    area.setGeometry(100, 50, 1200, 800);
    const QString projectDir = QStringLiteral("/projects");
    auto *doc = new TXChartClass(&area, &projectDir, nullptr, nullptr);
    doc->m_projectFile = projectFile;
    doc->m_samplingFile = samplingFile;
    doc->setParent(&area);
    doc->setGeometry(10, 20, 1100, 700);
    const ParameterBlock params = fixtureParameters();
    fillDocument(*doc, 600, &params);
    doc->setGeometry(10, 20, 1100, 700);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    const QPoint topLeft = doc->mapToGlobal(QPoint(0, 0));

    QString shownTitle;
    bool iconSet = false;
    QRect geometry;
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    int resolution = 0;
    QPrinter::ColorMode color = QPrinter::GrayScale;
    QPageSize::PageSizeId pageSize = QPageSize::Letter;
    QPrinter::PageOrder order = QPrinter::LastPageFirst;
    QPrinter::PrintRange range = QPrinter::Selection;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString outputFile;
    QStringList progressShown;
    bool found = false;
    // The preview draws its pages while it is being shown; look for it once it is up.
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(w);
            if (!preview || !preview->isVisible() || QApplication::activeModalWidget() != preview)
                continue;
            found = true;
            poll.stop();
            // The page is drawn by now; its progress window must be gone.
            for (QWidget *other : QApplication::topLevelWidgets())
                if (other->isVisible() && other->inherits("ProgressDialogClass"))
                    progressShown << other->windowTitle();
            shownTitle = preview->windowTitle();
            iconSet = !preview->windowIcon().isNull();
            geometry = preview->geometry();
            QPrinter *p = preview->printer();
            format = p->outputFormat();
            resolution = p->resolution();
            color = p->colorMode();
            pageSize = p->pageLayout().pageSize().id();
            order = p->pageOrder();
            range = p->printRange();
            orientation = p->pageLayout().orientation();
            outputFile = p->outputFileName();
            preview->reject();
        }
    });
    poll.start();
    // Started from a running event loop, as the menu action starts it.
    QEventLoop program;
    QTimer::singleShot(0, doc, [&] {
        if (pdf)
            doc->s_exportPDF();
        else
            doc->s_print();
        program.quit();
    });
    program.exec();

    QVERIFY(found);
    QCOMPARE(shownTitle, title);
    QVERIFY(iconSet);
    // Over the chart, but whole on the screen, its frame included.
    const QRect want(topLeft.x() + 128, topLeft.y(), 1200 - 256, 800);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(geometry, fitWindow(want, available));
    QVERIFY(available.contains(geometry.marginsAdded(kWindowFrame)));
    if (pdf)
        QCOMPARE(format, QPrinter::PdfFormat);
    QCOMPARE(resolution, 600);
    QCOMPARE(color, QPrinter::Color);
    QCOMPARE(pageSize, QPageSize::A4);
    QCOMPARE(order, QPrinter::FirstPageFirst);
    QCOMPARE(range, QPrinter::AllPages);
    QCOMPARE(orientation, QPageLayout::Landscape); // portrait would cut the table off
    QCOMPARE(outputFile, pdfFile);
    QCOMPARE(progressShown, QStringList {});
}

void TestPrint::grayScalePicture_data()
{
    QTest::addColumn<bool>("ours"); // the picture encoded by us, or by Qt's engine
    QTest::addColumn<bool>("gray");
    QTest::newRow("our picture, gray scale") << true << true;
    QTest::newRow("Qt's picture, gray scale") << false << true;
    QTest::newRow("our picture, colour") << true << false;
}

// A page printed in gray scale has no colour left, the chart picture included.
void TestPrint::grayScalePicture()
{
    QFETCH(bool, ours);
    QFETCH(bool, gray);
    const ParameterBlock params = fixtureParameters();
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    fillDocument(doc, 600, &params);
    doc.ownPdfImages = ours;
    const QString pdf = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
    QPrinter printer(QPrinter::HighResolution);
    TXChartClass::setupPrinter(&printer, true);
    printer.setColorMode(gray ? QPrinter::GrayScale : QPrinter::Color);
    printer.setOutputFileName(pdf);
    doc.s_printDocument(&printer);
    doc.ownPdfImages = true;
    const QImage page = rasterise(pdf, 50);
    QVERIFY(!page.isNull());
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            const int hi = qMax(qRed(p), qMax(qGreen(p), qBlue(p)));
            const int lo = qMin(qRed(p), qMin(qGreen(p), qBlue(p)));
            coloured += hi - lo > 24;
        }
    if (gray)
        QCOMPARE(coloured, 0);
    else
        QVERIFY(coloured > 500);
}

// A PDF file is not written through a link that another user placed in a
// sticky shared folder; the file it names stays as it is.
void TestPrint::pdfThroughPlantedLink()
{
    if (geteuid() != 0)
        QSKIP("a link of another user needs root to be made");
    TXChartClass doc(nullptr, nullptr, nullptr, nullptr);
    fillDocument(doc, 60, nullptr);
    const QString folder = m_dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(folder));
    const QString victim = m_dir.filePath(QStringLiteral("victim"));
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    const QString pdf = folder + QStringLiteral("/chart.pdf");
    QCOMPARE(symlink(QFile::encodeName(victim).constData(), QFile::encodeName(pdf).constData()), 0);
    QCOMPARE(lchown(QFile::encodeName(pdf).constData(), 65534, 65534), 0);
    QCOMPARE(chmod(QFile::encodeName(folder).constData(), 01777), 0);
    ScriptedDialogs dialogs;
    QPrinter printer(QPrinter::HighResolution);
    TXChartClass::setupPrinter(&printer, true);
    printer.setOutputFileName(pdf);
    doc.s_printDocument(&printer);
    QCOMPARE(dialogs.texts(),
        QStringList {
            QStringLiteral("\"%1\" is a link that another user has placed in a shared folder; it is "
                           "not followed. Please choose another name.")
                .arg(pdf) });
    QFile f(victim);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("precious"));
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
