#include "zelmaticcsvwriter.h"

#include "importrecord.h"
#include "model/workers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QIODevice>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

QVector<int> exportLines(const ChartSetup &setup)
{
    const int n = qBound(0, setup.lineCount, kLineCount);
    QVector<int> lines;
    for (int i = 0; i < n; ++i)
        if (setup.lineFlags[i] & kLineShown)
            lines << i;
    if (lines.isEmpty())
        for (int i = 0; i < n; ++i)
            lines << i;
    return lines;
}

namespace
{

constexpr int kMaxDecimals = 15; // more are noise in a double
constexpr int kChunk = 1 << 16;
constexpr int kFieldRoom = 512; // the longest field: a huge value in fixed notation
constexpr int kRowsPerChunk = 8192;

// Output through one buffer, flushed in large pieces.
class Out
{
public:
    explicit Out(QIODevice &device)
        : m_device(device)
    {
    }
    void bytes(const char *p, int n)
    {
        if (m_used + n > kChunk)
            flush();
        if (n > kChunk) {
            m_ok = m_ok && m_device.write(p, n) == n;
            return;
        }
        std::memcpy(m_buffer + m_used, p, static_cast<size_t>(n));
        m_used += n;
    }
    void byte(char c) { bytes(&c, 1); }
    bool flush()
    {
        if (m_used > 0)
            m_ok = m_ok && m_device.write(m_buffer, m_used) == m_used;
        m_used = 0;
        return m_ok;
    }

private:
    QIODevice &m_device;
    char m_buffer[kChunk];
    int m_used = 0;
    bool m_ok = true;
};

// Local wall time in ms for UTC ms. The offset is looked up once per day of
// UTC (each lookup asks the system's time zone, which is slow and may stat its
// file), per hour only inside a day in which it changes, and per sample only
// inside such an hour.
class WallClock
{
public:
    int64_t wallMs(int64_t t)
    {
        if (m_day.uniformAt(t, 86400000))
            return t + m_day.offset;
        return t + (m_hour.uniformAt(t, 3600000) ? m_hour.offset : offsetMs(t));
    }

private:
    static int64_t offsetMs(int64_t t)
    {
        return int64_t(QDateTime::fromMSecsSinceEpoch(t).offsetFromUtc()) * 1000;
    }

    // One stretch of UTC time (a day or an hour) and whether its offset is the
    // same at both ends.
    struct Stretch {
        int64_t index = INT64_MIN;
        bool uniform = false;
        int64_t offset = 0;

        // Whether t's stretch of `length` ms has one offset throughout; then `offset`.
        bool uniformAt(int64_t t, int64_t length)
        {
            const int64_t i = t >= 0 ? t / length : (t - length + 1) / length;
            if (i != index) {
                index = i;
                offset = offsetMs(i * length);
                uniform = offset == offsetMs(i * length + length - 1);
            }
            return uniform;
        }
    };
    Stretch m_day;
    Stretch m_hour;
};

// Year, month and day of a day count since 1970-01-01 (proleptic Gregorian).
void civilDate(int64_t days, int64_t &year, int &month, int &day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

char *twoDigits(char *p, int v)
{
    *p++ = char('0' + v / 10);
    *p++ = char('0' + v % 10);
    return p;
}

// "dd.MM.yyyy hh:mm:ss" of a wall time; returns the length.
int formatDateTime(char *p, int64_t wall)
{
    const int64_t dayMs = 86400000;
    int64_t days = wall / dayMs, rest = wall % dayMs;
    if (rest < 0) {
        rest += dayMs;
        --days;
    }
    int64_t year;
    int month, day;
    civilDate(days, year, month, day);
    const int seconds = static_cast<int>(rest / 1000);
    char *const start = p;
    p = twoDigits(p, day);
    *p++ = '.';
    p = twoDigits(p, month);
    *p++ = '.';
    // Four digits at least, as the format has them; a corrupt time may need more.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, year);
    const int len = static_cast<int>(r.ptr - digits);
    for (int k = len; k < 4; ++k)
        *p++ = '0';
    std::memcpy(p, digits, static_cast<size_t>(len));
    p += len;
    *p++ = ' ';
    p = twoDigits(p, seconds / 3600);
    *p++ = ':';
    p = twoDigits(p, seconds / 60 % 60);
    *p++ = ':';
    p = twoDigits(p, seconds % 60);
    return static_cast<int>(p - start);
}

QByteArray fieldBytes(const char *field, int size)
{
    int n = 0;
    while (n < size && field[n] != '\0')
        ++n;
    return QByteArray(field, n);
}

// Bytes that would end a line or a field early, or change how the reader cuts lines.
void removeControlBytes(QByteArray &text)
{
    QByteArray kept;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20)
            kept += c;
    text = kept;
}

constexpr double kPowersOf10[kMaxDecimals + 1]
    = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };

