#include "projectfile.h"

#include "deflatejoin.h"
#include "model/workers.h"
#include "safefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <mutex>
#include <vector>
#include <zlib.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TX_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef TX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(at, bytes) ((void)(at), (void)(bytes))
#define ASAN_UNPOISON_MEMORY_REGION(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace ProjectFile
{

const char kHeaderV14[] = "Trendolyx Project - (C)2016 Vestrik GmbH V1.4.000RS";
const char kHeaderV13[] = "Trendolyx Project - (C)2016 Vestrik GmbH V1.3.000RS";
static_assert(sizeof kHeaderV14 == kHeaderLength + 1 && sizeof kHeaderV13 == kHeaderLength + 1,
    "header texts are 51 bytes");

static const char *const kErrorTitle = QT_TRANSLATE_NOOP("TXChartClass", "Trendolyx Error");
static const char *const kReadError = QT_TRANSLATE_NOOP("TXChartClass", "Error reading file!");
static const char *const kWriteError = QT_TRANSLATE_NOOP("TXChartClass", "Error while writing file!");
static const char *const kNoProject = QT_TRANSLATE_NOOP("TXChartClass", "File is no Trendolyx project!");
static const char *const kBadProject = QT_TRANSLATE_NOOP("TXChartClass", "Error in Trendolyx project!");

static QString tx(const char *text)
{
    return QCoreApplication::translate("TXChartClass", text);
}
static TaskResult critical(const char *text)
{
    return TaskResult::critical(tx(text), tx(kErrorTitle));
}
static TaskResult warning(const char *text)
{
    return TaskResult::warning(tx(text), tx(kErrorTitle));
}

// libdeflate at this level stays within 3 % of the size of zlib's level 9,
// which takes close to a minute for a full project; the pieces spread it over
// the cores.
static constexpr int kCompressionLevel = 4;
// The smallest piece the writer cuts on its own.
static constexpr size_t kPieceBytes = size_t(2) << 20;
// Blocks below this size go into pieces together with their neighbours.
static constexpr size_t kSmallBlockBytes = 64 * 1024;
// No deflate stream inflates more than 1032-fold (2 bits per 258-byte match).
static constexpr quint64 kMaxInflateRatio = 1032;

static constexpr quint32 kRecordBytes = sizeof(ChartSetup);
static constexpr quint32 kLineBytes = sizeof(LineData);
static constexpr quint32 kStateBytes = sizeof(StateLog);
static constexpr quint32 kParameterBytes = sizeof(ParameterBlock);

qint64 innerSize(int lineCount, bool dryMate)
{
    qint64 n = 4 + kRecordBytes + qint64(lineCount) * (4 + kLineBytes);
    if (dryMate)
        n += 4 + kStateBytes + 4 + kParameterBytes;
    return n;
}

static const qint64 kMaxInnerSize = innerSize(kLineCount, true);

QString backupName(const QString &path)
{
    QString name = path;
    name.replace(QStringLiteral(".gpx"), QStringLiteral(".bak"), Qt::CaseInsensitive);
    return name;
}

// --- large buffers

// Fresh memory costs a page fault per 4 KiB on first touch; for the 64 MiB of a
// full project these faults cost more than the compression itself. On Linux
// large buffers ask for 2 MiB pages instead (a hint; nothing depends on it).
#ifdef Q_OS_LINUX
static constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
static void adviseHugePages(void *buffer, size_t bytes)
{
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(buffer) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + bytes) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}
#else
static void adviseHugePages(void *, size_t) { }
#endif

// Maps every page of a buffer about to be written whole in one call: where no
// large pages are to be had, a page fault for every 4 KiB costs more than the
// kernel filling in the page tables in one go. A hint; older kernels refuse it.
static void populate(void *at, size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = reinterpret_cast<uintptr_t>(at) & ~(page - 1);
    madvise(reinterpret_cast<void *>(begin), reinterpret_cast<uintptr_t>(at) + bytes - begin,
        MADV_POPULATE_WRITE);
#else
    Q_UNUSED(at);
    Q_UNUSED(bytes);
#endif
}

struct FreeBuffer {
    void operator()(char *p) const { std::free(p); }
};
using Buffer = std::unique_ptr<char, FreeBuffer>;

static Buffer allocateBuffer(size_t bytes)
{
#ifdef Q_OS_LINUX
    if (bytes < kHugePage)
        return Buffer(static_cast<char *>(std::malloc(bytes)));
    const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    Buffer buffer(static_cast<char *>(std::aligned_alloc(kHugePage, rounded)));
    // Only the 2 MiB pages the buffer fills: a huge page for its last few bytes
    // would clear 2 MiB to use a few KiB.
    if (buffer)
        adviseHugePages(buffer.get(), bytes);
    return buffer;
#else
    return Buffer(static_cast<char *>(std::malloc(bytes)));
#endif
}

ReadBuffers::~ReadBuffers()
{
    releaseBlock();
    std::free(m_inner.data);
    std::free(m_scratch.data);
}

