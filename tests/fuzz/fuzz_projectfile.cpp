// Fuzzes the project reader. A deflate stream hides its content from the
// fuzzer, so the first byte picks how the rest becomes a file:
//   0: the rest is the file as it is;
//   1: the rest is the uncompressed content, framed and compressed here behind
//      a valid header (bit 3 of the byte chooses V1.3);
//   2: as 1, but the rest is cut into the record and the blocks the record
//      asks for (lines, state log, parameters) at their real sizes, their
//      heads from the input and the rest zero, so that the checks past the
//      blocks (counts, range) see content the fuzzer chose.
#include "fuzzsupport.h"
#include "analysis/core/excursions.h"
#include "chart/core/projectfile.h"

#include <QBuffer>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <zlib.h>

TX_FUZZ_INITIALIZE

static void appendBlock(QByteArray &to, const QByteArray &block)
{
    char n[4];
    qToBigEndian<quint32>(static_cast<quint32>(block.size()), n);
    to.append(n, 4).append(block);
}

// The uncompressed content as the fuzzer's bytes and runs of zeros. A line
// block is 4 MiB, nearly all padding: compressing it for every input held the
// target to a few dozen inputs a second. Zero runs are spliced in from one
// deflate encoding of 64 KiB of zeros made at start-up, the bytes between them
// are compressed as they come, each piece ending on a full flush so that none
// refers back to another, and the checksum is combined without reading zeros.
class Content
{
public:
    void bytes(const QByteArray &b)
    {
        if (b.isEmpty())
            return;
        m_pieces.append({ b, 0 });
        m_size += b.size();
        m_bytes += b.size();
    }
    void zeros(qint64 n)
    {
        if (n <= 0)
            return;
        m_pieces.append({ QByteArray(), n });
        m_size += n;
    }
    void block(const QByteArray &head, qint64 size)
    {
        char n[4];
        qToBigEndian<quint32>(static_cast<quint32>(size), n);
        bytes(QByteArray(n, 4) + head.left(static_cast<int>(size)));
        zeros(size - qMin<qint64>(size, head.size()));
    }

    // The compressed block of a project file: uncompressed length, zlib stream.
    QByteArray compressed() const
    {
        static const QByteArray zeroChunk(kChunk, '\0');
        static const QByteArray zeroChunkPacked = deflatePiece(zeroChunk, 1);
        static const uLong zeroChunkAdler
            = adler32(1, reinterpret_cast<const Bytef *>(zeroChunk.constData()), kChunk);
        QByteArray out(4, '\0');
        out.reserve(static_cast<int>(m_size / kChunk + 1) * zeroChunkPacked.size() + 2 * m_bytes
            + 64 * m_pieces.size());
        qToBigEndian<quint32>(static_cast<quint32>(m_size), out.data());
        out.append("\x78\x01", 2);
        uLong adler = 1;
        for (const Piece &piece : m_pieces) {
            if (piece.zeros == 0) {
                out += deflatePiece(piece.bytes, 0);
                adler = adler32(
                    adler, reinterpret_cast<const Bytef *>(piece.bytes.constData()), piece.bytes.size());
                continue;
            }
            for (qint64 k = 0; k < piece.zeros / kChunk; ++k) {
                out += zeroChunkPacked;
                adler = adler32_combine(adler, zeroChunkAdler, kChunk);
            }
            const QByteArray rest = zeroChunk.left(static_cast<int>(piece.zeros % kChunk));
            out += deflatePiece(rest, 0);
            adler = adler32(adler, reinterpret_cast<const Bytef *>(rest.constData()), rest.size());
        }
        // The last block: empty, fixed codes, final.
        out.append("\x03\x00", 2);
        char sum[4];
        qToBigEndian<quint32>(static_cast<quint32>(adler), sum);
        return out.append(sum, 4);
    }

private:
    static constexpr int kChunk = 65536;
    struct Piece {
        QByteArray bytes;
        qint64 zeros;
    };

    // Raw deflate of b, not final, ending on a byte boundary with a fresh window.
    // The fuzzer's bytes are stored (level 0), which decompresses fastest and
    // needs no hash tables set up per piece; only the zero chunk made once at
    // start-up is compressed (level 1).
    static QByteArray deflatePiece(const QByteArray &b, int level)
    {
        if (b.isEmpty())
            return {};
        static z_stream stored = [] {
            z_stream s {};
            deflateInit2(&s, 0, Z_DEFLATED, -15, 1, Z_DEFAULT_STRATEGY);
            return s;
        }();
        z_stream packed {};
        z_stream *z = &stored;
        if (level != 0) {
            deflateInit2(&packed, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
            z = &packed;
        } else {
            deflateReset(z);
        }
        QByteArray out(
            static_cast<int>(deflateBound(z, static_cast<uLong>(b.size()))) + 16, Qt::Uninitialized);
        z->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(b.constData()));
        z->avail_in = static_cast<uInt>(b.size());
        z->next_out = reinterpret_cast<Bytef *>(out.data());
        z->avail_out = static_cast<uInt>(out.size());
        deflate(z, Z_FULL_FLUSH);
        out.truncate(out.size() - static_cast<int>(z->avail_out));
        if (z == &packed)
            deflateEnd(z);
        return out;
    }

