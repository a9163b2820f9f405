// Fuzzes the project reader. A deflate stream hides its content from the
// fuzzer, so the first byte picks how the rest becomes a file:
//   0: the rest is the file as it is;
//   1: the rest is the uncompressed content, framed and compressed here behind
//      a valid header (bit 3 of the byte chooses V1.3);
//   2: as 1, but the rest is cut into the record and the blocks the record
//      asks for (lines, state log, parameters) at their real sizes, their
//      heads from the input and the rest zero, so that the checks past the
//      blocks (counts, range) see content the fuzzer chose.
#include "analysis/core/excursions.h"
#include "chart/core/projectfile.h"
#include "fuzzsupport.h"

#include <QBuffer>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <vector>
#include <zlib.h>

TX_FUZZ_INITIALIZE

// The uncompressed content as the fuzzer's bytes and runs of zeros. A line
// block is 4 MiB, nearly all padding: compressing it for every input held the
// target to a few dozen inputs a second. The bytes go into stored blocks as
// they are; a run of zeros is spliced together from deflate encodings of 2^k
// zero bytes made once at start-up, each ending on a full flush so that none
// refers back to another; the checksum is combined without reading zeros.
// Pieces refer to the bytes they were given, which must outlive the content.
class Content
{
public:
    void bytes(const void *p, size_t n)
    {
        if (n == 0)
            return;
        m_pieces.push_back({ static_cast<const char *>(p), n, 0 });
        m_size += static_cast<qint64>(n);
    }
    void bytes(const QByteArray &b) { bytes(b.constData(), static_cast<size_t>(b.size())); }
    void zeros(qint64 n)
    {
        if (n <= 0)
            return;
        m_pieces.push_back({ nullptr, 0, n });
        m_size += n;
    }
    // A block of the content: its length, then head, cut or filled with zeros to size.
    void block(const QByteArray &head, quint32 size)
    {
        qToBigEndian<quint32>(size, m_lengths[m_lengthCount]);
        bytes(m_lengths[m_lengthCount++], 4);
        const size_t given = qMin<size_t>(size, static_cast<size_t>(head.size()));
        bytes(head.constData(), given);
        zeros(static_cast<qint64>(size - given));
    }
    void length(quint32 size)
    {
        qToBigEndian<quint32>(size, m_lengths[m_lengthCount]);
        bytes(m_lengths[m_lengthCount++], 4);
    }

    // Appends the compressed block of a project file: uncompressed length, zlib stream.
    void compressTo(QByteArray &out) const
    {
        static const ZeroRuns runs;
        char n[4];
        qToBigEndian<quint32>(static_cast<quint32>(m_size), n);
        out.append(n, 4).append("\x78\x01", 2);
        uLong adler = 1;
        for (const Piece &piece : m_pieces) {
            if (piece.zeros == 0) {
                // Stored blocks of at most 65535 bytes: header, length, its complement, the bytes.
                for (size_t at = 0; at < piece.size;) {
                    const size_t k = qMin<size_t>(65535, piece.size - at);
                    const char head[5]
                        = { 0, char(k & 0xff), char(k >> 8), char(~k & 0xff), char((~k >> 8) & 0xff) };
                    out.append(head, 5).append(piece.data + at, static_cast<int>(k));
                    at += k;
                }
                adler = adler32_z(adler, reinterpret_cast<const Bytef *>(piece.data), piece.size);
                continue;
            }
            for (qint64 k = 0; k < piece.zeros / ZeroRuns::kChunk; ++k)
                runs.append(out, adler, ZeroRuns::kBits);
            for (int bit = ZeroRuns::kBits - 1; bit >= 0; --bit)
                if (piece.zeros & (qint64(1) << bit))
                    runs.append(out, adler, bit);
        }
        // The last block: empty, fixed codes, final.
        out.append("\x03\x00", 2);
        char sum[4];
        qToBigEndian<quint32>(static_cast<quint32>(adler), sum);
        out.append(sum, 4);
    }

private:
    // Raw deflate of 2^k zero bytes for k up to kBits, each not final and
    // ending on a byte boundary with a fresh window, with its checksum.
    struct ZeroRuns {
        static constexpr int kBits = 16;
        static constexpr qint64 kChunk = qint64(1) << kBits;
        QByteArray packed[kBits + 1];
        uLong adler[kBits + 1];
        ZeroRuns()
        {
            const QByteArray zeros(static_cast<int>(kChunk), '\0');
            for (int k = 0; k <= kBits; ++k) {
                z_stream z {};
                deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
                QByteArray out(static_cast<int>(deflateBound(&z, uLong(1) << k)) + 16, Qt::Uninitialized);
                z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
                z.avail_in = uInt(1) << k;
                z.next_out = reinterpret_cast<Bytef *>(out.data());
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, Z_FULL_FLUSH);
                out.truncate(out.size() - static_cast<int>(z.avail_out));
                deflateEnd(&z);
                packed[k] = out;
                adler[k] = adler32(1, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(1) << k);
            }
        }
        void append(QByteArray &out, uLong &sum, int k) const
        {
            out += packed[k];
            sum = adler32_combine(sum, adler[k], z_off_t(1) << k);
        }
    };
    struct Piece {
        const char *data;
        size_t size;
        qint64 zeros;
    };

    std::vector<Piece> m_pieces;
    qint64 m_size = 0;
    char m_lengths[kLineCount + 4][4];
    int m_lengthCount = 0;
};