ChartData *ReadBuffers::spare()
{
    if (!m_spare) {
        try {
            m_spare = std::make_unique<ChartData>();
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
    }
    return m_spare.get();
}

void ReadBuffers::releaseBlock()
{
    std::free(m_block.data);
    m_block = Area();
}

char *ReadBuffers::take(Area &area, size_t bytes)
{
    if (area.data && area.size >= bytes) {
        // What lies beyond this read's bytes stays out of bounds for the
        // address sanitizer, as it would in a buffer of exactly this size.
        if (bytes > area.used)
            ASAN_UNPOISON_MEMORY_REGION(area.data + area.used, bytes - area.used);
        else
            ASAN_POISON_MEMORY_REGION(area.data + bytes, area.used - bytes);
        area.used = bytes;
        return area.data;
    }
    std::free(area.data);
    area.data = allocateBuffer(bytes).release();
    area.size = area.used = area.data ? bytes : 0;
    return area.data;
}

// --- reading

static bool readUInt32(QIODevice &dev, quint32 &value)
{
    uchar b[4];
    if (dev.read(reinterpret_cast<char *>(b), 4) != 4)
        return false;
    value = qFromBigEndian<quint32>(b);
    return true;
}

// The next byte-array block of the inner stream, which must hold exactly `size`
// bytes; null when it is shorter, longer, null or cut off.
struct BlockCursor {
    const char *pos;
    qint64 left;

    const char *take(quint32 size)
    {
        if (left < 4)
            return nullptr;
        const quint32 n = qFromBigEndian<quint32>(pos);
        if (n != size || left - 4 < qint64(n))
            return nullptr;
        const char *block = pos + 4;
        pos += 4 + qint64(n);
        left -= 4 + qint64(n);
        return block;
    }
};

// Before V1.4 the state codes above 9 were numbered one lower.
TX_NO_COVERAGE static void renumberV13States(StateLog &log)
{
    for (int8_t &code : log.code)
        if (code > 9)
            code = int8_t(uint8_t(code) + 1);
}

static bool countInRange(int32_t count)
{
    return count >= 0 && count <= kMaxSamples;
}

// --- reading piece by piece

// What the reader does once everything is in: the stored window is not
// restored, a project opens showing its whole chosen range.
static void finishRead(ChartData &data)
{
    data.setup.viewBegin = data.setup.rangeBegin;
    data.setup.viewEnd = data.setup.rangeEnd;
    data.setup.rangeSamples = countRangeSamples(data.setup, *data.lineData[0]);
}

namespace
{

    // Where the inner stream's bytes go, in order: the block lengths and the
    // record into fields of the reader, the buffers into the spare document.
    // Known up to the record at first; the rest once the record is in.
    class Sink
    {
    public:
        void add(void *at, size_t bytes)
        {
            m_part[m_count++] = { static_cast<char *>(at), bytes };
            m_end += bytes;
        }
        quint64 position() const { return m_position; }
        quint64 end() const { return m_end; }
        // The rest of the current part; null at the end of the known parts.
        char *room(size_t &bytes)
        {
            skipFull();
            if (m_at == m_count) {
                bytes = 0;
                return nullptr;
            }
            bytes = m_part[m_at].bytes - m_offset;
            return m_part[m_at].at + m_offset;
        }
        // n bytes were written into room().
        void advance(size_t n)
        {
            m_offset += n;
            m_position += n;
        }
        // Copies what fits of p[0, n) into the known parts; the bytes taken.
        size_t write(const char *p, size_t n)
        {
            size_t done = 0;
            while (done < n) {
                size_t bytes = 0;
                char *to = room(bytes);
                if (!to)
                    break;
                const size_t k = qMin(bytes, n - done);
                std::memcpy(to, p + done, k);
                advance(k);
                done += k;
            }
            return done;
        }

    private:
        void skipFull()
        {
            while (m_at < m_count && m_offset == m_part[m_at].bytes) {
                ++m_at;
                m_offset = 0;
            }
        }

        struct Part {
            char *at;
            size_t bytes;
        };
        Part m_part[2 * (kLineCount + 3)] = {};
        int m_count = 0;
        int m_at = 0;
        size_t m_offset = 0;
        quint64 m_position = 0;
        quint64 m_end = 0;
    };

    struct DecompressorDeleter {
        void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
    };

} // namespace

// Pieces of this output size or less are inflated into scratch memory and
// copied to where they belong; larger ones go straight into their buffer.
static constexpr size_t kScratchBytes = size_t(256) << 10;
// Byte patterns that look like the end of a piece but are not (inside stored
// data, or a piece referring back into the one before) cost one more attempt
// each; past these many the stream is read whole instead.
static constexpr int kMaxFalseEnds = 8;
static constexpr int kMaxFalseEndsTotal = 64;

// The first 00 00 ff ff in [from, to), the length and its complement of an
// empty stored block; null when there is none. Sixteen places at a time where
// the processor can: the search passes over every compressed byte.
static const uchar *findPieceEnd(const uchar *from, const uchar *to)
{
    if (to - from < 4)
        return nullptr;
    const uchar *p = from;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(char(0xff));
    for (; to - p >= 16 + 3; p += 16) {
        const auto at = [p](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k)); };
        const __m128i hit
            = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(at(0), zero), _mm_cmpeq_epi8(at(1), zero)),
                _mm_and_si128(_mm_cmpeq_epi8(at(2), ones), _mm_cmpeq_epi8(at(3), ones)));
        if (const int mask = _mm_movemask_epi8(hit))
            return p + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; to - p >= 4; ++p)
        if (p[0] == 0 && p[1] == 0 && p[2] == 0xff && p[3] == 0xff)
            return p;
    return nullptr;
}

// The zlib header, checked as libdeflate checks it, and room for the checksum.
static bool zlibHeaderOk(const uchar *stream, size_t bytes)
{
    if (bytes < 2 + 4)
        return false;
    const unsigned header = unsigned(stream[0]) << 8 | stream[1];
    return header % 31 == 0 && (header >> 8 & 0xf) == 8 && header >> 12 <= 7 && (header & 0x20) == 0;
}

// An empty stored block marked final.
static const uchar kFinal[5] = { 1, 0, 0, 0xff, 0xff };

