#include "zelmaticcsvwriter.h"

#include "importrecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QIODevice>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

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
    // Room for one field written in place; commit() with its length.
    char *room()
    {
        if (m_used + kFieldRoom > kChunk)
            flush();
        return m_buffer + m_used;
    }
    void commit(int n) { m_used += n; }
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

// Local wall time in ms for UTC ms. The offset is looked up once per hour of
// UTC, and per sample only inside an hour in which it changes.
class WallClock
{
public:
    int64_t wallMs(int64_t t)
    {
        const int64_t hour = t >= 0 ? t / 3600000 : (t - 3599999) / 3600000;
        if (hour != m_hour) {
            m_hour = hour;
            const int64_t a = offsetMs(hour * 3600000), b = offsetMs(hour * 3600000 + 3599999);
            m_uniform = a == b;
            m_offset = a;
        }
        return t + (m_uniform ? m_offset : offsetMs(t));
    }

private:
    static int64_t offsetMs(int64_t t)
    {
        return int64_t(QDateTime::fromMSecsSinceEpoch(t).offsetFromUtc()) * 1000;
    }

    int64_t m_hour = INT64_MIN;
    bool m_uniform = false;
    int64_t m_offset = 0;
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

} // namespace

TaskResult writeZelmaticCsv(QIODevice &device, const ChartData &doc, const QVector<int> &lines,
    int64_t beginMs, int64_t endMs, TaskHost &host)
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

    const LineData &rows = *doc.lineData[0];
    const int count = qBound(0, rows.count, kMaxSamples);
    WallClock clock;
    int written = 0;
    for (int k = 0; k < count; ++k) {
        const int64_t t = rows.time[k];
        if (t < beginMs || t > endMs)
            continue;
        // Years far outside the calendar come only from a corrupt file; keep them printable.
        const int64_t wall = clock.wallMs(qBound<int64_t>(-90000000000000000LL, t, 90000000000000000LL));
        char *p = out->room();
        out->commit(formatDateTime(p, wall));
        for (int i : lines) {
            p = out->room();
            *p = ';';
            int n = 1;
            const LineData &line = *doc.lineData[i];
            const double v = line.value[k];
            if (k < line.count && !isMissingValue(v)) {
                // The shortest text that reads back as the same number, never in
                // exponent form, and with at least the line's decimals: the first
                // row gives the line its decimals again on import.
                const auto r
                    = std::to_chars(p + 1, p + kFieldRoom - kMaxDecimals - 1, v, std::chars_format::fixed);
                if (r.ec == std::errc()) {
                    char *end = r.ptr;
                    const auto *dot = static_cast<const char *>(std::memchr(p + 1, '.', size_t(end - p - 1)));
                    int have = dot ? static_cast<int>(end - dot - 1) : 0;
                    const int decimals = qBound(0, int(s.lineDecimals[i]), kMaxDecimals);
                    if (std::isfinite(v) && have < decimals) {
                        if (!dot)
                            *end++ = '.';
                        for (; have < decimals; ++have)
                            *end++ = '0';
                    }
                    n = static_cast<int>(end - p);
                }
            }
            out->commit(n);
        }
        out->byte('\n');
        if ((++written & 4095) == 0)
            host.progress(qMin(254, k * 255 / count), 0);
    }
    if (!out->flush())
        return TaskResult::critical(QCoreApplication::translate("TXChartClass", "Error while writing file!"),
            ImportRecord::errorTitle());
    host.progress(255, 255);
    return TaskResult::success();
}