// The text of v with exactly `decimals` decimals, when that text reads back as
// v; null otherwise (and for -0, which keeps its sign the long way). Below
// 2^50 scaled, the double's spacing is under a quarter of the last decimal,
// so no other text of so many decimals reads back as v: this one is then the
// shortest round-trip text padded to the decimals, digit for digit, at a
// fraction of its cost. Division by an exact power of ten rounds correctly,
// as reading the text does.
char *exactDecimals(char *p, double v, int decimals)
{
    const double scaled = v * kPowersOf10[decimals];
    if (!(std::fabs(scaled) < 1125899906842624.0)) // 2^50; also NaN and infinity
        return nullptr;
    // Any rounding will do: the check below accepts only the right one.
    const int64_t m = static_cast<int64_t>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
    if (double(m) / kPowersOf10[decimals] != v || (m == 0 && std::signbit(v)))
        return nullptr;
    // Digits from the right into a scratch area, then one copy of fixed size
    // (the row buffer has room for it) instead of one of the exact length.
    char scratch[64];
    char *const end = scratch + 32;
    char *q = end;
    uint64_t u = m < 0 ? uint64_t(0) - uint64_t(m) : uint64_t(m);
    for (int k = 0; k < decimals; ++k) {
        *--q = char('0' + u % 10);
        u /= 10;
    }
    if (decimals > 0)
        *--q = '.';
    do {
        *--q = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (m < 0)
        *--q = '-';
    std::memcpy(p, q, 32);
    return p + (end - q);
}

// Text of a chunk of rows; kept from chunk to chunk, never cleared.
struct RowText {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    size_t used = 0;

    char *room(size_t bytes)
    {
        if (used + bytes > size) {
            const size_t larger = qMax(used + bytes, 2 * size);
            std::unique_ptr<char[]> grown(new char[larger]);
            if (used > 0)
                std::memcpy(grown.get(), data.get(), used);
            data = std::move(grown);
            size = larger;
        }
        return data.get() + used;
    }
};

// Rows [from, to) of line 0 inside [beginMs, endMs] as text lines into out.
void formatRows(const ChartData &doc, const QVector<int> &lines, int64_t beginMs, int64_t endMs, int from,
    int to, RowText &out)
{
    const ChartSetup &s = doc.setup;
    const LineData &rows = *doc.lineData[0];
    out.used = 0;
    WallClock clock;
    int decimalsOf[kLineCount];
    for (int i : lines)
        decimalsOf[i] = qBound(0, int(s.lineDecimals[i]), kMaxDecimals);
    for (int k = from; k < to; ++k) {
        const int64_t t = rows.time[k];
        if (t < beginMs || t > endMs)
            continue;
        // Room for the longest row: the date and one longest field per line.
        char *p = out.room(32 + static_cast<size_t>(lines.size()) * kFieldRoom);
        char *const start = p;
        // Years far outside the calendar come only from a corrupt file; keep them printable.
        const int64_t wall = clock.wallMs(qBound<int64_t>(-90000000000000000LL, t, 90000000000000000LL));
        p += formatDateTime(p, wall);
        for (int i : lines) {
            *p++ = ';';
            const LineData &line = *doc.lineData[i];
            const double v = line.value[k];
            if (k >= line.count || isMissingValue(v))
                continue;
            const int decimals = decimalsOf[i];
            if (char *end = exactDecimals(p, v, decimals)) {
                p = end;
                continue;
            }
            // The shortest text that reads back as the same number, never in
            // exponent form, and with at least the line's decimals: the first
            // row gives the line its decimals again on import.
            const auto r = std::to_chars(p, p + kFieldRoom - kMaxDecimals - 2, v, std::chars_format::fixed);
            if (r.ec != std::errc())
                continue;
            char *end = r.ptr;
            const auto *dot = static_cast<const char *>(std::memchr(p, '.', size_t(end - p)));
            int have = dot ? static_cast<int>(end - dot - 1) : 0;
            if (std::isfinite(v) && have < decimals) {
                if (!dot)
                    *end++ = '.';
                for (; have < decimals; ++have)
                    *end++ = '0';
            }
            p = end;
        }
        *p++ = '\n';
        out.used += static_cast<size_t>(p - start);
    }
}

} // namespace