// Inflates the piece stream[at, end) into out: a piece that ends with an
// empty stored block (its 00 00 ff ff last) or, when whole, the rest of the
// stream up to its final block. libdeflate inflates whole streams only, so
// a final empty block is put after the piece for the time of the call; the
// piece must then be used up to that block exactly. out receives outBytes;
// usedIn tells where a whole piece ended.
static libdeflate_result inflatePiece(libdeflate_decompressor *inflater, uchar *stream, size_t at, size_t end,
    bool whole, char *out, size_t room, size_t &outBytes, size_t &usedIn)
{
    uchar saved[sizeof kFinal];
    if (!whole) {
        std::memcpy(saved, stream + end, sizeof kFinal);
        std::memcpy(stream + end, kFinal, sizeof kFinal);
    }
    const size_t inBytes = end - at + (whole ? 0 : sizeof kFinal);
    usedIn = 0;
    outBytes = 0;
    libdeflate_result r
        = libdeflate_deflate_decompress_ex(inflater, stream + at, inBytes, out, room, &usedIn, &outBytes);
    if (!whole) {
        std::memcpy(stream + end, saved, sizeof kFinal);
        if (r == LIBDEFLATE_SUCCESS && usedIn != inBytes)
            r = LIBDEFLATE_BAD_DATA;
    }
    return r;
}

// Checks what was inflated into spare as a whole read checks it (the block
// lengths, the counts) and, when all is well, puts the spare buffers in place
// of data's.
static bool takeSpare(const ChartSetup &setup, const uchar (&lengths)[kLineCount + 3][4], ChartData &spare,
    ChartData &data, int fileVersion)
{
    const auto lengthIs = [&](int k, quint32 size) { return qFromBigEndian<quint32>(lengths[k]) == size; };
    if (!lengthIs(0, kRecordBytes))
        return false;
    for (int i = 0; i < setup.lineCount; ++i)
        if (!lengthIs(1 + i, kLineBytes) || !countInRange(spare.lineData[i]->count))
            return false;
    const bool dryMate = setup.dryMateData != 0;
    if (dryMate
        && (!lengthIs(kLineCount + 1, kStateBytes) || !countInRange(spare.stateLog->count)
            || !lengthIs(kLineCount + 2, kParameterBytes)))
        return false;

    data.setup = setup;
    for (int i = 0; i < kLineCount; ++i) {
        if (i < setup.lineCount)
            std::swap(data.lineData[i], spare.lineData[i]);
        else if (data.lineData[i]->count != 0)
            std::memset(data.lineData[i], 0, kLineBytes); // as a whole read empties them
    }
    if (dryMate) {
        if (fileVersion == 13)
            renumberV13States(*spare.stateLog);
        std::swap(data.stateLog, spare.stateLog);
        std::swap(data.parameters, spare.parameters);
        data.setup.flags |= kFlagDryMate;
    }
    finishRead(data);
    return true;
}

// Reads the zlib stream stream[0, bytes) of a project, which must inflate to
// innerLength bytes, straight into the buffers of a spare document and, when
// it is a whole and valid project, puts them in place of data's. A stream
// that is not made of pieces, or anything this does not settle, returns false
// with data untouched; the caller then reads the stream whole, which also
// finds the right message for a damaged file.
//
// A piece is a run of deflate blocks that starts on a byte boundary, refers
// back into nothing before it and ends with an empty stored block (00 00 ff
// ff), as a full flush or a parallel compressor leaves it. Stored blocks are
// copied here. The Adler-32 of all bytes is checked at the end, as a whole
// read does.
static bool readPieces(
    uchar *stream, size_t bytes, quint32 innerLength, int fileVersion, ChartData &data, ReadBuffers &use)
{
    if (!zlibHeaderOk(stream, bytes))
        return false;
    const size_t deflateEnd = bytes - 4; // the Adler-32 follows the deflate stream

    ChartData *spare = use.spare();
    char *scratch = use.scratch(kScratchBytes);
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(
        libdeflate_alloc_decompressor());
    if (!spare || !scratch || !inflater)
        return false;

    uchar lengths[kLineCount + 3][4];
    ChartSetup setup;
    Sink sink;
    sink.add(lengths[0], 4);
    sink.add(&setup, sizeof setup);
    bool laidOut = false;
    // Once the record is in, the rest of the stream has its places.
    const auto layOut = [&] {
        if (laidOut || setup.lineCount < 0 || setup.lineCount > kLineCount
            || innerLength != innerSize(setup.lineCount, setup.dryMateData != 0))
            return false;
        for (int i = 0; i < setup.lineCount; ++i) {
            sink.add(lengths[1 + i], 4);
            sink.add(spare->lineData[i], kLineBytes);
            populate(spare->lineData[i], kLineBytes);
        }
        if (setup.dryMateData != 0) {
            sink.add(lengths[kLineCount + 1], 4);
            sink.add(spare->stateLog, kStateBytes);
            populate(spare->stateLog, kStateBytes);
            sink.add(lengths[kLineCount + 2], 4);
            sink.add(spare->parameters, kParameterBytes);
        }
        laidOut = true;
        return true;
    };
    uint32_t adler = 1;
    // Copies inflated bytes to their places.
    const auto put = [&](const char *p, size_t n) {
        adler = libdeflate_adler32(adler, p, n);
        while (n > 0) {
            const size_t k = sink.write(p, n);
            p += k;
            n -= k;
            if (n > 0 && !layOut())
                return false;
        }
        return true;
    };

    size_t at = 2; // the first block's header
    int falseEndsTotal = 0;
    for (bool last = false; !last;) {
        if (at >= deflateEnd)
            return false;
        if ((stream[at] & 6) == 0) {
            // A stored block: its length and the length's complement, then the bytes.
            if (deflateEnd - at < 5)
                return false;
            const size_t length = size_t(stream[at + 1]) | size_t(stream[at + 2]) << 8;
            const size_t check = size_t(stream[at + 3]) | size_t(stream[at + 4]) << 8;
            if ((length ^ check) != 0xffff || deflateEnd - at - 5 < length
                || !put(reinterpret_cast<const char *>(stream + at + 5), length))
                return false;
            last = (stream[at] & 1) != 0;
            at += 5 + length;
            continue;
        }
        // A piece of coded blocks: up to the next empty stored block that ends
        // one, or, when none does, to the end of the stream.
        size_t search = at + 1;
        bool done = false;
        for (int falseEnds = 0; !done;) {
            const uchar *found
                = search < deflateEnd ? findPieceEnd(stream + search, stream + deflateEnd) : nullptr;
            const size_t mark = found ? size_t(found - stream) : deflateEnd;
            const bool whole = found == nullptr;
            const size_t pieceEnd = whole ? deflateEnd : mark + 4;
            if (!whole && pieceEnd + sizeof kFinal > bytes) {
                search = mark + 1;
                continue;
            }
            if (sink.position() == sink.end() && !laidOut && !layOut())
                return false;
            size_t room = 0;
            char *into = sink.room(room);
            const bool direct = room > kScratchBytes;
            char *out = direct ? into : scratch;
            size_t usedIn = 0;
            size_t outBytes = 0;
            libdeflate_result r = inflatePiece(inflater.get(), stream, at, pieceEnd, whole, out,
                direct ? room : kScratchBytes, outBytes, usedIn);
            if (r == LIBDEFLATE_INSUFFICIENT_SPACE && direct) {
                // More than the rest of this buffer: the piece straddles two.
                out = scratch;
                r = inflatePiece(
                    inflater.get(), stream, at, pieceEnd, whole, out, kScratchBytes, outBytes, usedIn);
            }
            // Too much even for the scratch memory: not a file of small pieces
            // between the buffers.
            if (r == LIBDEFLATE_INSUFFICIENT_SPACE)
                return false;
            if (r == LIBDEFLATE_SUCCESS) {
                if (out == into) {
                    adler = libdeflate_adler32(adler, out, outBytes);
                    sink.advance(outBytes);
                } else if (!put(out, outBytes)) {
                    return false;
                }
                at += whole ? usedIn : pieceEnd - at;
                last = whole;
                done = true;
            } else if (whole || ++falseEnds > kMaxFalseEnds || ++falseEndsTotal > kMaxFalseEndsTotal) {
                return false;
            } else {
                search = mark + 1;
            }
        }
    }
    // Everything inflated, to the claimed length, with the right checksum.
    if (!laidOut || sink.position() != innerLength || at + 4 > bytes
        || qFromBigEndian<quint32>(stream + at) != adler)
        return false;
    return takeSpare(setup, lengths, *spare, data, fileVersion);
}

