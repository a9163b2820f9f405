#include "deflatejoin.h"

#include <cstring>
#include <memory>
#include <new>

namespace DeflateJoin
{

namespace
{

    // Bits of a deflate stream, least significant first, read 64 bits at a time.
    class Bits
    {
    public:
        Bits(const uint8_t *data, size_t bytes)
            : m_begin(data)
            , m_at(data)
            , m_end(data + bytes)
        {
        }
        // At least 56 bits in the buffer, zeros past the end of the data.
        void refill()
        {
            if (m_end - m_at >= 8) {
                uint64_t word;
                std::memcpy(&word, m_at, 8);
                m_buffer |= word << m_count;
                const int take = (63 - m_count) >> 3;
                m_at += take;
                m_count += take * 8;
            } else {
                while (m_count <= 56) {
                    if (m_at < m_end)
                        m_buffer |= uint64_t(*m_at) << m_count;
                    else
                        ++m_past; // reads past the end count as zeros, and as an error
                    ++m_at;
                    m_count += 8;
                }
            }
        }
        uint64_t peek() const { return m_buffer; }
        void drop(int n)
        {
            m_buffer >>= n;
            m_count -= n;
        }
        uint32_t take(int n)
        {
            if (m_count < n)
                refill();
            const auto v = uint32_t(m_buffer & ((uint64_t(1) << n) - 1));
            drop(n);
            return v;
        }
        int count() const { return m_count; }
        // Position of the next bit from the start of the data.
        size_t position() const { return size_t(m_at - m_begin) * 8 - size_t(m_count); }
        // Skips to the next byte boundary, then n whole bytes.
        bool skipBytes(size_t n)
        {
            drop(m_count & 7);
            const size_t at = position() / 8;
            if (at + n > size_t(m_end - m_begin))
                return false;
            m_at = m_begin + at + n;
            m_buffer = 0;
            m_count = 0;
            m_past = 0;
            return true;
        }
        bool overrun() const { return m_past > 0 && position() > size_t(m_end - m_begin) * 8; }

    private:
        const uint8_t *m_begin;
        const uint8_t *m_at;
        const uint8_t *m_end;
        uint64_t m_buffer = 0;
        int m_count = 0;
        int m_past = 0;
    };

    // A decoding table: entry = symbol << 6 | bits to drop (the code and, for
    // lengths and distances, its extra bits); kInvalid where no code fits.
    constexpr uint16_t kInvalid = 0xffff;
    constexpr int kMaxCodeLength = 15;

    // Canonical Huffman codes of the given lengths into a table of 2^bits entries,
    // bits being the longest code. False for an over-subscribed set of lengths.
    bool buildTable(const uint8_t *lengths, int symbols, const uint8_t *extra, uint16_t *table, int &bits)
    {
        int perLength[kMaxCodeLength + 1] = {};
        int longest = 0;
        for (int s = 0; s < symbols; ++s) {
            ++perLength[lengths[s]];
            if (lengths[s] > longest)
                longest = lengths[s];
        }
        bits = longest > 0 ? longest : 1;
        const int size = 1 << bits;
        for (int i = 0; i < size; ++i)
            table[i] = kInvalid;
        if (longest == 0)
            return true;
        perLength[0] = 0;
        int next[kMaxCodeLength + 1];
        int code = 0;
        int left = 1;
        for (int len = 1; len <= kMaxCodeLength; ++len) {
            code = (code + perLength[len - 1]) << 1;
            next[len] = code;
            left = (left << 1) - perLength[len];
            if (left < 0)
                return false;
        }
        for (int s = 0; s < symbols; ++s) {
            const int len = lengths[s];
            if (len == 0)
                continue;
            const int c = next[len]++;
            int reversed = 0;
            for (int i = 0; i < len; ++i)
                reversed = (reversed << 1) | ((c >> i) & 1);
            const auto entry = uint16_t(s << 6 | (len + (extra ? extra[s] : 0)));
            for (int i = reversed; i < size; i += 1 << len)
                table[i] = entry;
        }
        return true;
    }

    struct Tables {
        uint16_t literal[1 << kMaxCodeLength];
        uint16_t distance[1 << kMaxCodeLength];
        uint8_t literalExtra[288];
        uint8_t distanceExtra[32];

        Tables()
        {
            for (int s = 0; s < 288; ++s)
                literalExtra[s] = s >= 265 && s < 285 ? uint8_t((s - 261) / 4) : 0;
            for (int s = 0; s < 32; ++s)
                distanceExtra[s] = s >= 4 && s < 30 ? uint8_t(s / 2 - 1) : 0;
        }
    };

