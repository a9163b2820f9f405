// What every fuzz target shares: one document for all runs (its buffers are
// 68 MiB, too much to allocate per input) and a Qt core application.
#pragma once

#include "model/chartdata.h"
#include "model/taskhost.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

inline ChartData &fuzzDocument()
{
    static ChartData *doc = new ChartData;
    ChartData::initSetup(doc->setup);
    return *doc;
}

// A promise a reader broke aborts the run like a crash, so that the fuzzer and
// every corpus replay catch wrong results as well as crashes.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// What every document read promises: the lines in use within the record's 16,
// every count within its buffer, the lines not in use empty, the state log's
// count within its buffer, and the samples in the chosen range counted.
inline void checkDocument(const ChartData &doc)
{
    const ChartSetup &s = doc.setup;
    FUZZ_CHECK(s.lineCount >= 0 && s.lineCount <= kLineCount);
    for (int j = 0; j < kLineCount; ++j) {
        const int32_t n = doc.lineData[j]->count;
        FUZZ_CHECK(n >= 0 && n <= kMaxSamples);
        FUZZ_CHECK(j < s.lineCount || n == 0);
    }
    FUZZ_CHECK(doc.stateLog->count >= 0 && doc.stateLog->count <= kMaxSamples);
    FUZZ_CHECK(s.rangeSamples == countRangeSamples(s, *doc.lineData[0]));
}

// What an imported sampling promises on top: at least one line, its text fields
// ended within their bytes, and every line in use a column of the same rows,
// with the times of line 0 and the log's start and end at its first and last.
inline void checkSampling(const ChartData &doc)
{
    checkDocument(doc);
    const ChartSetup &s = doc.setup;
    FUZZ_CHECK(s.lineCount >= 1);
    FUZZ_CHECK(std::memchr(s.title, 0, sizeof s.title));
    const LineData &line0 = *doc.lineData[0];
    const int32_t n = line0.count;
    for (int j = 0; j < s.lineCount; ++j) {
        FUZZ_CHECK(std::memchr(s.lineName[j], 0, sizeof s.lineName[j]));
        FUZZ_CHECK(std::memchr(s.lineUnit[j], 0, sizeof s.lineUnit[j]));
        const LineData &line = *doc.lineData[j];
        FUZZ_CHECK(line.count == n);
        FUZZ_CHECK(std::memcmp(line.time, line0.time, sizeof(int64_t) * static_cast<size_t>(n)) == 0);
    }
    FUZZ_CHECK(s.logStart == (n > 0 ? line0.time[0] : 0));
    FUZZ_CHECK(s.logEnd == (n > 0 ? line0.time[n - 1] : 0));
}

// A binary log is a ring of records one sample interval apart: the times of an
// accepted log run from the first in steps of the interval (in the 64-bit
// arithmetic of the reader, which a hostile interval may wrap).
inline void checkRecordTimes(const ChartData &doc)
{
    const LineData &line0 = *doc.lineData[0];
    const uint64_t first = static_cast<uint64_t>(line0.time[0]);
    const uint64_t step = static_cast<uint64_t>(static_cast<int64_t>(doc.setup.sampleInterval)) * 1000u;
    for (int32_t k = 0; k < line0.count; ++k)
        FUZZ_CHECK(static_cast<uint64_t>(line0.time[k]) == first + static_cast<uint64_t>(k) * step);
}

// Readers translate their messages and some use Qt's file classes.
inline void makeFuzzApplication(int *argc, char ***argv)
{
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    (void)app;
}

// Every target creates the application before its first input.
#define TX_FUZZ_INITIALIZE                                                                         \
    extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)                                   \
    {                                                                                              \
        makeFuzzApplication(argc, argv);                                                           \
        return 0;                                                                                  \
    }

// The input as a read-only device over the fuzzer's bytes, without a copy.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : FuzzInput(QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<int>(size)))
    {
    }
    explicit FuzzInput(const QByteArray &bytes)
        : m_bytes(bytes)
        , m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
    }
    QIODevice &device() { return m_buffer; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
};

// Splits data at every occurrence of the separator into at most n parts; the
// missing parts are empty.
inline QList<QByteArray> splitInput(const uint8_t *data, size_t size, const QByteArray &separator, int n)
{
    const QByteArray all(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QList<QByteArray> parts;
    int from = 0;
    while (parts.size() < n - 1) {
        const int at = all.indexOf(separator, from);
        if (at < 0)
            break;
        parts << all.mid(from, at - from);
        from = at + separator.size();
    }
    parts << all.mid(from);
    while (parts.size() < n)
        parts << QByteArray();
    return parts;
}

// A binary log's record counter makes the reader write that many samples into
// every line whatever the file holds: a few bytes claiming 262144 records cost
// 64 MiB of writes and hold the fuzzer to a few dozen inputs a second. Counts
// above kFuzzRecords are folded into 0..kFuzzRecords (negative ones stay), so
// every path of the reader runs with small buffers; the clip at the buffers'
// capacity has its own tests.
constexpr int32_t kFuzzRecords = 4096;
inline void foldRecordCount(QByteArray &log)
{
    constexpr int kAt = 64 + 2780; // signature, then the header's recordCount
    if (log.size() < kAt + 4)
        return;
    const int32_t n = qFromLittleEndian<qint32>(log.constData() + kAt);
    if (n > kFuzzRecords) {
        char folded[4];
        qToLittleEndian<qint32>(n % (kFuzzRecords + 1), folded);
        log.replace(kAt, 4, folded, 4);
    }
}