// A piece this short can hold a block's length but no part of a line.
static constexpr size_t kLengthPieceBytes = 32;

// This program's writer puts every line and the state log into pieces of
// their own, between short pieces that hold the next block's length: such a
// file is read with its lines inflated side by side on `threads` cores,
// straight into the spare buffers as readPieces does. Any other layout, or
// any doubt (a false 00 00 ff ff, a back reference into another piece),
// returns false with data untouched, for readPieces to settle.
static bool readLinesSideBySide(uchar *stream, size_t bytes, quint32 innerLength, int fileVersion,
    ChartData &data, ReadBuffers &use, int threads)
{
    if (threads < 2 || !zlibHeaderOk(stream, bytes))
        return false;
    const size_t deflateEnd = bytes - 4;
    // The pieces, if every 00 00 ff ff ends one; the last runs to the final block.
    std::vector<size_t> ends;
    for (size_t from = 2;;) {
        const uchar *mark
            = from + 1 < deflateEnd ? findPieceEnd(stream + from + 1, stream + deflateEnd) : nullptr;
        if (!mark)
            break;
        from = size_t(mark - stream) + 4;
        if (from + sizeof kFinal > bytes)
            return false;
        ends.push_back(from);
    }
    ends.push_back(deflateEnd);
    const int pieces = int(ends.size());
    const auto startOf = [&](int k) { return k == 0 ? size_t(2) : ends[size_t(k - 1)]; };
    const auto isLast = [&](int k) { return k == pieces - 1; };
    const auto sizeOf = [&](int k) { return ends[size_t(k)] - startOf(k); };

    ChartData *spare = use.spare();
    char *scratch = use.scratch(kScratchBytes);
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(
        libdeflate_alloc_decompressor());
    if (!spare || !scratch || !inflater || pieces < 2)
        return false;
    size_t finalEnd = 0; // where the final block ended
    // Inflates a small piece alone: its size, or -1.
    const auto small = [&](int k, char *out, size_t room) -> qint64 {
        size_t n = 0;
        size_t used = 0;
        if (inflatePiece(inflater.get(), stream, startOf(k), ends[size_t(k)], isLast(k), out, room, n, used)
            != LIBDEFLATE_SUCCESS)
            return -1;
        if (isLast(k))
            finalEnd = startOf(k) + used;
        return qint64(n);
    };

    // The first piece: the record between its length and the first line's.
    uchar lengths[kLineCount + 3][4];
    ChartSetup setup;
    if (small(0, scratch, kScratchBytes) != 4 + kRecordBytes + 4)
        return false;
    std::memcpy(lengths[0], scratch, 4);
    std::memcpy(&setup, scratch + 4, kRecordBytes);
    std::memcpy(lengths[1], scratch + 4 + kRecordBytes, 4);
    const uLong headAdler = libdeflate_adler32(1, scratch, 4 + kRecordBytes + 4);
    const bool dryMate = setup.dryMateData != 0;
    if (setup.lineCount < 1 || setup.lineCount > kLineCount
        || innerLength != innerSize(setup.lineCount, dryMate))
        return false;

    // The big blocks (lines, then the state log), each a run of pieces, with
    // the next one's length alone between two; a dryMate project's last piece
    // holds the parameters with their length.
    struct Group {
        int first, last;
        char *at;
        size_t size;
        uLong adler;
        size_t finalEnd;
        bool ok;
    };
    std::vector<Group> groups;
    uLong lengthAdler[kLineCount + 1];
    const int blocks = setup.lineCount + (dryMate ? 1 : 0);
    const int lastOfGroups = dryMate ? pieces - 2 : pieces - 1;
    int k = 1;
    for (int b = 0; b < blocks; ++b) {
        const bool line = b < setup.lineCount;
        if (b > 0) {
            char length[8];
            if (k > lastOfGroups || sizeOf(k) > kLengthPieceBytes || sizeOf(k) < sizeof kFinal
                || small(k, length, sizeof length) != 4
                || qFromBigEndian<quint32>(length) != (line ? kLineBytes : kStateBytes))
                return false;
            std::memcpy(lengths[line ? 1 + b : kLineCount + 1], length, 4);
            lengthAdler[b] = libdeflate_adler32(1, length, 4);
            ++k;
        }
        const int first = k;
        while (k <= lastOfGroups && sizeOf(k) > kLengthPieceBytes)
            ++k;
        if (k == first)
            return false;
        Group g {};
        g.first = first;
        g.last = k - 1;
        g.at
            = line ? reinterpret_cast<char *>(spare->lineData[b]) : reinterpret_cast<char *>(spare->stateLog);
        g.size = line ? kLineBytes : kStateBytes;
        groups.push_back(g);
    }
    if (k != lastOfGroups + 1)
        return false;
    uLong tailAdler = 1;
    if (dryMate) {
        if (small(pieces - 1, scratch, kScratchBytes) != 4 + kParameterBytes)
            return false;
        std::memcpy(lengths[kLineCount + 2], scratch, 4);
        std::memcpy(spare->parameters, scratch + 4, kParameterBytes);
        tailAdler = libdeflate_adler32(1, scratch, 4 + kParameterBytes);
    }

    // The blocks side by side. A piece's final block is put over the first
    // bytes of the next piece, which is in the same group or one read above.
    std::vector<libdeflate_decompressor *> inflaters(size_t(threads), nullptr);
    Workers::run(int(groups.size()), threads, [&](int i, int worker) {
        libdeflate_decompressor *&d = inflaters[size_t(worker)];
        if (!d)
            d = libdeflate_alloc_decompressor();
        Group &g = groups[size_t(i)];
        populate(g.at, g.size);
        size_t done = 0;
        for (int j = g.first; d && j <= g.last; ++j) {
            size_t n = 0;
            size_t used = 0;
            if (inflatePiece(
                    d, stream, startOf(j), ends[size_t(j)], isLast(j), g.at + done, g.size - done, n, used)
                != LIBDEFLATE_SUCCESS)
                return;
            done += n;
            if (isLast(j))
                g.finalEnd = startOf(j) + used;
        }
        if (d && done == g.size) {
            g.adler = libdeflate_adler32(1, g.at, g.size);
            g.ok = true;
        }
    });
    for (libdeflate_decompressor *d : inflaters)
        libdeflate_free_decompressor(d);

    uLong adler = headAdler;
    for (int b = 0; b < blocks; ++b) {
        const Group &g = groups[size_t(b)];
        if (!g.ok)
            return false;
        if (b > 0)
            adler = adler32_combine(adler, lengthAdler[b], 4);
        adler = adler32_combine(adler, g.adler, z_off_t(g.size));
    }
    if (dryMate)
        adler = adler32_combine(adler, tailAdler, 4 + kParameterBytes);
    else
        finalEnd = groups.back().finalEnd;
    if (finalEnd == 0 || finalEnd + 4 > bytes || qFromBigEndian<quint32>(stream + finalEnd) != adler)
        return false;
    return takeSpare(setup, lengths, *spare, data, fileVersion);
}

