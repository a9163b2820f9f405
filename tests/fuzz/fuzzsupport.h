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

inline ChartData &fuzzDocument()
{
    static ChartData *doc = new ChartData;
    ChartData::initSetup(doc->setup);
    return *doc;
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
