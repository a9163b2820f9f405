/*
 * Supplies the memory for the page picture, cuts it into bands, deflates them on several threads
 * and splices the results into a finished PDF. Order ties the steps together: encodePdfImages
 * returns its streams in the order of the bands, and replacePlaceholderImages hands them out by
 * rising object number, so the placeholders must be numbered in band order. The functions share no
 * state, and they report failure as a null image, an empty list or false.
 */
#include "pdfimages.h"

#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <limits>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

QImage pageImage(const QSize &size)
{
    // With both sides capped, the byte count below is at most 4 GiB, which a 64-bit size_t holds,
    // so the test against the int limit sees the true product.
    if (size.width() <= 0 || size.height() <= 0 || size.width() > 32768 || size.height() > 32768)
        return QImage();
    // Touching fresh memory a small page at a time cost more than drawing the
    // chart into it; large pages take a few hundred faults fewer per megabyte.
    const size_t kLarge = size_t(2) << 20;
    const size_t bytes = size_t(size.width()) * 4 * size_t(size.height());
    if (bytes > size_t(std::numeric_limits<int>::max())) // as large as a QImage may be
        return QImage();
    // aligned_alloc wants a size that is a multiple of the alignment. A page of 2480 by 3508
    // pixels needs 34799360 bytes and gets 17 large pages, 35651584 bytes.
    const size_t rounded = (bytes + kLarge - 1) / kLarge * kLarge;
    void *pixels = std::aligned_alloc(kLarge, rounded);
    if (!pixels)
        return QImage();
#ifdef Q_OS_LINUX
    madvise(pixels, rounded, MADV_HUGEPAGE);
#endif
    // The pixels are not initialised, so the caller has to paint all of them. QImage does not own
    // memory handed to it; the cleanup function frees it once the last image sharing it is gone.
    return QImage(
        static_cast<uchar *>(pixels), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32,
        [](void *data) { std::free(data); }, pixels);
}

void toGrayLevels(QImage &image)
{
    if (image.format() != QImage::Format_RGB32)
        return;
    for (int y = 0; y < image.height(); ++y) {
        auto *px = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // qGray weighs the channels 11, 16 and 5 out of 32, so pure red (255, 0, 0) becomes
            // 87.
            const int g = qGray(px[x]);
            px[x] = qRgb(g, g, g);
        }
    }
}

QVector<QRect> pageImageBands(const QSize &size)
{
    QVector<QRect> bands;
    if (size.width() <= 0 || size.height() <= 0)
        return bands;
    const int count = 16;
    // Rounded up, so there are at most 16 bands, sometimes fewer. A height of 100 gives 7 rows and
    // 15 bands starting at 0, 7 and so on to 98; each is 8 rows high with its overlap, but the
    // last has only the 2 rows that remain.
    const int rows = (size.height() + count - 1) / count;
    for (int y = 0; y < size.height(); y += rows)
        bands << QRect(0, y, size.width(), qMin(rows + 1, size.height() - y));
    return bands;
}

namespace
{

// libdeflate's default level: as small as zlib's default, in a third of the time.
const int kLevel = 6;

// rows and deflated are scratch buffers the caller passes again for each band, so that their
// memory can be reused.
bool encodeBand(const QImage &image, const QRect &band, libdeflate_compressor *compressor, QByteArray &rows,
    QByteArray &deflated, PdfImageStream &out)
{
    // Rows are packed without the padding QImage may put at the end of a scan line.
    const qsizetype rowBytes = qsizetype(band.width()) * 3;
    rows.resize(rowBytes * band.height());
    auto *d = reinterpret_cast<uchar *>(rows.data());
    for (int y = band.top(); y <= band.bottom(); ++y) {
        const uchar *line = image.constScanLine(y);
        if (image.format() == QImage::Format_RGB888) {
            std::memcpy(d, line + band.left() * 3, size_t(rowBytes));
            d += rowBytes;
        } else {
            const auto *px = reinterpret_cast<const QRgb *>(line) + band.left();
            for (int x = 0; x < band.width(); ++x) {
                *d++ = uchar(qRed(px[x]));
                *d++ = uchar(qGreen(px[x]));
                *d++ = uchar(qBlue(px[x]));
            }
        }
    }
    const size_t bound = libdeflate_zlib_compress_bound(compressor, size_t(rows.size()));
    deflated.resize(qsizetype(bound));
    const size_t written
        = libdeflate_zlib_compress(compressor, rows.constData(), size_t(rows.size()), deflated.data(), bound);
    if (written == 0)
        return false;
    // Copies just the bytes written, so the stream does not hold on to the larger worst-case
    // buffer.
    out.data = QByteArray(deflated.constData(), qsizetype(written));
    out.width = band.width();
    out.height = band.height();
    return true;
}

} // namespace

