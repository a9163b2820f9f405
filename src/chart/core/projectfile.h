// Project files (*.gpx): the record and the buffers of a document as one file.
//
// Layout: a QDataStream byte-array block with the 51-byte header text, then a
// block in qCompress framing (big-endian uncompressed length, zlib stream)
// whose content is a stream of byte-array blocks: the record, one LineData per
// line in use, and the state log and parameters when dryMateData is set.
// Widget-free: the document, the converter, the tests and the benchmark share it.
#pragma once

#include "model/chartdata.h"
#include "model/taskhost.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <memory>

class QIODevice;

namespace ProjectFile
{

constexpr int kHeaderLength = 51;
extern const char kHeaderV14[]; // written and read
extern const char kHeaderV13[]; // read: state codes above 9 were one lower

// Size of the uncompressed content for lineCount lines, with or without the dryMate blocks.
qint64 innerSize(int lineCount, bool dryMate);

// Buffers that a caller reading many projects in a row (the fuzz target, a
// batch) keeps between reads: they grow to the largest project read and are
// reused, sparing each read a fresh allocation and its page faults. A single
// read needs none; it allocates and frees its own.
class ReadBuffers
{
public:
    ReadBuffers() = default;
    ~ReadBuffers();
    ReadBuffers(const ReadBuffers &) = delete;
    ReadBuffers &operator=(const ReadBuffers &) = delete;

    // The compressed block and the inflated content, at least bytes long; null
    // when that much memory cannot be had.
    char *block(size_t bytes) { return take(m_block, bytes); }
    char *inner(size_t bytes) { return take(m_inner, bytes); }
    void releaseBlock();
    // A second set of document buffers that a read fills and then exchanges
    // with the document's: a file that fails part way leaves the document as
    // it was. Null when it cannot be had.
    ChartData *spare();
    // Room for the small pieces of a file that straddle two blocks.
    char *scratch(size_t bytes) { return take(m_scratch, bytes); }

    // Threads that may inflate the lines of one file side by side; 0: one per core.
    int threads = 0;

private:
    struct Area {
        char *data = nullptr;
        size_t size = 0; // allocated
        size_t used = 0; // by the last read
    };
    static char *take(Area &area, size_t bytes);

    Area m_block;
    Area m_inner;
    Area m_scratch;
    std::unique_ptr<ChartData> m_spare;
};

// Reads a project from dev into data: the record, the lines in use (the others
// are emptied), the state log and parameters of a dryMate project; sets flags
// bit 1 for a dryMate project, the visible window to the chosen range and
// recounts rangeSamples. Widgets are left to the caller. version receives 13 or
// 14. Refuses a foreign header ("File is no Trendolyx project!") and any
// corrupt, truncated or out-of-range content ("Error in Trendolyx project!"),
// leaving data untouched; no allocation exceeds what the largest real project
// needs, whatever the file claims. A file made of pieces that each end on a
// byte boundary (as this program and any parallel compressor write them) is
// inflated piece by piece straight into spare buffers, which then take the
// place of the document's: the buffers of the lines read may change address.
// The lines of a file this program wrote are inflated side by side on the
// cores. Any other valid stream is inflated whole and copied in.
// Progress: (1, 255) once the header is accepted, (31, 255), (255, 255).
// buffers, when given, are used and kept instead of fresh ones.
TaskResult read(
    QIODevice &dev, ChartData &data, TaskHost &host, int *version = nullptr, ReadBuffers *buffers = nullptr);

// How the compressed block is made: the inner stream is cut into pieces that
// are compressed side by side and joined into the one zlib stream of the
// format. A piece of the same bytes as an earlier one (the times the lines of
// a sampling share) repeats that one's output. The file reads the same
// whatever the choice.
struct WriteOptions {
    int pieces = 0; // about this many; 0: by the number of cores, a line's times and values apart
    int threads = 0; // 0: one per core
    bool compress = true; // false: stored blocks, no compression
};

// Writes data as a V1.4 project to dev and stamps saveTime. Fails with "Error
// while writing file!" when dev refuses bytes. The caller's thread takes part
// in the compression; progress is reported on it alone. Without
// options.compress the content is stored in the same framing, uncompressed: a
// valid project, four times the size, written in a fraction of the time (for
// checks that write many).
// Progress: (1, 255), (31, 255) after the header, (255, 255).
TaskResult write(QIODevice &dev, ChartData &data, TaskHost &host, const WriteOptions &options = {});

// Opens path and reads it; "Error reading file!" when it cannot be opened.
TaskResult load(const QString &path, ChartData &data, TaskHost &host, int *version = nullptr);

// Backs up an existing path to backupName(path), then replaces path as
// SafeFile::Replace does: a failed or killed save leaves the previous project
// and its backup as they were (or the backup already replaced by the previous
// project). Links are followed to the real file. A project the user may not
// write, or one that is not a regular file, is refused with "Error while
// writing file!", as is any failure to write the new file completely.
TaskResult save(const QString &path, ChartData &data, TaskHost &host);

// path with every ".gpx", in any case, replaced by ".bak".
QString backupName(const QString &path);

} // namespace ProjectFile