// A project file of the given content into file, which keeps its memory
// from input to input.
static void frame(QByteArray &file, const Content &inner, bool v13)
{
    file.resize(0);
    char n[4];
    qToBigEndian<quint32>(ProjectFile::kHeaderLength, n);
    file.append(n, 4).append(
        v13 ? ProjectFile::kHeaderV13 : ProjectFile::kHeaderV14, ProjectFile::kHeaderLength);
    file.append(n, 4); // the block's length, set below
    inner.compressTo(file);
    qToBigEndian<quint32>(static_cast<quint32>(file.size() - 59), file.data() + 55);
}

static QByteArray reservedArray()
{
    QByteArray a;
    a.reserve(8 << 20);
    return a;
}

// A project holding doc's record, the used samples of its lines and of its
// state log and its parameters; every other slot is zero.
static void roundTripFile(QByteArray &file, const ChartData &doc)
{
    Content inner;
    inner.block(QByteArray::fromRawData(reinterpret_cast<const char *>(&doc.setup), sizeof(ChartSetup)),
        sizeof(ChartSetup));
    for (int i = 0; i < doc.setup.lineCount; ++i) {
        const LineData &l = *doc.lineData[i];
        const size_t used = sizeof(int64_t) * static_cast<size_t>(l.count);
        const qint64 unused = static_cast<qint64>(sizeof l.time - used);
        inner.length(sizeof(LineData));
        inner.bytes(&l, offsetof(LineData, time));
        inner.bytes(l.time, used);
        inner.zeros(unused);
        inner.bytes(l.value, used);
        inner.zeros(unused);
    }
    if (doc.setup.dryMateData != 0) {
        const StateLog &s = *doc.stateLog;
        inner.length(sizeof(StateLog));
        inner.bytes(&s.count, sizeof s.count);
        inner.bytes(s.code, static_cast<size_t>(s.count));
        inner.zeros(kMaxSamples - s.count);
        inner.block(
            QByteArray::fromRawData(reinterpret_cast<const char *>(doc.parameters), sizeof(ParameterBlock)),
            sizeof(ParameterBlock));
    }
    frame(file, inner, false);
}

