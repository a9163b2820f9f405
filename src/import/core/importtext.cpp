#include "importtext.h"

#include <QIODevice>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace ImportText
{

static constexpr int kSmallestBuffer = 1 << 12;
static constexpr int kFirstBufferSize = 1 << 20;
// A longer line is handed out in pieces; no file of ours has one.
static constexpr int kLargestBuffer = 1 << 28;

// A file smaller than the usual first buffer gets one just larger than itself,
// so that a short file does not cost a megabyte. Sizes stay powers of two, so
// a buffer that has to grow still stops at kLargestBuffer exactly.
static int firstBufferSize(const QIODevice &device)
{
    if (device.isSequential())
        return kFirstBufferSize;
    const qint64 left = device.bytesAvailable();
    int size = kSmallestBuffer;
    while (size < kFirstBufferSize && size <= left)
        size *= 2;
    return size;
}

LineReader::LineReader(QIODevice &device)
    : m_device(device)
    , m_size(firstBufferSize(device))
{
    m_buffer.reset(new char[static_cast<size_t>(m_size)]);
}

int LineReader::next(char *&line)
{
    for (;;) {
        char *start = m_buffer.get() + m_begin;
        if (m_begin < m_end) {
            if (const void *lf = std::memchr(start, '\n', static_cast<size_t>(m_end - m_begin))) {
                const int length = static_cast<int>(static_cast<const char *>(lf) - start) + 1;
                line = start;
                m_begin += length;
                return length;
            }
        }
        const bool full = m_begin == 0 && m_end == m_size;
        if (m_atEnd || (full && m_size >= kLargestBuffer)) {
            const int length = m_end - m_begin;
            line = start;
            m_begin = m_end;
            return length;
        }
        if (m_begin > 0) {
            std::memmove(m_buffer.get(), start, static_cast<size_t>(m_end - m_begin));
            m_end -= m_begin;
            m_begin = 0;
        }
        if (m_end == m_size) {
            std::unique_ptr<char[]> larger(new char[2 * static_cast<size_t>(m_size)]);
            std::memcpy(larger.get(), m_buffer.get(), static_cast<size_t>(m_end));
            m_buffer = std::move(larger);
            m_size *= 2;
        }
        const qint64 got = m_device.read(m_buffer.get() + m_end, m_size - m_end);
        if (got <= 0)
            m_atEnd = true;
        else
            m_end += static_cast<int>(got);
    }
}

int LineReader::nextWithoutEnd(char *&line)
{
    const int length = next(line);
    return cutLineEnd(line, length);
}

int LineReader::nextWithoutFeed(char *&line)
{
    const int length = next(line);
    return cutLineFeed(line, length);
}

int cutLineEnd(const char *line, int length)
{
    if (length > 0 && line[length - 1] == '\n')
        --length;
    // Some controllers end their lines with 0x07 LF instead of CR LF.
    if (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\x07'))
        --length;
    return length;
}

int cutLineFeed(const char *line, int length)
{
    return length > 0 && line[length - 1] == '\n' ? length - 1 : length;
}

void split(char *line, int length, char separator, Fields &out)
{
    out.count = 0;
    char *p = line;
    char *const end = line + length;
    for (;;) {
        // Fields are short: a plain scan beats a library call per field.
        char *fieldEnd = p;
        while (fieldEnd < end && *fieldEnd != separator)
            ++fieldEnd;
        if (out.count < Fields::kMax)
            out.field[out.count] = { p, static_cast<int>(fieldEnd - p) };
        ++out.count;
        if (fieldEnd == end)
            return;
        p = fieldEnd + 1;
    }
}

static inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static inline int untilNul(const char *text, int size)
{
    const void *nul = std::memchr(text, 0, static_cast<size_t>(size));
    return nul ? static_cast<int>(static_cast<const char *>(nul) - text) : size;
}

// Trims white space; false when nothing is left.
static inline bool trimmed(const char *text, int size, const char *&b, const char *&e)
{
    b = text;
    e = text + untilNul(text, size);
    while (b < e && isSpace(*b))
        ++b;
    while (e > b && isSpace(e[-1]))
        --e;
    return b < e;
}

bool toDouble(const char *text, int size, double &value)
{
    const char *b;
    const char *e;
    if (!trimmed(text, size, b, e))
        return false;
    if (*b == '+') {
        ++b;
        if (b == e || *b == '-')
            return false;
    }
    if (plainDecimal(b, e, value))
        return true;
    double v;
    const auto r = std::from_chars(b, e, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != e)
        return false;
    value = v;
    return true;
}

bool toDoubleWithoutSpaces(char *text, int size, double &value)
{
    size = untilNul(text, size);
    int out = 0;
    for (int i = 0; i < size; ++i)
        if (text[i] != ' ')
            text[out++] = text[i];
    return toDouble(text, out, value);
}

template <typename T> static bool toInteger(const char *text, int size, T &value, bool allowMinus)
{
    const char *b;
    const char *e;
    if (!trimmed(text, size, b, e))
        return false;
    if (*b == '+')
        ++b;
    else if (*b == '-' && !allowMinus)
        return false;
    if (b == e || *b == '+')
        return false;
    T v;
    const auto r = std::from_chars(b, e, v, 10);
    if (r.ec != std::errc() || r.ptr != e)
        return false;
    value = v;
    return true;
}

bool toUInt32(const char *text, int size, uint32_t &value)
{
    return toInteger(text, size, value, false);
}
bool toInt32(const char *text, int size, int32_t &value)
{
    return toInteger(text, size, value, true);
}

bool equalsWord(const char *text, int size, const char *word)
{
    const int n = untilNul(text, size);
    return static_cast<size_t>(n) == std::strlen(word)
        && std::memcmp(text, word, static_cast<size_t>(n)) == 0;
}

static inline bool number(const char *p, int digits, int &v)
{
    v = 0;
    for (int i = 0; i < digits; ++i) {
        const unsigned d = static_cast<unsigned char>(p[i]) - '0';
        if (d > 9)
            return false;
        v = v * 10 + static_cast<int>(d);
    }
    return true;
}

static bool validDate(const WallTime &t)
{
    static const int kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1)
        return false;
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    return t.day <= kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
}

static bool dateAt(const char *p, WallTime &out)
{
    return number(p, 2, out.day) && p[2] == '.' && number(p + 3, 2, out.month) && p[5] == '.'
        && number(p + 6, 4, out.year) && validDate(out);
}

static bool hourMinuteAt(const char *p, WallTime &out)
{
    return number(p, 2, out.hour) && p[2] == ':' && number(p + 3, 2, out.minute) && out.hour < 24
        && out.minute < 60;
}

bool parseDateTime(const char *text, int size, WallTime &out)
{
    if (untilNul(text, size) != 19)
        return false;
    return dateAt(text, out) && text[10] == ' ' && hourMinuteAt(text + 11, out) && text[16] == ':'
        && number(text + 17, 2, out.second) && out.second < 60;
}

bool parseDate(const char *text, int size, WallTime &out)
{
    return untilNul(text, size) == 10 && dateAt(text, out);
}

bool parseHourMinute(const char *text, int size, WallTime &out)
{
    if (untilNul(text, size) != 5 || !hourMinuteAt(text, out))
        return false;
    out.second = 0;
    return true;
}

int parseDuration(const char *text, int size)
{
    size = untilNul(text, size);
    const int h = size - 6; // digits of the hours
    if (h < 1 || h > 2)
        return -1;
    int hours, minutes, seconds;
    if (!number(text, h, hours) || text[h] != ':' || !number(text + h + 1, 2, minutes) || text[h + 3] != ':'
        || !number(text + h + 4, 2, seconds))
        return -1;
    if (hours >= 24 || minutes >= 60 || seconds >= 60)
        return -1;
    return hours * 3600 + minutes * 60 + seconds;
}

int64_t LocalTime::mktimeSeconds(const WallTime &t, int isDst)
{
    std::tm tm {};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = isDst;
    return static_cast<int64_t>(std::mktime(&tm));
}

// Whether the instant s shows the wall time t on the local clock.
static bool showsWallTime(int64_t s, const WallTime &t)
{
    const std::time_t time = static_cast<std::time_t>(s);
    std::tm tm {};
#ifdef _WIN32
    if (localtime_s(&tm, &time) != 0)
        return false;
#else
    if (!localtime_r(&time, &tm))
        return false;
#endif
    return tm.tm_year == t.year - 1900 && tm.tm_mon == t.month - 1 && tm.tm_mday == t.day
        && tm.tm_hour == t.hour && tm.tm_min == t.minute && tm.tm_sec == t.second;
}

// The two instants that show t when the clock shows it twice (the hour repeated
// when the clocks go back); false when it shows t once or never.
static bool repeatedReadings(const WallTime &t, int64_t &first, int64_t &second)
{
    const int64_t a = LocalTime::mktimeSeconds(t, 0), b = LocalTime::mktimeSeconds(t, 1);
    if (a == b || !showsWallTime(a, t) || !showsWallTime(b, t))
        return false;
    first = qMin(a, b);
    second = qMax(a, b);
    return true;
}

// mktime's instant for t, the first of the two in the repeated hour: what mktime
// itself picks there depends on the calls before.
static int64_t firstReading(const WallTime &t)
{
    int64_t first, second;
    return repeatedReadings(t, first, second) ? first : LocalTime::mktimeSeconds(t);
}

// The first and the last second of t's hour.
static void hourEnds(const WallTime &t, WallTime &first, WallTime &last)
{
    first = last = t;
    first.minute = first.second = 0;
    last.minute = last.second = 59;
}

int64_t LocalTime::toMSecs(const WallTime &t)
{
    const int64_t key = ((static_cast<int64_t>(t.year) * 100 + t.month) * 100 + t.day) * 100 + t.hour;
    if (key != m_hourKey) {
        WallTime first, last;
        hourEnds(t, first, last);
        const int64_t next = m_hourStart + 3600;
        if (m_hourUniform && showsWallTime(next, first) && showsWallTime(next + 3599, last)) {
            // The hour right after a whole one starts where that one ended: two
            // readings of the clock instead of four conversions each way. (The
            // second pass of a repeated hour shows the hour before, not this one.)
            m_hourStart = next;
        } else {
            m_hourStart = firstReading(first);
            m_hourUniform = firstReading(last) - m_hourStart == 3599;
        }
        m_hourKey = key;
    }
    int64_t seconds = m_hourUniform ? m_hourStart + t.minute * 60 + t.second : firstReading(t);
    // A wall time of the repeated hour reads as its first pass unless it does
    // not go forward from the rows before it (an hourly sampling repeats the
    // very same wall time), or the second pass has begun already. Only
    // those rows are looked at twice.
    const bool nearSecondPass
        = m_secondPass != INT64_MIN && seconds > m_secondPass - 2 * 3600 && seconds < m_secondPass;
    if (nearSecondPass || seconds <= qMax(m_previous, m_beforePrevious)) {
        int64_t first, second;
        if (repeatedReadings(t, first, second)) {
            const int64_t span = second - first;
            if (m_secondPass != INT64_MIN && std::llabs(second - m_secondPass) < span) {
                seconds = second;
            } else {
                // The later of the two rows before that lie within an hour of
                // this one's readings: a single damaged time far off (a day
                // ahead, a night back) is passed over, so it changes how no
                // other row reads.
                int64_t reference = INT64_MIN;
                for (const int64_t r : { m_previous, m_beforePrevious })
                    if (r != INT64_MIN && r >= first - span && r < second)
                        reference = qMax(reference, r);
                if (reference != INT64_MIN && reference >= first) {
                    seconds = second;
                    m_secondPass = second;
                } else {
                    seconds = first;
                }
            }
        }
    }
    m_beforePrevious = m_previous;
    m_previous = seconds;
    return seconds * 1000;
}

} // namespace ImportText