    // Reads the code lengths of a dynamic block into lengths (288 literal/length,
    // then 32 distance codes).
    bool readDynamicLengths(Bits &in, uint8_t *lengths)
    {
        static const uint8_t kOrder[19]
            = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };
        const int literals = int(in.take(5)) + 257;
        const int distances = int(in.take(5)) + 1;
        const int codeLengths = int(in.take(4)) + 4;
        if (literals > 286 || distances > 30)
            return false;
        uint8_t clLengths[19] = {};
        for (int i = 0; i < codeLengths; ++i)
            clLengths[kOrder[i]] = uint8_t(in.take(3));
        uint16_t clTable[1 << 7];
        int clBits = 0;
        if (!buildTable(clLengths, 19, nullptr, clTable, clBits) || clBits > 7)
            return false;
        uint8_t all[286 + 30];
        int n = 0;
        while (n < literals + distances) {
            if (in.count() < 16)
                in.refill();
            const uint16_t e = clTable[in.peek() & ((1u << clBits) - 1)];
            if (e == kInvalid)
                return false;
            in.drop(e & 63);
            const int sym = e >> 6;
            int repeat = 0;
            uint8_t value = 0;
            if (sym < 16) {
                all[n++] = uint8_t(sym);
                continue;
            } else if (sym == 16) {
                if (n == 0)
                    return false;
                value = all[n - 1];
                repeat = 3 + int(in.take(2));
            } else if (sym == 17) {
                repeat = 3 + int(in.take(3));
            } else {
                repeat = 11 + int(in.take(7));
            }
            if (n + repeat > literals + distances)
                return false;
            while (repeat-- > 0)
                all[n++] = value;
        }
        std::memset(lengths, 0, 288 + 32);
        std::memcpy(lengths, all, size_t(literals));
        std::memcpy(lengths + 288, all + literals, size_t(distances));
        return lengths[256] != 0; // a block needs its end code
    }

    // Walks the blocks of a raw deflate stream: the position of the last block's
    // header bit and of the bit after its end code.
    bool walk(const uint8_t *data, size_t bytes, size_t &finalHeader, size_t &end)
    {
        const std::unique_ptr<Tables> tables(new (std::nothrow) Tables);
        if (!tables)
            return false;
        Bits in(data, bytes);
        for (;;) {
            in.refill();
            const size_t header = in.position();
            const bool final = in.take(1) != 0;
            const uint32_t type = in.take(2);
            if (type == 0) {
                in.drop(in.count() & 7);
                const uint32_t length = in.take(16);
                const uint32_t check = in.take(16);
                if ((length ^ 0xffffu) != check || !in.skipBytes(length))
                    return false;
            } else if (type == 1 || type == 2) {
                uint8_t lengths[288 + 32];
                if (type == 1) {
                    std::memset(lengths, 8, 144);
                    std::memset(lengths + 144, 9, 112);
                    std::memset(lengths + 256, 7, 24);
                    std::memset(lengths + 280, 8, 8);
                    std::memset(lengths + 288, 5, 32);
                } else if (!readDynamicLengths(in, lengths)) {
                    return false;
                }
                int literalBits = 0;
                int distanceBits = 0;
                if (!buildTable(lengths, 288, tables->literalExtra, tables->literal, literalBits)
                    || !buildTable(lengths + 288, 32, tables->distanceExtra, tables->distance, distanceBits))
                    return false;
                const uint64_t literalMask = (uint64_t(1) << literalBits) - 1;
                const uint64_t distanceMask = (uint64_t(1) << distanceBits) - 1;
                // Only the bit lengths matter here: a literal is dropped, a length
                // drops its extra bits and then a distance with its own.
                for (;;) {
                    if (in.count() < 48) {
                        in.refill();
                        if (in.overrun())
                            return false;
                    }
                    const uint16_t e = tables->literal[in.peek() & literalMask];
                    if (e < (256 << 6)) {
                        in.drop(e & 63);
                        continue;
                    }
                    if (e == kInvalid || (e >> 6) > 285)
                        return false;
                    in.drop(e & 63);
                    if ((e >> 6) == 256)
                        break;
                    const uint16_t d = tables->distance[in.peek() & distanceMask];
                    if (d == kInvalid || (d >> 6) > 29)
                        return false;
                    in.drop(d & 63);
                }
            } else {
                return false;
            }
            if (in.overrun() || in.position() > bytes * 8)
                return false;
            if (final) {
                finalHeader = header;
                end = in.position();
                return true;
            }
        }
    }

} // namespace

bool continueAfter(uint8_t *piece, size_t &bytes)
{
    size_t header = 0;
    size_t end = 0;
    // The stream must end in its last byte: nothing but padding may follow.
    if (bytes == 0 || !walk(piece, bytes, header, end) || (end + 7) / 8 != bytes)
        return false;
    piece[header / 8] &= uint8_t(~(1u << (header % 8)));
    // The empty stored block: three zero header bits (in the padding of the
    // last byte when there is room for them), then LEN 0 and NLEN 0xffff.
    const size_t padding = (8 - end % 8) % 8;
    if (padding < 3)
        piece[bytes++] = 0;
    piece[bytes++] = 0;
    piece[bytes++] = 0;
    piece[bytes++] = 0xff;
    piece[bytes++] = 0xff;
    return true;
}

} // namespace DeflateJoin
