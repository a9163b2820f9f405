/*
 * Reads a binary sample log into a chart document. The file is read strictly in order: signature,
 * header, then a data area that is a ring of slots, with one 32-bit word per column in each.
 * parseHeader only decodes, so isUsable must pass before the sizes and indexes are trusted by the
 * later steps. The reader then finds the oldest slot, repairs the header if the user agrees, and
 * walks the ring once per line to fill times, values and axis range. Slots that were not read
 * become gaps.
 */
#include "binarylogreader.h"

#include "importrecord.h"

#include <QCoreApplication>
#include <QIODevice>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace BinaryLog
{

static const char kSignature[] = "Climnova SampleFile (C)2014 Vestrik GmbH V40";

// bytes must hold kSignatureSize bytes. The expected text is padded with spaces to that size, and
// its terminating zero is left out of the comparison.
bool isSignature(const char *bytes)
{
    char expected[kSignatureSize];
    std::memset(expected, ' ', sizeof expected);
    std::memcpy(expected, kSignature, sizeof kSignature - 1);
    return std::memcmp(bytes, expected, kSignatureSize) == 0;
}

// Built byte by byte, so neither the alignment of p nor the host's byte order matters. Bytes 10 27
// 00 00 (hex) give 0x2710 = 10000. The casts come before the shifts so that the top byte is not
// shifted into the sign bit of an int.
static inline uint32_t le32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

static inline int32_t les32(const unsigned char *p)
{
    return static_cast<int32_t>(le32(p));
}

// Offsets count from the first byte after the signature, and b must hold kHeaderSize bytes. No
// value is checked here.
void parseHeader(const unsigned char *b, Header &h)
{
    std::memcpy(h.kindText, b, 32);
    h.columnCount = les32(b + 36);
    h.lastIndex = les32(b + 44);
    h.interval = les32(b + 48);
    h.dataSize = les32(b + 52);
    for (int j = 0; j < kLineCount; ++j) {
        // Each line has a block of 128 bytes, while the names stand in a table of their own: for j
        // = 2 the block starts at 512 and the name at 2304.
        const unsigned char *d = b + 256 + 128 * j;
        h.valueType[j] = d[0];
        h.decimals[j] = d[3];
        h.factor[j] = les32(d + 16);
        h.divisor[j] = les32(d + 20);
        h.offset[j] = les32(d + 24);
        std::memcpy(h.name[j], b + 2240 + 32 * j, 32);
    }
    h.timeBase = le32(b + 2756);
    h.writePos = les32(b + 2764);
    h.startOffset = le32(b + 2772);
    h.auxOffset = les32(b + 2776);
    h.recordCount = les32(b + 2780);
}

// Matches the whole text, not just a prefix: after kind there must be a zero byte or the end of
// the field. kind must not be longer than kindText.
bool isKind(const Header &h, const char *kind)
{
    const size_t n = std::strlen(kind);
    return std::memcmp(h.kindText, kind, n) == 0 && (n == sizeof h.kindText || h.kindText[n] == 0);
}

bool isUsable(const Header &h)
{
    // Tested first because oldestSlot, called at the end, divides by columnCount.
    if (h.columnCount < 1 || h.columnCount > kLineCount)
        return false;
    if (h.dataSize < 0 || h.dataSize > kDataBufferSize)
        return false;
    // The full ring must fit into the buffer: 4 columns and a lastIndex of 999 need 4 * 4 * 1000 =
    // 16000 bytes. The product is formed in 64 bits because a large lastIndex would overflow 32.
    if (h.lastIndex < 0
        || 4 * static_cast<int64_t>(h.columnCount) * (static_cast<int64_t>(h.lastIndex) + 1)
            > kDataBufferSize)
        return false;
    if (h.writePos < 0 || h.recordCount < 0)
        return false;
    return oldestSlot(h) <= h.lastIndex;
}

int32_t oldestSlot(const Header &h)
{
    // writePos counts bytes. With 4 columns a slot takes 16 bytes, so position 160 is slot 10; a
    // position inside a slot is rounded down.
    return h.writePos / 4 / h.columnCount;
}

void repairOverflow(Header &h, int32_t &oldest)
{
    // Counts the slots before oldest as records too and moves the start back by their duration.
    // With oldest 100, an interval of 60 and 50 records, the count becomes 150 and both offsets
    // drop by 6000.
    const int64_t shift = static_cast<int64_t>(oldest) * h.interval;
    // Companion logs take the repair without the sampling's test, so their count
    // can be anywhere up to the top of the range: saturate rather than wrap.
    h.recordCount = static_cast<int32_t>(
        qMin<int64_t>(std::numeric_limits<int32_t>::max(), static_cast<int64_t>(h.recordCount) + oldest));
    h.startOffset -= shift;
    h.auxOffset -= shift;
    // The caller's variable is changed as well, so that its pass over the ring starts at slot 0.
    oldest = 0;
}

int64_t DataArea::read(QIODevice &device, int64_t want)
{
    // The area is filled once, right after it is reserved: on huge pages that
    // costs a few page faults instead of thousands. They need 2 MiB alignment.
    constexpr uintptr_t kHugePage = 2u << 20;
    want = qBound<int64_t>(0, want, kDataBufferSize);
    // A file cannot deliver more than it holds: a short log whose header claims
    // 16 MiB gets a buffer of its real size.
    if (!device.isSequential())
        want = qMin<int64_t>(want, qMax<int64_t>(0, device.bytesAvailable()));
    // Below 2 MiB no whole huge page would fit, so the extra space for alignment is not spent.
    const bool huge = want >= static_cast<int64_t>(kHugePage);
    m_storage.reset(new unsigned char[static_cast<size_t>(want) + (huge ? kHugePage : 0)]);
    bytes = m_storage.get();
    if (huge) {
        // Rounds up to the next multiple of 2 MiB: 0x2100010 becomes 0x2200000. m_storage keeps
        // the address that must be freed, while bytes may point further in.
        bytes = reinterpret_cast<unsigned char *>(
            (reinterpret_cast<uintptr_t>(bytes) + kHugePage - 1) & ~(kHugePage - 1));
#ifdef __linux__
        // The length is rounded down to whole huge pages. This is only a hint, so its result is
        // ignored and reading works without it.
        madvise(bytes, static_cast<size_t>(want) & ~(kHugePage - 1), MADV_HUGEPAGE);
#endif
    }
    size = readFully(device, reinterpret_cast<char *>(bytes), want);
    return size;
}

int64_t readFully(QIODevice &device, char *data, int64_t size)
{
    int64_t got = 0;
    // A device may deliver less than was asked for, so reading goes on until 0 or an error. The
    // result may be short, and callers must compare it with the size they wanted.
    while (got < size) {
        const qint64 n = device.read(data + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

} // namespace BinaryLog

using namespace BinaryLog;

namespace
{

// How the words of a line become values.
enum class Conversion { Unsigned, Signed, SignedRaw, Float, Raw };

Conversion conversionOf(uint8_t type)
{
    switch (type) {
    case 2:
    case 4:
        return Conversion::Unsigned;
    case 3:
    case 5:
        return Conversion::Signed;
    case 7:
        return Conversion::SignedRaw;
    case 8:
        return Conversion::Float;
    // Unknown types are not refused: their words are taken as plain unsigned numbers without
    // scaling.
    default:
        return Conversion::Raw;
    }
}

struct Scaling {
    double offset;
    double factor; // 0: none
    // Positive divides, negative multiplies by its absolute value, 0 does nothing.
    int32_t divisor;
};

template <Conversion C> inline double convert(uint32_t raw, const Scaling &s)
{
    double v;
    if constexpr (C == Conversion::Float) {
        float f;
        // Takes the word's bits as a float; a pointer cast would break the aliasing rules.
        std::memcpy(&f, &raw, sizeof f);
        return f;
    } else if constexpr (C == Conversion::SignedRaw) {
        return static_cast<int32_t>(raw);
    } else if constexpr (C == Conversion::Raw) {
        return raw;
    } else {
        // Offset first, then factor, then divisor. A word of 250 with offset -50, no factor and
        // divisor 10 gives 20; with divisor -10 it gives 2000.
        v = (C == Conversion::Signed ? static_cast<double>(static_cast<int32_t>(raw))
                                     : static_cast<double>(raw))
            + s.offset;
        if (s.factor != 0)
            v *= s.factor;
        if (s.divisor > 0)
            v /= s.divisor;
        else if (s.divisor < 0)
            v *= -static_cast<double>(s.divisor);
        return v;
    }
}

// Borrows the header and the data area, so both must outlive it.
struct LineFill {
    const Header &h;
    const unsigned char *data;
    int32_t firstSlot;
    int32_t count;
    int32_t slotsWithData;
    uint64_t firstMs;
    uint64_t stepMs;
};

struct LineStats {
    bool anyRecord = false; // a record that is not a gap
    bool anyValue = false; // a value that counts for the axis range
    // Start values that the first counted value replaces on both sides. They mean nothing while
    // anyValue is false.
    double minimum = DBL_MAX;
    double maximum = -DBL_MAX;
};

// One pass over the ring for line j.
template <Conversion C> LineStats fillLine(const LineFill &f, int j, LineData &out)
{
    // The header keeps offset and factor as signed numbers. For types that are not signed the same
    // bits are read as unsigned, so a stored -1 means 4294967295.
    const Scaling s { C == Conversion::Signed ? static_cast<double>(f.h.offset[j])
                                              : static_cast<double>(static_cast<uint32_t>(f.h.offset[j])),
        C == Conversion::Signed ? static_cast<double>(f.h.factor[j])
                                : static_cast<double>(static_cast<uint32_t>(f.h.factor[j])),
        f.h.divisor[j] };
    const int columns = f.h.columnCount;
    LineStats st;
    uint64_t t = f.firstMs;
    int32_t slot = f.firstSlot;
    for (int32_t k = 0; k < f.count; ++k) {
        out.time[k] = static_cast<int64_t>(t);
        // The bound is tested before the slot is read. A gap is marked in column 0 and applies to
        // the whole record, so each line tests that column and not its own.
        if (slot < f.slotsWithData && word(f.data, columns, slot, 0) != kGapWord) {
            const double v = convert<C>(word(f.data, columns, slot, j), s);
            out.value[k] = v;
            st.anyRecord = true;
            // NaN, infinite and missing values stay in the line but must not stretch its axis.
            if (std::isfinite(v) && !isMissingValue(v)) {
                st.anyValue = true;
                if (v < st.minimum)
                    st.minimum = v;
                if (v > st.maximum)
                    st.maximum = v;
            }
        } else {
            out.value[k] = kMissingValue;
        }
        // Time advances over gaps too, so every record keeps its place on the time axis.
        t += f.stepMs;
        // Wraps after the last slot: with lastIndex 9 and a start at 8 the order is 8, 9, 0, 1.
        slot = slot + 1 > f.h.lastIndex ? 0 : slot + 1;
    }
    out.count = f.count;
    return st;
}

// The text is looked up at run time, so callers mark it with QT_TRANSLATE_NOOP for the translation
// tools to find it.
TaskResult failure(const char *message)
{
    return TaskResult::warning(
        QCoreApplication::translate("TXChartClass", message), ImportRecord::errorTitle());
}

} // namespace

// overflowRepaired must not be null. Failures up to and including the data area leave doc
// untouched; after that its setup and lines are overwritten.
TaskResult readBinaryLog(QIODevice &file, ChartData &doc, TaskHost &host, bool *overflowRepaired)
{
    static const char *const kHeaderBroken
        = QT_TRANSLATE_NOOP("TXChartClass", "Zelmatic sampling seems to be broken (header)!");
    *overflowRepaired = false;
    host.progress(1, 255);
    char signature[kSignatureSize];
    if (readFully(file, signature, kSignatureSize) != kSignatureSize || !isSignature(signature))
        return failure(QT_TRANSLATE_NOOP("TXChartClass", "File is no Zelmatic sampling!"));

    host.progress(10, 255);
    unsigned char headerBytes[kHeaderSize];
    if (readFully(file, reinterpret_cast<char *>(headerBytes), kHeaderSize) != kHeaderSize)
        return failure(kHeaderBroken);
    Header h;
    parseHeader(headerBytes, h);
    if (!isUsable(h))
        return failure(kHeaderBroken);

    host.progress(20, 255);
    DataArea area;
    if (area.read(file, h.dataSize) < h.dataSize) {
        if (!host.askYesNo(QCoreApplication::translate("TXChartClass", "Try to fix missing data?")))
            return failure(
                QT_TRANSLATE_NOOP("TXChartClass", "Zelmatic sampling seems to be broken (filesize)!"));
        // Lowered to what was really read, so that slotsRead excludes the slots beyond it and they
        // become gaps.
        h.dataSize = static_cast<int32_t>(area.size);
    }

    host.progress(192, 255);
    ChartSetup &s = doc.setup;
    std::memset(s.title, 0, sizeof s.title);
    std::memcpy(s.title, h.kindText, sizeof h.kindText);
    ImportRecord::clearLines(doc);
    s.sampleInterval = h.interval;
    s.lineCount = h.columnCount;

    int32_t oldest = oldestSlot(h);
    // Records that start at a later slot but end before the ring does are the sign of the
    // overflow: slot 100 with 50 records in a ring up to 999. The question is asked only then, and
    // the sum is formed in 64 bits.
    if (oldest != 0 && static_cast<int64_t>(oldest) + h.recordCount <= h.lastIndex
        && host.askYesNo(
            QCoreApplication::translate("TXChartClass", "Try to fix Climnova firmware overflow bug?"))) {
        // Must run before fill is built, which takes the start slot, the count and the first time
        // from the repaired values.
        repairOverflow(h, oldest);
        *overflowRepaired = true;
    }

    // A record in a slot that was not read (short file, or a ring larger than its
    // data area) has no values: it is a gap, not a record of zeros.
    const LineFill fill { h, area.bytes, oldest, qMin(h.recordCount, kMaxSamples), slotsRead(h, h.dataSize),
        static_cast<uint64_t>(firstRecordSeconds(h)) * 1000u,
        static_cast<uint64_t>(static_cast<int64_t>(h.interval)) * 1000u };
    const int lines = h.columnCount;
    ImportRecord::expectSamples(doc, lines, fill.count);
    for (int j = 0; j < lines; ++j) {
        ImportRecord::copyField(s.lineName[j], 32, h.name[j], 32);
        s.valueType[j] = h.valueType[j];
        s.lineDecimals[j] = h.decimals[j];
        LineStats st;
        if (fill.count > 0) {
            LineData &out = *doc.lineData[j];
            // The type is chosen once per line, so the loop over the records has no branch for it.
            switch (conversionOf(h.valueType[j])) {
            case Conversion::Unsigned:
                st = fillLine<Conversion::Unsigned>(fill, j, out);
                break;
            case Conversion::Signed:
                st = fillLine<Conversion::Signed>(fill, j, out);
                break;
            case Conversion::SignedRaw:
                st = fillLine<Conversion::SignedRaw>(fill, j, out);
                break;
            case Conversion::Float:
                st = fillLine<Conversion::Float>(fill, j, out);
                break;
            case Conversion::Raw:
                st = fillLine<Conversion::Raw>(fill, j, out);
                // Raw words are whole numbers. Without any record the decimals from the header
                // stay.
                if (st.anyRecord)
                    s.lineDecimals[j] = 0;
                break;
            }
        }
        ImportRecord::setAxisRange(s, j, st.anyValue, st.minimum, st.maximum);
        // Runs from 191 to 255 whatever the number of lines: with 4 lines it reports 207, 223, 239
        // and 255.
        host.progress(191 + (64 * (j + 1)) / lines, 255);
    }
    // Tested after the loop, so names, types and axis ranges are set even for a log without
    // records.
    if (fill.count <= 0)
        return ImportRecord::noSamples();
    ImportRecord::setRangeFromLine0(doc);
    return TaskResult::success();
}
