// Pieces shared by the text readers: line reading, field splitting, number and
// date parsing, local time. Nothing here allocates per line or per field.
#pragma once

#include <cstdint>
#include <memory>

class QIODevice;

namespace ImportText
{

// Reads a device line by line through one buffer. A line is returned with its
// line end; a last line without a line end is returned as it is; length 0 means
// the data has ended. The pointer stays valid (and writable) until the next call.
class LineReader
{
public:
    explicit LineReader(QIODevice &device);
    int next(char *&line);
    // The next line without its line end (LF, CR LF or 0x07 LF), or without its line feed
    // only. The line is read before it is cut: as arguments of one call the two
    // would run in an unspecified order, and clang cuts a line not yet read.
    int nextWithoutEnd(char *&line);
    int nextWithoutFeed(char *&line);

private:
    QIODevice &m_device;
    std::unique_ptr<char[]> m_buffer; // not zeroed: only bytes read are looked at
    int m_size;
    int m_begin = 0;
    int m_end = 0;
    bool m_atEnd = false;
};

// Removes the line feed, then one carriage return or 0x07 before it.
int cutLineEnd(const char *line, int length);
// Removes the line feed only.
int cutLineFeed(const char *line, int length);

struct Field {
    char *data;
    int size;
};

// Fields of one line. Every field is counted; the first kMax are kept.
struct Fields {
    static constexpr int kMax = 24;
    Field field[kMax];
    int count = 0;

    const Field &operator[](int i) const { return field[i]; }
};

// Splits at every separator byte, no quoting; an empty line is one empty field.
void split(char *line, int length, char separator, Fields &out);

// Plain decimals such as "-21.50", the usual sample values, nothing around
// them: the digits as an exact integer divided by an exact power of ten is the
// correctly rounded value, the same as a full conversion gives. Anything else
// (spaces, "+", exponents, more than 15 digits) returns false.
inline bool plainDecimal(const char *b, const char *e, double &value)
{
    static constexpr double kPow10[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    const bool negative = b < e && *b == '-';
    const char *p = negative ? b + 1 : b;
    uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; p < e && static_cast<unsigned>(*p - '0') <= 9; ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    if (p < e && *p == '.')
        for (++p; p < e && static_cast<unsigned>(*p - '0') <= 9; ++p, ++digits, ++decimals)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    if (p != e || digits == 0 || digits > 15)
        return false;
    const double v = static_cast<double>(mantissa) / kPow10[decimals];
    value = negative ? -v : v;
    return true;
}

// A whole field as a number (C locale): white space around it and a leading "+"
// allowed, the text ends at the first NUL byte. False when it is not a number.
bool toDouble(const char *text, int size, double &value);
// The same after every space of the field has been removed (in place).
bool toDoubleWithoutSpaces(char *text, int size, double &value);
// Decimal integers with white space around them; false when not a number or out of range.
bool toUInt32(const char *text, int size, uint32_t &value);
bool toInt32(const char *text, int size, int32_t &value);

// Bytes of text up to its first NUL equal the zero-terminated word.
bool equalsWord(const char *text, int size, const char *word);

struct WallTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// "dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy" and "hh:mm": exact digits and a real
// calendar date; hours 00..23, minutes and seconds 00..59.
bool parseDateTime(const char *text, int size, WallTime &out);
bool parseDate(const char *text, int size, WallTime &out);
bool parseHourMinute(const char *text, int size, WallTime &out);
// "h:mm:ss" with hours of one or two digits below 24: whole seconds, or -1.
int parseDuration(const char *text, int size);

// Local wall time to milliseconds since 1970 UTC through the C library's mktime,
// so that an hour skipped by daylight saving time gets mktime's instant (the
// wall time read with the offset in force before the change). Consecutive
// samples mostly share their hour, so the hour's start is remembered and
// mktime runs once per hour, unless the hour itself holds an offset change.
// A wall time that the clock shows twice (the hour repeated when it goes back)
// is its first pass, unless one of the two rows read before it, within an hour
// of it, lies at or after that first pass: then the clocks have gone back in
// between (an hourly sampling repeats the very same wall time), and it and
// every later row of that hour are the second pass. A single row far out of
// order is passed over. A damaged time inside the repeated hour itself cannot
// be told from the clocks going back.
class LocalTime
{
public:
    int64_t toMSecs(const WallTime &t);
    // mktime's seconds for t with the given tm_isdst (-1: let mktime decide).
    static int64_t mktimeSeconds(const WallTime &t, int isDst = -1);

private:
    int64_t m_previous = INT64_MIN; // instants of the last two rows read
    int64_t m_beforePrevious = INT64_MIN;
    int64_t m_secondPass = INT64_MIN; // a second-pass instant once the clocks have gone back
    int64_t m_hourKey = -1;
    bool m_hourUniform = false;
    int64_t m_hourStart = 0;
};

} // namespace ImportText