TaskResult read(QIODevice &dev, ChartData &data, TaskHost &host, int *version, ReadBuffers *buffers)
{
    quint32 headerLength = 0;
    char header[kHeaderLength];
    if (!readUInt32(dev, headerLength) || headerLength != kHeaderLength
        || dev.read(header, kHeaderLength) != kHeaderLength)
        return warning(kNoProject);
    int fileVersion = 0;
    if (std::memcmp(header, kHeaderV14, kHeaderLength) == 0)
        fileVersion = 14;
    else if (std::memcmp(header, kHeaderV13, kHeaderLength) == 0)
        fileVersion = 13;
    else
        return warning(kNoProject);
    if (version)
        *version = fileVersion;
    host.progress(1, 255);

    // The compressed block: its length is checked against what is left of the
    // file and against the largest block a full project can need before
    // anything is allocated.
    quint32 blockLength = 0;
    if (!readUInt32(dev, blockLength) || blockLength < 4
        || blockLength > 4 + compressBound(uLong(kMaxInnerSize))
        || (!dev.isSequential() && dev.bytesAvailable() < qint64(blockLength)))
        return warning(kBadProject);
    ReadBuffers own;
    ReadBuffers &use = buffers ? *buffers : own;
    char *block = use.block(blockLength);
    if (!block)
        return critical(kReadError);
    populate(block, blockLength);
    if (dev.read(block, blockLength) != qint64(blockLength))
        return warning(kBadProject);
    host.progress(31, 255);

    // The uncompressed length is a claim: a real one is at most a full project
    // and no more than deflate can expand the stream; the data must then
    // inflate to exactly that length with a valid checksum.
    const quint32 innerLength = qFromBigEndian<quint32>(block);
    const quint64 streamLength = blockLength - 4;
    if (innerLength == 0 || innerLength > kMaxInnerSize || innerLength > streamLength * kMaxInflateRatio)
        return warning(kBadProject);
    uchar *stream = reinterpret_cast<uchar *>(block + 4);
    const int threads = use.threads > 0 ? qMin(use.threads, 64) : Workers::count();
    if (readLinesSideBySide(stream, streamLength, innerLength, fileVersion, data, use, threads)
        || readPieces(stream, streamLength, innerLength, fileVersion, data, use)) {
        host.progress(255, 255);
        return TaskResult::success();
    }
    char *inner = use.inner(innerLength);
    if (!inner)
        return critical(kReadError);
    libdeflate_decompressor *inflater = libdeflate_alloc_decompressor();
    if (!inflater)
        return critical(kReadError);
    size_t inflated = 0;
    const libdeflate_result zr
        = libdeflate_zlib_decompress(inflater, block + 4, streamLength, inner, innerLength, &inflated);
    libdeflate_free_decompressor(inflater);
    // A single read frees the compressed block before the copy into the
    // document, when memory is at its peak.
    if (!buffers)
        own.releaseBlock();
    if (zr != LIBDEFLATE_SUCCESS || inflated != innerLength)
        return warning(kBadProject);

    // Every block and count is checked before the document is touched.
    BlockCursor cursor { inner, qint64(innerLength) };
    const char *record = cursor.take(kRecordBytes);
    if (!record)
        return warning(kBadProject);
    ChartSetup setup;
    std::memcpy(&setup, record, sizeof setup);
    if (setup.lineCount < 0 || setup.lineCount > kLineCount)
        return warning(kBadProject);
    const char *lines[kLineCount] = {};
    for (int i = 0; i < setup.lineCount; ++i) {
        lines[i] = cursor.take(kLineBytes);
        int32_t count = 0;
        if (lines[i])
            std::memcpy(&count, lines[i] + offsetof(LineData, count), sizeof count);
        if (!lines[i] || !countInRange(count))
            return warning(kBadProject);
    }
    const char *state = nullptr;
    const char *parameters = nullptr;
    if (setup.dryMateData != 0) {
        state = cursor.take(kStateBytes);
        int32_t count = 0;
        if (state)
            std::memcpy(&count, state + offsetof(StateLog, count), sizeof count);
        if (!state || !countInRange(count))
            return warning(kBadProject);
        parameters = cursor.take(kParameterBytes);
        if (!parameters)
            return warning(kBadProject);
    }

    data.setup = setup;
    for (int i = 0; i < kLineCount; ++i) {
        if (i < setup.lineCount) {
            adviseHugePages(data.lineData[i], kLineBytes); // every page is written now
            std::memcpy(data.lineData[i], lines[i], kLineBytes);
        } else if (data.lineData[i]->count != 0) {
            // Lines beyond the file's are emptied. Only a used buffer needs it: a
            // new document's are zero, and even reading them would map every page.
            std::memset(data.lineData[i], 0, kLineBytes);
        }
    }
    if (state) {
        std::memcpy(data.stateLog, state, kStateBytes);
        if (fileVersion == 13)
            renumberV13States(*data.stateLog);
        std::memcpy(data.parameters, parameters, kParameterBytes);
        data.setup.flags |= kFlagDryMate;
    }
    finishRead(data);
    host.progress(255, 255);
    return TaskResult::success();
}

