// Printing and PDF export: one preview, one page drawer.
#include "chartcursors.h"
#include "core/legendstats.h"
#include "core/pagelayout.h"
#include "core/parametertable.h"
#include "core/pdfimages.h"
#include "core/safefile.h"
#include "txchartclass.h"
#include "ui/dialogseam.h"
#include "ui/progressdialogclass.h"
#include "ui/windowfit.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <cmath>
#include <memory>

namespace
{

// The preview's print dialog takes the PDF's name as typed; a name without an
// extension gets ".pdf", as in the program's other save dialogs. The dialog is
// made only when the user prints, so it is caught as it appears.
class PdfSuffix : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished) {
            auto *dialog = qobject_cast<QPrintDialog *>(static_cast<QChildEvent *>(event)->child());
            if (dialog && !dialog->property("txPdfSuffix").toBool()) {
                dialog->setProperty("txPdfSuffix", true);
                connect(
                    dialog, QOverload<QPrinter *>::of(&QPrintDialog::accepted), this, [](QPrinter *printer) {
                        const QString name = printer->outputFileName();
                        if (printer->outputFormat() == QPrinter::PdfFormat && !name.isEmpty()
                            && QFileInfo(name).suffix().isEmpty())
                            printer->setOutputFileName(name + QStringLiteral(".pdf"));
                    });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TXChartClass::s_print()
{
    runPrintPreview(false);
}

void TXChartClass::s_exportPDF()
{
    runPrintPreview(true);
}

void TXChartClass::setupPrinter(QPrinter *printer, bool pdf)
{
    printer->setOutputFormat(pdf ? QPrinter::PdfFormat : QPrinter::NativeFormat);
    printer->setResolution(600);
    printer->setPageOrder(QPrinter::FirstPageFirst);
    printer->setColorMode(QPrinter::Color);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPrintRange(QPrinter::AllPages);
    // The page is laid out for landscape: in portrait the parameter table loses
    // its last columns and the chart is squeezed. The preview can still switch.
    printer->setPageOrientation(QPageLayout::Landscape);
}

QString TXChartClass::pdfFileName() const
{
    // The project's name, or for an import not yet saved the sampling's, with
    // ".pdf", in the project folder (the sampling's folder when there is none).
    const QFileInfo source(m_projectFile.isEmpty() ? m_samplingFile : m_projectFile);
    if (source.fileName().isEmpty())
        return QString();
    const QString folder = !m_projectFile.isEmpty() || m_projectDir.isEmpty() ? source.path() : m_projectDir;
    return QDir(folder).filePath(source.completeBaseName() + QStringLiteral(".pdf"));
}

void TXChartClass::runPrintPreview(bool pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(&printer, pdf);

    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &TXChartClass::s_printDocument);
    PdfSuffix pdfSuffix;
    if (pdf)
        preview.installEventFilter(&pdfSuffix);
    if (pdf) {
        // Offered by the preview's print dialog instead of its fixed "print.pdf".
        printer.setOutputFileName(pdfFileName());
        preview.setWindowTitle(tr("Trendolyx PDF Preview"));
        preview.setWindowIcon(QIcon(QStringLiteral(":/new/prefix1/resources/exportpdf.png")));
    } else {
        preview.setWindowTitle(tr("Trendolyx Print Preview"));
        preview.setWindowIcon(QIcon(QStringLiteral(":/new/prefix1/resources/print.png")));
    }
    // The daily table's pages follow the chart when this is on.
    if (auto *bar = preview.findChild<QToolBar *>()) {
        QAction *daily = bar->addAction(tr("Daily Table"));
        daily->setObjectName(QStringLiteral("actionPrintDaily"));
        daily->setCheckable(true);
        daily->setChecked(printDaily);
        daily->setToolTip(tr("Add the pages of the daily statistics after the chart"));
        connect(daily, &QAction::toggled, &preview, [this, &preview](bool on) {
            printDaily = on;
            if (auto *pages = preview.findChild<QPrintPreviewWidget *>())
                pages->updatePreview();
        });
    }

    // Over the chart, 128 pixels in from either side of the area that holds it,
    // and whole on the screen it opens on: the area may reach below its end.
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const QSize area = parentWidget() ? parentWidget()->size() : size();
    const QRect want(topLeft.x() + 128, topLeft.y(), area.width() - 256, area.height());
    QScreen *screen = QGuiApplication::screenAt(want.center());
    if (!screen)
        screen = this->screen();
    preview.setGeometry(screen ? fitWindow(want, screen->availableGeometry()) : want);
    preview.exec();
}

namespace
{

// The state band's colours, as the chart draws them.
const QRgb kRunningKey = 0xFFE0FFE0;
const QRgb kStoppedKey = 0xFFFFE0E0;

// A colour swatch and a text in box, as the screen legend draws an entry.
void drawEntry(QPainter *page, const QRectF &box, const QColor &color, const QString &text, bool framed)
{
    const qreal h = box.height();
    const qreal swatch = std::round(h * 0.7);
    const QRectF square(box.left(), box.top() + (h - swatch) / 2, swatch, swatch);
    page->fillRect(square, color);
    if (framed) {
        // The band's colours are pale: a thin frame shows the swatch on white.
        page->setPen(QPen(Qt::gray, 0));
        page->drawRect(square);
    }
    page->setPen(Qt::black);
    page->drawText(QRectF(box.left() + swatch + std::round(h * 0.4), box.top(), box.width(), h),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}

// Puts the chart's bands into the PDF file at path in place of its placeholders.
bool replaceChartImages(const QString &path, const QVector<PdfImageStream> &images)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray pdf = file.readAll();
    file.close();
    if (!replacePlaceholderImages(pdf, images))
        return false;
    SafeFile::Replace replace(SafeFile::resolvedTarget(path));
    return replace.open() && replace.device().write(pdf) == pdf.size() && replace.commit();
}

QSizeF entrySize(const QFontMetricsF &metrics, const QString &text)
{
    const qreal h = std::ceil(metrics.height());
    return QSizeF(
        std::round(h * 0.7) + std::round(h * 0.4) + std::ceil(metrics.horizontalAdvance(text)) + 1, h);
}

} // namespace

QString TXChartClass::pagePeriod() const
{
    const QString format = QStringLiteral("dd.MM.yyyy hh:mm");
    return QDateTime::fromMSecsSinceEpoch(setup.viewBegin).toString(format) + QStringLiteral(" \u2013 ")
        + QDateTime::fromMSecsSinceEpoch(setup.viewEnd).toString(format);
}

QString TXChartClass::pageTitle() const
{
    const QString title = fieldText(setup.title, sizeof setup.title);
    const QString file = QFileInfo(m_projectFile.isEmpty() ? m_samplingFile : m_projectFile).fileName();
    return (title.isEmpty() ? file : title) + QStringLiteral(", ") + pagePeriod();
}

void TXChartClass::s_printDocument(QPrinter *printer)
{
    // A PDF file is not written through a link that another user may have planted.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        const QString refused = SafeFile::refusedLinkReason(printer->outputFileName());
        if (!refused.isEmpty()) {
            DialogSeam::critical(dialogParent, tr("Trendolyx Error"), refused);
            return;
        }
    }
    auto *progress
        = new ProgressDialogClass(dialogParent, tr("Rendering chart for printing..."), tr("Page Setup..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    progress->setProgress(32);
    progress->setDetailProgress(128);

    // The PDF's title, which viewers show instead of the file name; set before
    // the page is begun, which writes it.
    printer->setDocName(pageTitle());
    printer->setCreator(QStringLiteral("Trendolyx"));
    QPainter page(printer);
    page.save();
    // Where the page goes decides how the chart picture gets onto it: a preview
    // keeps it whole, a PDF file gets it encoded by us, a printer through Qt.
    const QPaintEngine::Type engine = page.paintEngine() ? page.paintEngine()->type() : QPaintEngine::User;
    const bool preview = engine == QPaintEngine::Picture;
    // The file is read back once written: a FIFO or a device is left to Qt.
    const QString pdfFile = ownPdfImages && engine == QPaintEngine::Pdf
            && printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()
            && SafeFile::notRegularFileReason(printer->outputFileName()).isEmpty()
        ? printer->outputFileName()
        : QString();
    QVector<PdfImageStream> pdfImages;
    const QRect pageRect = printer->pageLayout().paintRectPixels(printer->resolution());

    // What the page shows besides the chart, measured in the printer's fonts.
    QFont headerFont = page.font();
    headerFont.setPointSize(9);
    QFont titleFont = headerFont;
    titleFont.setBold(true);
    QFont textFont = page.font();
    textFont.setPointSize(8);
    QFont tableFont = textFont;
    tableFont.setWeight(16);
    const QFontMetricsF header(headerFont, printer), titleMetrics(titleFont, printer),
        text(textFont, printer), table(tableFont, printer);

    const QString title = fieldText(setup.title, sizeof setup.title);
    const QString period = pagePeriod();
    const QString file = QFileInfo(m_projectFile.isEmpty() ? m_samplingFile : m_projectFile).fileName();
    PageParts parts;
    parts.page = pageRect.size();
    parts.lineHeight = std::ceil(qMax(header.height(), titleMetrics.height()));
    parts.titleWidth = std::ceil(titleMetrics.horizontalAdvance(title));
    parts.periodWidth = std::ceil(header.horizontalAdvance(period)) + 1;
    parts.fileWidth = std::ceil(header.horizontalAdvance(file)) + 1;

    // The legend goes on the page as text, above the chart when the chart has it
    // at the top, else below it; the chart itself is printed without one.
    QStringList names;
    QVector<QColor> colors;
    if (setup.legendPos >= 1 && setup.legendPos <= 4) {
        names = legendNames(*this, setup.viewBegin, setup.viewEnd, &legendCache);
        for (int i = 0; i < qBound(0, setup.lineCount, kLineCount); ++i)
            if (setup.lineFlags[i] & kLineShown)
                colors << QColor(QRgb(setup.lineColor[i]));
        for (const QString &name : names)
            parts.legend << entrySize(text, name);
        parts.legendAbove = setup.legendPos == 1;
    }
    const bool band = setup.flags & kFlagDryMate;
    const QString running = tr("Ventilation running"), stopped = tr("Ventilation stopped");
    if (band)
        parts.key = { entrySize(text, running), entrySize(text, stopped) };
    QVector<ParameterTableItem> items;
    QStringList labels;
    if (setup.dryMateData != 0) {
        items = parameterTable(*parameters);
        parts.items = items.size();
        for (const ParameterTableItem &item : items) {
            labels << tr(item.label);
            parts.labelWidth = qMax(parts.labelWidth, std::ceil(table.horizontalAdvance(labels.last())) + 1);
            parts.valueWidth = qMax(parts.valueWidth, std::ceil(table.horizontalAdvance(item.value)) + 1);
        }
        parts.rowHeight = std::ceil(table.height() * 1.25);
    }
    const ExcursionReport limitsReport = excursionReport(setup.viewBegin, setup.viewEnd);
    const QVector<QStringList> limitRows = limitsSection(limitsReport);
    const qreal limitRowHeight = std::ceil(text.height() * 1.25);
    parts.limitRows = limitRows.size();
    parts.limitRowHeight = limitRowHeight;
    // The cursor table goes under the chart, where it hides none of its lines.
    std::unique_ptr<CursorTableBlock> cursorBlock;
    if (m_cursors.any()) {
        cursorBlock.reset(new CursorTableBlock(cursorTableRows(), textFont, printer));
        parts.cursorTable = cursorBlock->size();
    }
    const PagePlan plan = planPage(parts);

    // The chart is laid out at half the page resolution, so its fonts and pens
    // come out at a readable size once it is scaled up onto the page; 16 pixels
    // left and right and 12 at the top and bottom of the view are left out.
    const QSize chartSize = plan.chart.size().toSize();
    if (chartSize.width() > 0 && chartSize.height() > 0) {
        auto *printView = new QChartView();
        printView->resize(chartSize.width() / 2 + 32, chartSize.height() / 2 + 24);
        buildChart(printView, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Once more: the value axes take their room from the first layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        // The raster engine's own format: neither drawing the chart nor handing
        // the picture to a preview converts it.
        QImage chartImage = pageImage(chartSize);
        // The chart does not cover every pixel of its view.
        chartImage.fill(Qt::white);
        auto *chartPainter = new QPainter(&chartImage);
        progress->setProgress(96);
        progress->setDetailProgress(128);
        const QSize viewSize = printView->size();
        printView->render(chartPainter, QRectF(chartImage.rect()),
            QRect(16, 12, viewSize.width() - 32, viewSize.height() - 24), Qt::IgnoreAspectRatio);
        chartPainter->end();
        delete chartPainter;
        printView->deleteLater();
        // Qt turns what it draws itself gray for a print in gray scale; the picture is ours.
        if (printer->colorMode() == QPrinter::GrayScale)
            toGrayLevels(chartImage);

        // Without this hint the PDF engine stores the chart as a JPEG, blurring lines and text.
        page.setRenderHint(QPainter::LosslessImageRendering);
        const QPoint at = plan.chart.topLeft().toPoint();
        if (!pdfFile.isEmpty())
            pdfImages = encodePdfImages(chartImage, pageImageBands(chartImage.size()));
        if (preview) {
            // The pixmap takes the pixels over without a copy.
            page.drawPixmap(at, QPixmap::fromImage(std::move(chartImage)));
        } else if (!pdfImages.isEmpty()) {
            // One placeholder a band, each an image of its own, replaced in the written file.
            for (const QRect &band : pageImageBands(chartImage.size())) {
                QImage placeholder(1, 1, QImage::Format_RGB32);
                placeholder.fill(Qt::white);
                page.drawImage(QRect(at + band.topLeft(), band.size()), placeholder);
            }
        } else {
            drawInBands(&page, at, chartImage);
        }
    }
    progress->setProgress(192);
    progress->setDetailProgress(128);

    page.setFont(titleFont);
    page.setPen(Qt::black);
    const int line = Qt::AlignVCenter | Qt::TextSingleLine;
    // Only a title wider than the page is shortened.
    page.drawText(
        plan.title, Qt::AlignLeft | line, titleMetrics.elidedText(title, Qt::ElideRight, plan.title.width()));
    page.setFont(headerFont);
    page.drawText(plan.period, Qt::AlignLeft | line | Qt::TextDontClip, period);
    page.drawText(plan.file, Qt::AlignLeft | line | Qt::TextDontClip, file);

    page.setFont(textFont);
    for (int i = 0; i < plan.legendEntries.size() && i < names.size() && i < colors.size(); ++i)
        drawEntry(&page, plan.legendEntries[i], colors[i], names[i], false);
    if (plan.keyEntries.size() == 2) {
        drawEntry(&page, plan.keyEntries[0], QColor(kRunningKey), running, true);
        drawEntry(&page, plan.keyEntries[1], QColor(kStoppedKey), stopped, true);
    }
    if (cursorBlock && !plan.cursorTable.isEmpty())
        cursorBlock->paint(&page, plan.cursorTable.topLeft());
    page.setFont(tableFont);
    for (int i = 0; i < items.size() && i < plan.labels.size(); ++i) {
        page.drawText(plan.labels[i], Qt::AlignLeft | line | Qt::TextDontClip, labels[i]);
        page.drawText(plan.values[i], Qt::AlignLeft | line | Qt::TextDontClip, items[i].value);
    }
    printLimits(page, printer, plan.limits, limitRows, limitsReport, textFont, titleFont, limitRowHeight);

    if (printDaily)
        printDailyPages(page, printer, parts);

    page.restore();
    page.end();
    progress->setProgress(255);
    progress->setDetailProgress(255);
    // The first page is drawn while the preview opens, outside any event loop
    // that would carry out the deletion; hidden now, the window cannot stay
    // under the preview until it closes.
    progress->hide();
    progress->deleteLater();
    QApplication::restoreOverrideCursor();

    // The print build took the state band's outline members for the print chart,
    // which goes with the print view; the screen chart gets its own again.
    buildChart(this, false);

    if (!pdfImages.isEmpty() && !replaceChartImages(pdfFile, pdfImages)) {
        // Written again as Qt writes it, so that no file keeps the placeholders.
        ownPdfImages = false;
        s_printDocument(printer);
        ownPdfImages = true;
    }
}

void TXChartClass::drawInBands(QPainter *page, const QPoint &at, const QImage &image)
{
    // The PDF engine keeps an RGB copy and an alpha mask of every image it is
    // given next to the image itself; handed over in bands, those copies are a
    // band's size, not the page's. The copies own their pixels: the engine may
    // keep the images it was given.
    for (const QRect &band : pageImageBands(image.size()))
        page->drawImage(at + band.topLeft(), image.copy(band));
}