TaskResult writeZelmaticCsv(QIODevice &device, const ChartData &doc, const QVector<int> &lines,
    int64_t beginMs, int64_t endMs, TaskHost &host, int threads)
{
    const ChartSetup &s = doc.setup;
    auto *out = new Out(device); // 64 KiB: not on the stack
    const std::unique_ptr<Out> owner(out);
    host.progress(0, 0);

    QByteArray title = fieldBytes(s.title, sizeof s.title);
    removeControlBytes(title);
    title.truncate(31);
    if (title == "SENSORWERTE")
        title += " Export";
    // An empty first line marks a dryMate-VIS file; a blank title keeps the file
    // a Zelmatic CSV and the chart's title blank.
    if (title.isEmpty())
        title = " ";
    out->bytes(title.constData(), title.size());
    out->byte('\n');

    out->bytes("Datum/Zeit", 10);
    for (int i : lines) {
        QByteArray name = fieldBytes(s.lineName[i], sizeof s.lineName[i]);
        removeControlBytes(name);
        name.replace(';', ',');
        if (name.trimmed().isEmpty())
            name = "Line " + QByteArray::number(i + 1);
        // The number format and the unit in brackets, which the reader takes
        // back: "Temp Innen [0.0 °C]". The values alone could not carry the
        // decimals: a value may need more digits than its line shows.
        QByteArray unit = fieldBytes(s.lineUnit[i], sizeof s.lineUnit[i]);
        removeControlBytes(unit);
        unit.replace(';', ',');
        unit.replace('[', "");
        unit.replace(']', "");
        const int decimals = qBound(0, int(s.lineDecimals[i]), ImportRecord::kMaxLineDecimals);
        name += " [0";
        if (decimals > 0)
            name += '.' + QByteArray(decimals, '0');
        if (!unit.trimmed().isEmpty())
            name += ' ' + unit;
        name += ']';
        out->byte(';');
        out->bytes(name.constData(), name.size());
    }
    out->byte('\n');

    if (!out->flush())
        return TaskResult::critical(QCoreApplication::translate("TXChartClass", "Error while writing file!"),
            ImportRecord::errorTitle());

    // Rows are formatted side by side in chunks, each into a buffer of its own,
    // and written in order as soon as a chunk and those before it are done,
    // while the other threads format on: the file is the same as one thread
    // would write. Buffers go back to a pool once written, so that only the
    // first few chunks pay for fresh memory.
    const int count = qBound(0, doc.lineData[0]->count, kMaxSamples);
    if (threads <= 0)
        threads = Workers::count();
    const int chunks = (count + kRowsPerChunk - 1) / kRowsPerChunk;
    std::vector<std::unique_ptr<RowText>> pool;
    std::mutex poolLock;
    std::vector<std::unique_ptr<RowText>> text(static_cast<size_t>(chunks));
    std::atomic<bool> failed { false };
    bool deviceOk = true;
    const auto format = [&](int i, int) {
        std::unique_ptr<RowText> t;
        {
            const std::lock_guard<std::mutex> lock(poolLock);
            if (!pool.empty()) {
                t = std::move(pool.back());
                pool.pop_back();
            }
        }
        if (!t)
            t = std::make_unique<RowText>();
        t->used = 0;
        // After a failed write the rest is not worth formatting.
        if (!failed.load(std::memory_order_relaxed)) {
            const int from = i * kRowsPerChunk;
            formatRows(doc, lines, beginMs, endMs, from, qMin(count, from + kRowsPerChunk), *t);
        }
        text[static_cast<size_t>(i)] = std::move(t);
    };
    const auto write = [&](int i) {
        std::unique_ptr<RowText> &t = text[static_cast<size_t>(i)];
        if (deviceOk && t->used > 0)
            deviceOk = device.write(t->data.get(), qint64(t->used)) == qint64(t->used);
        if (!deviceOk)
            failed = true;
        const std::lock_guard<std::mutex> lock(poolLock);
        pool.push_back(std::move(t));
    };
    Workers::runInOrder(chunks, threads, format, write);
    if (!deviceOk)
        return TaskResult::critical(QCoreApplication::translate("TXChartClass", "Error while writing file!"),
            ImportRecord::errorTitle());
    host.progress(255, 255);
    return TaskResult::success();
}