TaskResult load(const QString &path, ChartData &data, TaskHost &host, int *version)
{
    // A FIFO or a device would block the read, a folder mislead it.
    const QString notAFile = SafeFile::notRegularFileReason(path);
    if (!notAFile.isEmpty())
        return TaskResult::critical(notAFile, tx(kErrorTitle));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return critical(kReadError);
    return read(file, data, host, version);
}

// --- writing

// The inner stream as the pieces of memory it is made of: the 4-byte length of
// each block and the document's own buffers, never copied into one area.
class InnerStream
{
public:
    struct Part {
        const uchar *data;
        size_t bytes;
        size_t split; // where a line's values begin, 0 for other blocks
    };

    InnerStream(const ChartData &data, int lineCount, bool dryMate)
    {
        add(&data.setup, kRecordBytes);
        for (int i = 0; i < lineCount; ++i)
            add(data.lineData[i], kLineBytes, offsetof(LineData, value));
        if (dryMate) {
            add(data.stateLog, kStateBytes);
            add(data.parameters, kParameterBytes);
        }
    }
    size_t size() const { return m_size; }
    int parts() const { return m_count; }
    const Part &part(int i) const { return m_part[i]; }

private:
    void add(const void *block, quint32 bytes, size_t split = 0)
    {
        uchar *length = m_lengths[m_count / 2];
        qToBigEndian<quint32>(bytes, length);
        m_part[m_count] = { length, 4, 0 };
        m_part[m_count + 1] = { static_cast<const uchar *>(block), bytes, split };
        m_count += 2;
        m_size += 4 + size_t(bytes);
    }

    uchar m_lengths[kLineCount + 3][4];
    Part m_part[2 * (kLineCount + 3)];
    int m_count = 0;
    size_t m_size = 0;
};

// One piece of the deflate stream: its share of the inner stream compressed
// alone, ending on a byte boundary with an empty stored block (what a sync
// flush writes) or, for the last piece, with the final block. Pieces so made,
// laid end to end, are one deflate stream.
struct Piece {
    const uchar *in = nullptr;
    size_t inBytes = 0;
    std::unique_ptr<uchar[]> joined; // the small blocks between two buffers, copied together
    Buffer out;
    size_t outCapacity = 0;
    size_t outBytes = 0;
    quint32 adler = 1;
    bool ok = false;
    int same = -1; // an earlier piece of the same bytes, whose output this one repeats
    bool repeated = false; // a later piece repeats this one's output: kept to the end
};

// The output buffers of pieces already written, handed on to pieces still to
// be compressed: only the first few pieces of a save pay for fresh pages.
class OutputPool
{
public:
    Buffer take(size_t bytes, size_t &capacity)
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            for (auto it = m_free.begin(); it != m_free.end(); ++it) {
                if (it->capacity >= bytes) {
                    Buffer buffer = std::move(it->buffer);
                    capacity = it->capacity;
                    m_free.erase(it);
                    return buffer;
                }
            }
        }
        // Plain memory: most of the room stays untouched.
        Buffer buffer(static_cast<char *>(std::malloc(bytes)));
        capacity = buffer ? bytes : 0;
        return buffer;
    }
    void give(Buffer buffer, size_t capacity)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_free.push_back({ std::move(buffer), capacity });
    }

