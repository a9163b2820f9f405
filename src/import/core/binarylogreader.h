// The Zelmatic binary sampling log (*.LOG): a 64-byte signature, a 3008-byte
// header block and a ring of fixed-size records. The same layout carries the
// dryMate companion logs, so the header and ring helpers are shared with them.
#pragma once

#include "model/chartdata.h"
#include "model/taskhost.h"

#include <cstdint>
#include <memory>

class QIODevice;

namespace BinaryLog
{

constexpr int kSignatureSize = 64;
constexpr int kHeaderSize = 3008;
constexpr int64_t kDataBufferSize = 0x1000000; // 16 MiB: the largest data area we read
constexpr uint32_t kGapWord = 0xBAADF00Du;

bool isSignature(const char *bytes);

struct Header {
    char kindText[32];
    int32_t columnCount;
    int32_t lastIndex;
    int32_t interval;
    int32_t dataSize;
    uint8_t valueType[kLineCount];
    uint8_t decimals[kLineCount];
    int32_t factor[kLineCount];
    int32_t divisor[kLineCount];
    int32_t offset[kLineCount];
    char name[kLineCount][32];
    uint32_t timeBase;
    int32_t writePos;
    int64_t startOffset; // stored unsigned; widened so that the overflow repair cannot wrap
    int64_t auxOffset;
    int32_t recordCount;
};

void parseHeader(const unsigned char *bytes, Header &h);

// kindText up to its NUL equals kind.
bool isKind(const Header &h, const char *kind);

// The header can be used without leaving the 16 MiB buffer: 1 to 16 words per
// record, a data area of 0 to 16 MiB, a ring of at least one slot that lies in
// the buffer, a non-negative record count and an oldest slot inside the ring.
bool isUsable(const Header &h);

// Slot of the oldest record: writePos / 4 / columnCount.
int32_t oldestSlot(const Header &h);

// The firmware overflow repair: the ring is read from slot 0 with F more records
// starting F intervals earlier.
void repairOverflow(Header &h, int32_t &oldest);

// Time of the oldest record in seconds since 1970.
inline int64_t firstRecordSeconds(const Header &h)
{
    return static_cast<int64_t>(h.timeBase) + h.startOffset;
}

// The data area of a log, up to 16 MiB, and the number of bytes read into it.
// It is not zeroed: records are only taken from slots that were read whole.
struct DataArea {
    unsigned char *bytes = nullptr;
    int64_t size = 0;

    // Reads up to want bytes (at most 16 MiB); returns how many arrived.
    int64_t read(QIODevice &device, int64_t want);

private:
    std::unique_ptr<unsigned char[]> m_storage;
};

// Reads until size bytes arrived or the device has no more.
int64_t readFully(QIODevice &device, char *data, int64_t size);

// Word j of slot s, little-endian.
inline uint32_t word(const unsigned char *data, int columns, int slot, int j)
{
    const unsigned char *p = data + 4 * (static_cast<int64_t>(columns) * slot + j);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

// Slots that lie wholly inside the bytes read; records in later slots have no data.
inline int32_t slotsRead(const Header &h, int64_t bytesRead)
{
    return static_cast<int32_t>(bytesRead / (4 * static_cast<int64_t>(h.columnCount)));
}

} // namespace BinaryLog

// Reads a binary sampling log from the start of file into doc: record, names,
// value types, decimals, axis ranges and the 16 sample buffers. Asks the host
// "Try to fix missing data?" for a short data area and "Try to fix Climnova
// firmware overflow bug?" where the record counter looks reset. Refuses a bad
// signature, a header that does not describe a ring inside the 16 MiB buffer,
// and a short data area the user does not let repair. Keeps at most the first
// 262144 records. overflowRepaired tells whether the repair was applied, for the
// companion logs.
TaskResult readBinaryLog(QIODevice &file, ChartData &doc, TaskHost &host, bool *overflowRepaired);