// The count, the reserved word and the samples below the count alike.
static bool sameUsedSamples(const LineData &a, const LineData &b)
{
    const size_t used = sizeof(int64_t) * static_cast<size_t>(b.count);
    return a.count == b.count && a.reserved == b.reserved && std::memcmp(a.time, b.time, used) == 0
        && std::memcmp(a.value, b.value, used) == 0;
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
    static QByteArray framed = reservedArray();
    QByteArray file;
    if (mode == 0) {
        file = QByteArray::fromRawData(reinterpret_cast<const char *>(p), static_cast<int>(left));
    } else if (mode == 1) {
        Content inner;
        inner.bytes(p, left);
        frame(framed, inner, v13);
        file = QByteArray::fromRawData(framed.constData(), framed.size());
    } else {
        const QByteArray record = take(p, left, sizeof(ChartSetup));
        ChartSetup setup;
        std::memset(&setup, 0, sizeof setup);
        std::memcpy(&setup, record.constData(), static_cast<size_t>(record.size()));
        Content inner;
        inner.block(record, sizeof(ChartSetup));
        // At most one line block, its first bytes (count and early samples)
        // from the input, the rest zero: each block is 4 MiB to inflate, so
        // more of them only slow the target; a record asking for more lines
        // is refused at the second.
        const int lines = qBound(0, setup.lineCount, 1);
        QByteArray heads[3];
        for (int i = 0; i < lines; ++i)
            inner.block(heads[0] = take(p, left, 64), sizeof(LineData));
        if (setup.dryMateData != 0) {
            inner.block(heads[1] = take(p, left, 4096), sizeof(StateLog));
            inner.block(heads[2] = take(p, left, sizeof(ParameterBlock)), sizeof(ParameterBlock));
        }
        inner.bytes(p, left);
        frame(framed, inner, v13);
        file = QByteArray::fromRawData(framed.constData(), framed.size());
    }
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    FixedAnswerHost host(true);
    // One set of buffers for all inputs: a fresh 4 MiB buffer per input cost
    // more in page faults and sanitizer bookkeeping than the read itself.
    static ProjectFile::ReadBuffers buffers;
    ChartData &doc = fuzzDocument();
    const bool read = ProjectFile::read(buffer, doc, host, nullptr, &buffers).ok();
    if (!read)
        return 0;
    if (mode == 0) {
        // A file as it is may be one this program wrote, whose lines are read
        // side by side: read on one thread, piece by piece, it gives the same
        // document. (A file refused side by side is read that way anyway.)
        static ProjectFile::ReadBuffers single;
        single.threads = 1;
        static ChartData *alone = new ChartData;
        QBuffer again(&file);
        again.open(QIODevice::ReadOnly);
        FUZZ_CHECK(ProjectFile::read(again, *alone, host, nullptr, &single).ok());
        FUZZ_CHECK(std::memcmp(&alone->setup, &doc.setup, sizeof(ChartSetup)) == 0);
        for (int i = 0; i < doc.setup.lineCount; ++i)
            FUZZ_CHECK(std::memcmp(alone->lineData[i], doc.lineData[i], sizeof(LineData)) == 0);
        if (doc.setup.dryMateData != 0)
            FUZZ_CHECK(std::memcmp(alone->stateLog, doc.stateLog, sizeof(StateLog)) == 0);
    }
    checkDocument(doc);
    // The limits block as the program reads it: only finite limits, and the
    // excursion rule over what was read stays inside the buffers.
    for (int i = 0; i < kLineCount; ++i) {
        const LineLimits l = lineLimits(doc.setup, i);
        FUZZ_CHECK((!l.hasLower || std::isfinite(l.lower)) && (!l.hasUpper || std::isfinite(l.upper)));
    }
    static ExcursionFigures figures;
    findExcursions(
        *doc.lineData[0], SampleSpan { 0, doc.lineData[0]->count }, lineLimits(doc.setup, 0), figures);
    FUZZ_CHECK(figures.timeAboveMs >= 0 && figures.timeBelowMs >= 0);
    FUZZ_CHECK(doc.setup.viewBegin == doc.setup.rangeBegin && doc.setup.viewEnd == doc.setup.rangeEnd);
    FUZZ_CHECK(doc.setup.dryMateData == 0 || (doc.setup.flags & kFlagDryMate));

    // What was read, written and read again, is the same document: the record
    // and every sample in use. The writer's own output of a whole line block
    // is 4 MiB to compress, copy and read again whatever the input, so the
    // lines go into the file as the input's do, their used samples as they are
    // and the rest as runs of zeros: the round trip costs what the samples
    // cost. A document without lines goes through the writer itself as well.
    const int lines = doc.setup.lineCount;
    const bool dryMate = doc.setup.dryMateData != 0;
    static ChartData *again = new ChartData;
    static QByteArray file2 = reservedArray();
    roundTripFile(file2, doc);
    QBuffer in(&file2);
    in.open(QIODevice::ReadOnly);
    int version = 0;
    FUZZ_CHECK(ProjectFile::read(in, *again, host, &version, &buffers).ok());
    FUZZ_CHECK(version == 14);
    FUZZ_CHECK(std::memcmp(&again->setup, &doc.setup, sizeof(ChartSetup)) == 0);
    for (int i = 0; i < kLineCount; ++i)
        FUZZ_CHECK(i < lines ? sameUsedSamples(*again->lineData[i], *doc.lineData[i])
                             : again->lineData[i]->count == 0);
    if (dryMate) {
        const int32_t n = doc.stateLog->count;
        FUZZ_CHECK(again->stateLog->count == n);
        FUZZ_CHECK(std::memcmp(again->stateLog->code, doc.stateLog->code, static_cast<size_t>(n)) == 0);
        FUZZ_CHECK(std::memcmp(again->parameters, doc.parameters, sizeof(ParameterBlock)) == 0);
    }
    if (lines == 0) {
        // Stored, not compressed: the compressor is not what this checks.
        static QByteArray written = reservedArray();
        written.resize(0);
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        ProjectFile::WriteOptions stored;
        stored.threads = 1;
        stored.compress = false;
        FUZZ_CHECK(ProjectFile::write(out, doc, host, stored).ok());
        out.close();
        QBuffer back(&written);
        back.open(QIODevice::ReadOnly);
        FUZZ_CHECK(ProjectFile::read(back, *again, host, &version, &buffers).ok());
        FUZZ_CHECK(std::memcmp(&again->setup, &doc.setup, sizeof(ChartSetup)) == 0);
        if (dryMate) {
            FUZZ_CHECK(std::memcmp(again->stateLog, doc.stateLog, sizeof(StateLog)) == 0);
            FUZZ_CHECK(std::memcmp(again->parameters, doc.parameters, sizeof(ParameterBlock)) == 0);
        }
    }
    return 0;
}