QVector<PdfImageStream> encodePdfImages(const QImage &image, const QVector<QRect> &bands, int threads)
{
    if (image.isNull() || (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_RGB888))
        return {};
    // encodeBand reads scan lines through raw pointers without bounds checks, so every band must
    // lie inside the image before a thread starts.
    for (const QRect &band : bands)
        if (band.isEmpty() || !image.rect().contains(band))
            return {};
    // Sized before the threads start: each one writes only the element of the band it took, so the
    // elements need no lock and the order of finishing does not matter.
    QVector<PdfImageStream> streams(bands.size());
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, int(bands.size()));

    // Each thread takes the next band until none is left, with a compressor and
    // a row buffer of its own.
    std::atomic<int> next(0);
    std::atomic<bool> failed(false);
    auto work = [&] {
        libdeflate_compressor *compressor = libdeflate_alloc_compressor(kLevel);
        if (!compressor) {
            failed = true;
            return;
        }
        QByteArray rows, deflated;
        // next++ hands each index to one thread only. After a failure the others finish the band
        // they are on and take no more.
        for (int i = next++; i < bands.size() && !failed; i = next++)
            if (!encodeBand(image, bands[i], compressor, rows, deflated, streams[i]))
                failed = true;
        libdeflate_free_compressor(compressor);
    };
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread does a share of the work itself.
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
    if (failed)
        return {};
    return streams;
}

namespace
{

struct XrefEntry {
    qint64 offset = 0;
    QByteArray generation; // five digits, kept as written
    bool used = false;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the decimal number at pos after any white space; advances pos.
bool readNumber(const QByteArray &text, int &pos, qint64 &value)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\r'))
        ++pos;
    const int start = pos;
    value = 0;
    // Stops at twelve digits, which the return below rejects, so value cannot overflow and at most
    // eleven digits are accepted.
    while (pos < text.size() && isDigit(text[pos]) && pos - start < 12)
        value = value * 10 + (text[pos++] - '0');
    return pos > start && pos - start < 12;
}

QByteArray imageObject(int number, const PdfImageStream &image)
{
    // Length counts the deflated bytes alone, not the line break put before endstream.
    QByteArray out = QByteArray::number(number) + " 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width "
        + QByteArray::number(image.width) + "\n/Height " + QByteArray::number(image.height)
        + "\n/BitsPerComponent 8\n/ColorSpace /DeviceRGB\n/Length " + QByteArray::number(image.data.size())
        + "\n/Filter /FlateDecode\n>>\nstream\n";
    out += image.data;
    out += "\nendstream\nendobj\n";
    return out;
}

} // namespace

