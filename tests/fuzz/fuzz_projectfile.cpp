// Fuzzes the project reader. A deflate stream hides its content from the
// fuzzer, so the first byte picks how the rest becomes a file:
//   0: the rest is the file as it is;
//   1: the rest is the uncompressed content, framed and compressed here behind
//      a valid header (bit 3 of the byte chooses V1.3);
//   2: as 1, but the rest is cut into the record and at most one line
//      block of its real size, zero-padded, so that the checks past the blocks
//      (counts, range) see content the fuzzer chose.
#include "fuzzsupport.h"
#include "chart/core/projectfile.h"

#include <QBuffer>
#include <QtEndian>
#include <cstring>
#include <zlib.h>

TX_FUZZ_INITIALIZE

static void appendBlock(QByteArray &to, const QByteArray &block)
{
    char n[4];
    qToBigEndian<quint32>(static_cast<quint32>(block.size()), n);
    to.append(n, 4).append(block);
}

static QByteArray frame(const QByteArray &inner, bool v13)
{
    QByteArray file;
    appendBlock(file, QByteArray(v13 ? ProjectFile::kHeaderV13 : ProjectFile::kHeaderV14, ProjectFile::kHeaderLength));
    uLongf bound = compressBound(static_cast<uLong>(inner.size()));
    QByteArray packed(4 + static_cast<int>(bound), '\0');
    qToBigEndian<quint32>(static_cast<quint32>(inner.size()), packed.data());
    if (compress2(reinterpret_cast<Bytef *>(packed.data() + 4), &bound,
            reinterpret_cast<const Bytef *>(inner.constData()), static_cast<uLong>(inner.size()), 1) != Z_OK)
        return {};
    packed.truncate(4 + static_cast<int>(bound));
    appendBlock(file, packed);
    return file;
}

// The next n bytes of the rest, zero-padded.
static QByteArray take(const uint8_t *&p, size_t &left, size_t n)
{
    QByteArray out(static_cast<int>(n), '\0');
    const size_t k = left < n ? left : n;
    std::memcpy(out.data(), p, k);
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
        file = frame(QByteArray(reinterpret_cast<const char *>(p), static_cast<int>(left)), v13);
    } else {
        QByteArray record = take(p, left, sizeof(ChartSetup));
        ChartSetup setup;
        std::memcpy(&setup, record.constData(), sizeof setup);
        const int lines = setup.lineCount == 1 ? 1 : 0; // a 4 MiB line block is slow to compress
        QByteArray inner;
        appendBlock(inner, record);
        // Each line block: a count and the first bytes of its buffers.
        for (int i = 0; i < lines; ++i) {
            QByteArray line(sizeof(LineData), '\0');
            const QByteArray head = take(p, left, 64);
            std::memcpy(line.data(), head.constData(), static_cast<size_t>(head.size()));
            appendBlock(inner, line);
        }
        if (setup.dryMateData != 0) {
            appendBlock(inner, take(p, left, sizeof(StateLog)));
            appendBlock(inner, take(p, left, sizeof(ParameterBlock)));
        }
        inner.append(reinterpret_cast<const char *>(p), static_cast<int>(left));
        file = frame(inner, v13);
    }
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    FixedAnswerHost host(true);
    ProjectFile::read(buffer, fuzzDocument(), host);
    return 0;
}
