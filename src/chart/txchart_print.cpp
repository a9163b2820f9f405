// Printing and PDF export: one preview, one page drawer.
#include "core/parametertable.h"
#include "ui/progressdialogclass.h"
#include "txchartclass.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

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

    // Over the chart, 128 pixels in from either side of the area that holds it.
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const QSize area = parentWidget() ? parentWidget()->size() : size();
    preview.setGeometry(topLeft.x() + 128, topLeft.y(), area.width() - 256, area.height());
    preview.exec();
}

void TXChartClass::s_printDocument(QPrinter *printer)
{
    auto *progress
        = new ProgressDialogClass(dialogParent, tr("Rendering chart for printing..."), tr("Page Setup..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    progress->setProgress(32);
    progress->setDetailProgress(128);

    QPainter page(printer);
    page.save();
    const QRect pageRect = printer->pageLayout().paintRectPixels(printer->resolution());
    const int w = pageRect.width();
    const int h = pageRect.height();

    // The chart is laid out at half the page resolution, so its fonts and pens
    // come out at a readable size once it is scaled up onto the page.
    auto *printView = new QChartView();
    printView->resize(w / 2, h / 2);
    buildChart(printView, true);
    // The legend takes its statistics in the chart's next layout pass; the view
    // is never shown, so that pass is run here rather than left to chance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // The chart's raster, about 30 million pixels on an A4 page at 600 dpi, in
    // three bytes a pixel: the page is opaque, so an alpha byte would only cost
    // 30 MB more.
    QImage chartImage(w - 384, h - 384, QImage::Format_RGB888);
    // The chart does not cover every pixel of its view; without this the page
    // shows whatever the fresh image's memory held.
    chartImage.fill(Qt::white);
    auto *chartPainter = new QPainter(&chartImage);
    progress->setProgress(96);
    progress->setDetailProgress(128);

    const QSize viewSize = printView->size();
    printView->render(chartPainter, QRectF(chartImage.rect()),
        QRect(16, 12, viewSize.width() - 32, viewSize.height() - 24), Qt::IgnoreAspectRatio);
    chartPainter->end();

    // Without this hint the PDF engine stores the chart as a JPEG, blurring lines and text.
    page.setRenderHint(QPainter::LosslessImageRendering);
    drawInBands(&page, QPoint(192, 96), chartImage);
    progress->setProgress(192);
    progress->setDetailProgress(128);

    if (setup.dryMateData != 0)
        drawParameterTable(&page, h);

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
    printView->deleteLater();
    delete chartPainter;

    // The print build took the state band's outline members for the print chart,
    // which goes with the print view; the screen chart gets its own again.
    buildChart(this, false);
}

void TXChartClass::drawInBands(QPainter *page, const QPoint &at, const QImage &image)
{
    // The PDF engine keeps an RGB copy and an alpha mask of every image it is
    // given next to the image itself; handed over in bands, those copies are a
    // band's size, not the page's. Each band reaches one row into the next, so
    // viewers that smooth image edges draw no seam between them. The copies own
    // their pixels: a print preview keeps the images it was given.
    const int bands = 16;
    const int rows = (image.height() + bands - 1) / bands;
    for (int y = 0; y < image.height(); y += rows) {
        const int height = qMin(rows + 1, image.height() - y);
        page->drawImage(at + QPoint(0, y), image.copy(0, y, image.width(), height));
    }
}

void TXChartClass::drawParameterTable(QPainter *painter, int pageHeight)
{
    QFont font = painter->font();
    font.setPointSize(8);
    font.setWeight(16);
    painter->setFont(font);
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    for (const ParameterTableItem &item : parameterTable(*parameters, pageHeight - 1)) {
        painter->drawText(item.labelPos, tr(item.label));
        painter->drawText(item.valuePos, item.value);
    }
}