bool replacePlaceholderImages(QByteArray &pdf, const QVector<PdfImageStream> &images)
{
    // The last cross-reference table and the trailer before it.
    const int startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return false;
    int pos = startxref + 9;
    qint64 xref = 0;
    if (!readNumber(pdf, pos, xref) || xref <= 0 || xref >= startxref
        || !pdf.mid(int(xref)).startsWith("xref"))
        return false;
    pos = int(xref) + 4;
    qint64 first = 0, count = 0;
    // Only a table whose first section starts at object 0 is accepted, since entry i is taken as
    // object i below. The cap on count keeps count * 20 within an int.
    if (!readNumber(pdf, pos, first) || first != 0 || !readNumber(pdf, pos, count) || count <= 0
        || count > 1000000)
        return false;
    while (pos < pdf.size() && (pdf[pos] == ' ' || pdf[pos] == '\r' || pdf[pos] == '\n'))
        ++pos;
    const int entriesEnd = pos + int(count) * 20;
    if (entriesEnd > startxref)
        return false;
    QVector<XrefEntry> entries(static_cast<int>(count));
    // An entry is 20 bytes: ten digits of offset, a space, five of generation, a space, n or f,
    // and a two-byte line end, as in "0000000017 00000 n" with a space and a newline after it.
    for (int i = 0; i < count; ++i) {
        const char *e = pdf.constData() + pos + i * 20;
        XrefEntry &entry = entries[i];
        for (int k = 0; k < 10; ++k) {
            if (!isDigit(e[k]))
                return false;
            entry.offset = entry.offset * 10 + (e[k] - '0');
        }
        for (int k = 11; k < 16; ++k)
            if (!isDigit(e[k]))
                return false;
        if (e[10] != ' ' || e[16] != ' ' || (e[17] != 'n' && e[17] != 'f') || e[19] != '\n')
            return false;
        entry.generation = QByteArray(e + 11, 5);
        entry.used = e[17] == 'n';
        if (entry.used && (entry.offset <= 0 || entry.offset >= xref))
            return false;
    }
    // Carried over as it is: objects keep their numbers and their count, so the trailer's
    // references still hold.
    const QByteArray trailer = pdf.mid(entriesEnd, startxref - entriesEnd);

    // Objects in the order of the file; each reaches to the next one, the last
    // one to the table.
    QVector<int> order;
    for (int i = 0; i < count; ++i)
        if (entries[i].used)
            order << i;
    std::sort(
        order.begin(), order.end(), [&](int a, int b) { return entries[a].offset < entries[b].offset; });
    if (order.isEmpty())
        return false;
    QVector<qint64> spanEnd(int(count), 0);
    for (int k = 0; k < order.size(); ++k) {
        spanEnd[order[k]] = k + 1 < order.size() ? entries[order[k + 1]].offset : xref;
        // Two entries with the same offset would leave one of them an empty span, so such a file
        // is refused.
        if (spanEnd[order[k]] <= entries[order[k]].offset)
            return false;
    }

    // The placeholders, by object number.
    static const QRegularExpression image(QStringLiteral("/Subtype\\s*/Image\\b"));
    // The word boundary keeps a width of 10 or 100 from passing as 1.
    static const QRegularExpression width(QStringLiteral("/Width\\s+1\\b"));
    static const QRegularExpression height(QStringLiteral("/Height\\s+1\\b"));
    QVector<int> replacement(int(count), -1);
    int found = 0;
    // Goes by object number, not by place in the file, and this decides which image each
    // placeholder gets.
    for (int i = 0; i < count; ++i) {
        if (!entries[i].used)
            continue;
        const QByteArray object = pdf.mid(int(entries[i].offset), int(spanEnd[i] - entries[i].offset));
        if (!object.startsWith(QByteArray::number(i) + ' '))
            continue;
        // Only the text before the stream is searched, so compressed bytes cannot pass for image
        // keys.
        const int stream = object.indexOf("stream");
        if (stream < 0)
            continue;
        const QString head = QString::fromLatin1(object.left(stream));
        if (head.contains(image) && head.contains(width) && head.contains(height)) {
            if (found >= images.size())
                return false;
            replacement[i] = found++;
        }
    }
    if (found != images.size())
        return false;

    QByteArray out;
    const qint64 firstObject = entries[order.first()].offset;
    out.reserve(int(firstObject));
    out += pdf.left(int(firstObject));
    QVector<qint64> newOffset(int(count), 0);
    for (int i : order) {
        // Taken before the object is appended. If a 120-byte placeholder at 500 grows to 5000
        // bytes, the object after it moves from 620 to 5500.
        newOffset[i] = out.size();
        if (replacement[i] >= 0)
            out += imageObject(i, images[replacement[i]]);
        else
            out += pdf.mid(int(entries[i].offset), int(spanEnd[i] - entries[i].offset));
    }
    const qint64 newXref = out.size();
    out += "xref\n0 " + QByteArray::number(count) + '\n';
    for (int i = 0; i < count; ++i) {
        // A used entry gets its new offset padded to ten digits, which keeps it 20 bytes long; a
        // free one is copied, as its first field is not a position in the file.
        if (entries[i].used)
            out += QByteArray::number(newOffset[i]).rightJustified(10, '0') + ' ' + entries[i].generation
                + " n \n";
        else
            out += pdf.mid(pos + i * 20, 20);
    }
    out += trailer;
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    // Assigned only here, after every check has passed, so each return of false above leaves the
    // caller's bytes as they were.
    pdf = out;
    return true;
}