    QList<Piece> m_pieces;
    qint64 m_size = 0;
    int m_bytes = 0; // of them not zero runs
};

static QByteArray frame(const QByteArray &compressed, bool v13)
{
    QByteArray file;
    appendBlock(file,
        QByteArray(v13 ? ProjectFile::kHeaderV13 : ProjectFile::kHeaderV14, ProjectFile::kHeaderLength));
    appendBlock(file, compressed);
    return file;
}

// The next n bytes of the rest at most.
static QByteArray take(const uint8_t *&p, size_t &left, size_t n)
{
    const size_t k = left < n ? left : n;
    const QByteArray out(reinterpret_cast<const char *>(p), static_cast<int>(k));
    p += k;
    left -= k;
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0] % 3;
    const bool v13 = data[0] & 8;
    const uint8_t *p = data + 1;
    size_t left = size - 1;
    QByteArray file;
    if (mode == 0) {
        file = QByteArray::fromRawData(reinterpret_cast<const char *>(p), static_cast<int>(left));
    } else if (mode == 1) {
        Content inner;
        inner.bytes(QByteArray(reinterpret_cast<const char *>(p), static_cast<int>(left)));
        file = frame(inner.compressed(), v13);
    } else {
        const QByteArray record = take(p, left, sizeof(ChartSetup));
        ChartSetup setup;
        std::memset(&setup, 0, sizeof setup);
        std::memcpy(&setup, record.constData(), static_cast<size_t>(record.size()));
        Content inner;
        inner.block(record, sizeof(ChartSetup));
        // At most one line block, its first bytes (count and early samples)
        // from the input, the rest zero: each block is 4 MiB to inflate and
        // copy, so more of them only slow the target; a record asking for more
        // lines is refused at the second.
        const int lines = qBound(0, setup.lineCount, 1);
        for (int i = 0; i < lines; ++i)
            inner.block(take(p, left, 64), sizeof(LineData));
        if (setup.dryMateData != 0) {
            inner.block(take(p, left, 4096), sizeof(StateLog));
            inner.block(take(p, left, sizeof(ParameterBlock)), sizeof(ParameterBlock));
        }
        inner.bytes(QByteArray(reinterpret_cast<const char *>(p), static_cast<int>(left)));
        file = frame(inner.compressed(), v13);
    }
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    FixedAnswerHost host(true);
    // One set of buffers for all inputs: a fresh 4 MiB buffer per input cost
    // more in page faults and sanitizer bookkeeping than the read itself.
    static ProjectFile::ReadBuffers buffers;
    ChartData &doc = fuzzDocument();
    if (!ProjectFile::read(buffer, doc, host, nullptr, &buffers).ok())
        return 0;
    checkDocument(doc);
    // The limits block as the program reads it: only finite limits, and the
    // excursion rule over what was read stays inside the buffers.
    for (int i = 0; i < kLineCount; ++i) {
        const LineLimits l = lineLimits(doc.setup, i);
        FUZZ_CHECK((!l.hasLower || std::isfinite(l.lower)) && (!l.hasUpper || std::isfinite(l.upper)));
    }
    static ExcursionFigures figures;
    findExcursions(*doc.lineData[0], SampleSpan { 0, doc.lineData[0]->count }, lineLimits(doc.setup, 0), figures);
    FUZZ_CHECK(figures.timeAboveMs >= 0 && figures.timeBelowMs >= 0);
    FUZZ_CHECK(doc.setup.viewBegin == doc.setup.rangeBegin && doc.setup.viewEnd == doc.setup.rangeEnd);
    FUZZ_CHECK(doc.setup.dryMateData == 0 || (doc.setup.flags & kFlagDryMate));

    // What was read, written and read again, is the same document. Stored, not
    // compressed, through the buffers of the reads: compressing the 4 MiB line
    // blocks of every input into fresh memory held the target to about a
    // hundred inputs a second, and the compressor is not what this checks.
    // The array keeps its memory from input to input.
    static QByteArray written = [] {
        QByteArray a;
        a.reserve(8 << 20);
        return a;
    }();
    written.resize(0);
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    ProjectFile::WriteOptions stored;
    stored.threads = 1;
    stored.compress = false;
    FUZZ_CHECK(ProjectFile::write(out, doc, host, stored).ok());
    out.close();
    static ChartData *again = new ChartData;
    QBuffer in(&written);
    in.open(QIODevice::ReadOnly);
    int version = 0;
    FUZZ_CHECK(ProjectFile::read(in, *again, host, &version, &buffers).ok());
    FUZZ_CHECK(version == 14);
    FUZZ_CHECK(std::memcmp(&again->setup, &doc.setup, sizeof(ChartSetup)) == 0);
    for (int i = 0; i < kLineCount; ++i)
        FUZZ_CHECK(i < doc.setup.lineCount
                ? std::memcmp(again->lineData[i], doc.lineData[i], sizeof(LineData)) == 0
                : again->lineData[i]->count == 0);
    if (doc.setup.dryMateData != 0) {
        FUZZ_CHECK(std::memcmp(again->stateLog, doc.stateLog, sizeof(StateLog)) == 0);
        FUZZ_CHECK(std::memcmp(again->parameters, doc.parameters, sizeof(ParameterBlock)) == 0);
    }
    return 0;
}