private:
    struct Entry {
        Buffer buffer;
        size_t capacity;
    };
    std::mutex m_lock;
    std::vector<Entry> m_free;
};

// The pieces: every buffer of the document in ranges of at most pieceBytes,
// compressed where it lies; the small blocks between (lengths, record,
// parameters) copied together into pieces of their own. With splitLines a
// line's count and times and its values are cut apart: the lines of one
// sampling share their times, which are then compressed once.
static std::vector<Piece> cutPieces(const InnerStream &inner, size_t pieceBytes, bool splitLines)
{
    std::vector<Piece> pieces;
    std::vector<InnerStream::Part> small;
    const auto flushSmall = [&] {
        size_t bytes = 0;
        for (const auto &p : small)
            bytes += p.bytes;
        if (bytes == 0)
            return;
        Piece piece;
        piece.joined.reset(new uchar[bytes]);
        size_t at = 0;
        for (const auto &p : small) {
            std::memcpy(piece.joined.get() + at, p.data, p.bytes);
            at += p.bytes;
        }
        piece.in = piece.joined.get();
        piece.inBytes = bytes;
        pieces.push_back(std::move(piece));
        small.clear();
    };
    for (int i = 0; i < inner.parts(); ++i) {
        const InnerStream::Part &part = inner.part(i);
        if (part.bytes < kSmallBlockBytes) {
            small.push_back(part);
            continue;
        }
        flushSmall();
        // [at, at + bytes) of the part in pieces of at most pieceBytes.
        const auto cut = [&](size_t at, size_t bytes) {
            const size_t count = (bytes + pieceBytes - 1) / pieceBytes;
            for (size_t k = 0; k < count; ++k) {
                Piece piece;
                const size_t from = bytes * k / count;
                piece.in = part.data + at + from;
                piece.inBytes = bytes * (k + 1) / count - from;
                pieces.push_back(std::move(piece));
            }
        };
        if (splitLines && part.split > 0 && part.split < part.bytes) {
            cut(0, part.split);
            cut(part.split, part.bytes - part.split);
        } else {
            cut(0, part.bytes);
        }
    }
    flushSmall();
    return pieces;
}

// Marks every piece whose bytes an earlier piece holds as well (the same
// times in every line) as repeating the first of them: the same bytes
// compress to the same bytes, so they are compressed once. The last piece,
// which ends the stream, neither repeats nor is repeated.
static void findRepeats(std::vector<Piece> &pieces, int threads)
{
    const int count = int(pieces.size()) - 1;
    Workers::run(count, threads, [&](int i, int) {
        Piece &p = pieces[size_t(i)];
        for (int j = 0; j < i; ++j) {
            const Piece &q = pieces[size_t(j)];
            // The first such piece repeats none before it.
            if (q.inBytes == p.inBytes && p.inBytes >= kSmallBlockBytes
                && std::memcmp(q.in, p.in, p.inBytes) == 0) {
                p.same = j;
                return;
            }
        }
    });
    for (int i = 0; i < count; ++i)
        if (pieces[size_t(i)].same >= 0)
            pieces[size_t(pieces[size_t(i)].same)].repeated = true;
}

// zlib's own sync flush, for a piece whose block structure could not be
// walked (never seen; the file must be right all the same).
static bool zlibPiece(Piece &piece, bool last, int level)
{
    z_stream z {};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const size_t room = deflateBound(&z, uLong(piece.inBytes)) + 64;
    piece.out.reset(static_cast<char *>(std::malloc(room)));
    piece.outCapacity = room;
    bool ok = piece.out != nullptr;
    if (ok) {
        z.next_in = const_cast<Bytef *>(piece.in);
        z.avail_in = uInt(piece.inBytes);
        z.next_out = reinterpret_cast<Bytef *>(piece.out.get());
        z.avail_out = uInt(room);
        const int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        ok = z.avail_in == 0 && (last ? r == Z_STREAM_END : r == Z_OK);
        piece.outBytes = room - z.avail_out;
    }
    deflateEnd(&z);
    return ok;
}

static void compressPiece(
    Piece &piece, bool last, libdeflate_compressor *deflater, int level, OutputPool &pool)
{
    piece.adler = libdeflate_adler32(1, piece.in, piece.inBytes);
    if (deflater) {
        const size_t bound = libdeflate_deflate_compress_bound(deflater, piece.inBytes);
        piece.out = pool.take(bound + DeflateJoin::kExtraBytes, piece.outCapacity);
        if (!piece.out)
            return;
        auto *out = reinterpret_cast<uint8_t *>(piece.out.get());
        size_t n = libdeflate_deflate_compress(deflater, piece.in, piece.inBytes, out, bound);
        if (n > 0 && (last || DeflateJoin::continueAfter(out, n))) {
            piece.outBytes = n;
            piece.ok = true;
            return;
        }
    }
    piece.ok = zlibPiece(piece, last, level);
}

