#include "projectfile.h"

#include "safefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstdio>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <zlib.h>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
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

// libdeflate at this level compresses a full project in well under a second and
// stays within about 3 % of zlib's level 9, which takes close to a minute.
static constexpr int kCompressionLevel = 5;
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
    // The stored window is not restored: a project opens showing its whole chosen range.
    data.setup.viewBegin = data.setup.rangeBegin;
    data.setup.viewEnd = data.setup.rangeEnd;
    data.setup.rangeSamples = countRangeSamples(data.setup, *data.lineData[0]);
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

static char *append(char *to, const void *from, quint32 bytes)
{
    qToBigEndian<quint32>(bytes, to);
    std::memcpy(to + 4, from, bytes);
    return to + 4 + bytes;
}

TaskResult write(QIODevice &dev, ChartData &data, TaskHost &host, bool compress, ReadBuffers *buffers)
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
    const bool dryMate = data.setup.dryMateData != 0;
    const auto innerLength = size_t(innerSize(lineCount, dryMate));
    Buffer ownInner = buffers ? Buffer() : allocateBuffer(innerLength);
    char *const inner = buffers ? buffers->inner(innerLength) : ownInner.get();
    if (!inner)
        return critical(kWriteError);
    char *p = append(inner, &data.setup, kRecordBytes);
    for (int i = 0; i < lineCount; ++i)
        p = append(p, data.lineData[i], kLineBytes);
    if (dryMate) {
        p = append(p, data.stateLog, kStateBytes);
        p = append(p, data.parameters, kParameterBytes);
    }

    // qCompress framing: block length, uncompressed length, zlib stream.
    libdeflate_compressor *deflater = libdeflate_alloc_compressor(compress ? kCompressionLevel : 0);
    if (!deflater)
        return critical(kWriteError);
    const size_t bound = libdeflate_zlib_compress_bound(deflater, innerLength);
    Buffer ownOut = buffers ? Buffer() : allocateBuffer(8 + bound);
    char *const out = buffers ? buffers->block(8 + bound) : ownOut.get();
    size_t streamLength = 0;
    if (out)
        streamLength = libdeflate_zlib_compress(deflater, inner, innerLength, out + 8, bound);
    libdeflate_free_compressor(deflater);
    ownInner.reset();
    if (streamLength == 0)
        return critical(kWriteError);
    qToBigEndian<quint32>(quint32(4 + streamLength), out);
    qToBigEndian<quint32>(quint32(innerLength), out + 4);
    const auto total = qint64(8 + streamLength);
    if (dev.write(out, total) != total)
        return critical(kWriteError);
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
