// The chart picture of a PDF page, encoded by us. Qt's PDF engine converts an
// image twice and deflates it with zlib on one core, most of the time it takes
// to write the page. So the page is written with a placeholder of one pixel
// where each band of the picture goes, and the placeholders' objects in the
// written file are then replaced with the bands, deflated with libdeflate on
// every core. The bands are those a printer gets, so both pages look the same.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QVector>

// An image object's pixels: RGB bytes, row by row, as one zlib stream.
struct PdfImageStream {
    int width = 0;
    int height = 0;
    QByteArray data;
};

// An opaque Format_RGB32 image for the page's chart picture, in memory that the
// system may back with large pages; null when size is empty or larger than a
// QImage may be.
QImage pageImage(const QSize &size);

// Turns each pixel of an opaque Format_RGB32 image into its gray level.
void toGrayLevels(QImage &image);

// The bands an image of size goes onto a page in: a PDF engine keeps copies of
// each image it is given, so a band's copies are all it holds at a time. Each
// band reaches one row into the next, so that viewers which smooth image edges
// draw no seam between them.
QVector<QRect> pageImageBands(const QSize &size);

// The bands of image (Format_RGB32 or Format_RGB888), deflated on up to
// threads threads (0: one a processor core). Empty when the image is null.
QVector<PdfImageStream> encodePdfImages(const QImage &image, const QVector<QRect> &bands, int threads = 0);

// Replaces the image objects of one by one pixel in pdf (as Qt writes a file:
// one cross-reference table) with images, in the order of their object numbers,
// and writes the cross-reference table again. False, pdf unchanged, when the
// file is not laid out so or the number of such objects is not images.size().
bool replacePlaceholderImages(QByteArray &pdf, const QVector<PdfImageStream> &images);