TaskResult write(QIODevice &dev, ChartData &data, TaskHost &host, const WriteOptions &options)
{
    host.progress(1, 255);
    data.setup.saveTime = currentSaveTime();

    char header[4 + kHeaderLength];
    qToBigEndian<quint32>(kHeaderLength, header);
    std::memcpy(header + 4, kHeaderV14, kHeaderLength);
    if (dev.write(header, sizeof header) != qint64(sizeof header))
        return critical(kWriteError);
    host.progress(31, 255);

    // Every line in use goes in with all its slots; the empty ones are zero and
    // compress to almost nothing.
    const int lineCount = qBound(0, data.setup.lineCount, kLineCount);
    const InnerStream inner(data, lineCount, data.setup.dryMateData != 0);
    const int threads = qBound(1, options.threads > 0 ? options.threads : Workers::count(), 64);
    // Four pieces a thread keep every core busy to the end; no smaller than
    // kPieceBytes, each piece compressed alone costs nothing noticeable in size.
    const size_t pieceBytes = options.pieces > 0
        ? qMax<size_t>(1, (inner.size() + size_t(options.pieces) - 1) / size_t(options.pieces))
        : qMax(kPieceBytes, inner.size() / size_t(4 * threads));
    std::vector<Piece> pieces = cutPieces(inner, pieceBytes, options.pieces <= 0);
    const int pieceCount = int(pieces.size());
    const int level = options.compress ? kCompressionLevel : 0;
    findRepeats(pieces, threads);

    // A device that can seek back takes each piece as soon as it and those
    // before it are done, written by whichever thread finished one (one at a
    // time, in order) while the others still compress; the frame, whose
    // lengths are known only at the end, is put in its place last. The bytes
    // are the same either way.
    const bool streaming = !dev.isSequential();
    const qint64 frameAt = dev.pos();
    uchar frame[4 + 4 + 2] = {};
    bool deviceOk
        = !streaming || dev.write(reinterpret_cast<const char *>(frame), sizeof frame) == sizeof frame;
    std::atomic<bool> failed { !deviceOk };
    OutputPool pool;
    std::vector<libdeflate_compressor *> deflaters(size_t(threads), nullptr);
    const auto compress = [&](int i, int worker) {
        // After a failure the rest is not worth compressing.
        if (failed.load(std::memory_order_relaxed))
            return;
        if (pieces[size_t(i)].same >= 0)
            return; // written from the output of the piece it repeats
        libdeflate_compressor *&deflater = deflaters[size_t(worker)];
        if (!deflater)
            deflater = libdeflate_alloc_compressor(level);
        compressPiece(pieces[size_t(i)], i == pieceCount - 1, deflater, level, pool);
        if (!pieces[size_t(i)].ok)
            failed = true;
    };
    // The piece whose output piece i writes: its own or the one it repeats,
    // which comes before it and so is done by then.
    const auto output = [&](int i) -> const Piece & {
        const Piece &p = pieces[size_t(i)];
        return p.same >= 0 ? pieces[size_t(p.same)] : p;
    };
    const auto writePiece = [&](int i) {
        Piece &p = pieces[size_t(i)];
        const Piece &o = output(i);
        deviceOk = deviceOk && o.ok && dev.write(o.out.get(), qint64(o.outBytes)) == qint64(o.outBytes);
        if (!deviceOk)
            failed = true;
        if (p.out && !p.repeated)
            pool.give(std::move(p.out), p.outCapacity);
    };
    if (streaming)
        Workers::runInOrder(pieceCount, threads, compress, writePiece);
    else
        Workers::run(pieceCount, threads, compress);
    for (libdeflate_compressor *d : deflaters)
        libdeflate_free_compressor(d);

    // qCompress framing: block length, uncompressed length, then the zlib
    // stream: its header, the pieces, the Adler-32 of the whole inner stream.
    quint64 streamBytes = 2 + 4;
    uLong adler = adler32(0, nullptr, 0);
    for (int i = 0; i < pieceCount; ++i) {
        const Piece &o = output(i);
        if (!o.ok)
            return critical(kWriteError);
        streamBytes += o.outBytes;
        adler = adler32_combine(adler, o.adler, z_off_t(o.inBytes));
    }
    qToBigEndian<quint32>(quint32(4 + streamBytes), frame);
    qToBigEndian<quint32>(quint32(inner.size()), frame + 4);
    frame[8] = 0x78; // deflate with a 32 KiB window
    frame[9] = 0x5e; // the level class of levels 2 to 5, and the header check
    uchar trailer[4];
    qToBigEndian<quint32>(quint32(adler), trailer);
    if (!streaming && dev.write(reinterpret_cast<const char *>(frame), sizeof frame) != qint64(sizeof frame))
        return critical(kWriteError);
    if (!streaming)
        for (int i = 0; i < pieceCount; ++i)
            writePiece(i);
    if (!deviceOk || dev.write(reinterpret_cast<const char *>(trailer), 4) != 4)
        return critical(kWriteError);
    if (streaming) {
        const qint64 end = dev.pos();
        if (!dev.seek(frameAt)
            || dev.write(reinterpret_cast<const char *>(frame), sizeof frame) != sizeof frame
            || !dev.seek(end))
            return critical(kWriteError);
    }
    host.progress(255, 255);
    return TaskResult::success();
}

// --- saving

TaskResult save(const QString &path, ChartData &data, TaskHost &host)
{
    // A link that another user may have planted is neither written through nor
    // given the backup.
    const QString backupPath = backupName(path);
    for (const QString &name : { path, backupPath }) {
        const QString refused = SafeFile::refusedLinkReason(name);
        if (!refused.isEmpty())
            return TaskResult::critical(refused, tx(kErrorTitle));
    }
    // Through links to the file they name, so that every link stays a link.
    const QString target = SafeFile::resolvedTarget(path);
    SafeFile::Replace file(target);
    // The backup is made before the project changes; it is best effort, the
    // project itself is never put at risk (a name without ".gpx" has no backup
    // name of its own). Like the project it is replaced in one step: never
    // missing, never half copied.
    const QString backup = SafeFile::resolvedTarget(backupPath);
    if (backup != target)
        file.setBackup(backup);
    // A project the user may not write is refused before anything changes.
    if (!file.open())
        return critical(kWriteError);
    TaskResult result = write(file.device(), data, host);
    if (result.ok() && file.commit())
        return result;
    file.cancel();
    if (result.ok())
        result = critical(kWriteError);
    const QString note = SafeFile::failureNote(file);
    if (!note.isEmpty())
        result.message += QStringLiteral("\n\n") + note;
    return result;
}

} // namespace ProjectFile
