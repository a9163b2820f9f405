#include "zelmaticcsvreader.h"

#include "importrecord.h"
#include "importtext.h"
#include "model/workers.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileDevice>
#include <QIODevice>
#include <climits>
#include <cstring>
#include <limits>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

using namespace ImportText;

bool hasSensorTitle(const ChartSetup &setup)
{
    return equalsWord(setup.title, sizeof setup.title, "SENSORWERTE");
}

static TaskResult failure(const char *message)
{
    return TaskResult::warning(
        QCoreApplication::translate("TXChartClass", message), ImportRecord::errorTitle());
}

// Seconds between the middle sample and the next one; with two samples the
// only step there is, with fewer none.
static int32_t middleInterval(const LineData &line0)
{
    const int count = line0.count;
    if (count < 2)
        return 0;
    int m = count / 2;
    if (m + 1 >= count)
        m = count - 2;
    const int64_t seconds = (line0.time[m + 1] - line0.time[m]) / 1000;
    return static_cast<int32_t>(
        qBound<int64_t>(std::numeric_limits<int32_t>::min(), seconds, std::numeric_limits<int32_t>::max()));
}

// A column name that ends in a bracket of its number format and unit, as an
// export writes it ("Temp Innen [0.0 °C]", "Druck [0 mbar]", "Rest [0.00]"), or
// of its unit alone ("Druck [mbar]"): the name before it, the unit and the
// decimals the format shows (-1 without a format). Any other name stays whole.
struct NameParts {
    int nameSize;
    const char *unit = "";
    int unitSize = 0;
    int decimals = -1;
};

static NameParts splitColumnName(const char *name, int size)
{
    NameParts parts { size };
    if (size < 4 || name[size - 1] != ']')
        return parts;
    int open = size - 2;
    while (open > 0 && name[open] != '[')
        --open;
    if (open < 1 || name[open] != '[' || name[open - 1] != ' ')
        return parts;
    const char *p = name + open + 1;
    const char *const end = name + size - 1;
    int decimals = -1;
    if (p < end && *p == '0' && (p + 1 == end || p[1] == ' ' || p[1] == '.')) {
        const char *q = p + 1;
        int zeros = 0;
        if (q < end && *q == '.') {
            ++q;
            while (q < end && *q == '0') {
                ++q;
                ++zeros;
            }
        }
        if (q == end || *q == ' ') {
            decimals = zeros;
            p = q == end ? q : q + 1;
        }
    }
    const int unitSize = static_cast<int>(end - p);
    if (unitSize > 7 || (decimals < 0 && unitSize == 0) || std::memchr(p, '[', size_t(unitSize)))
        return parts;
    parts.nameSize = open - 1;
    parts.unit = p;
    parts.unitSize = unitSize;
    parts.decimals = qMin(decimals, ImportRecord::kMaxLineDecimals);
    return parts;
}

namespace
{

// The bytes of a sampling in memory: a private (copy on write) mapping of a
// file, so that nothing is copied or zero-filled, else all of the device read
// into one buffer. The fields are cut in place, so the text is writable.
class WholeText
{
public:
    explicit WholeText(QIODevice &device)
    {
        auto *file = qobject_cast<QFileDevice *>(&device);
        if (file && !file->isSequential()) {
            const qint64 from = file->pos();
            const qint64 size = file->size() - from;
            if (size > 0 && (m_mapped = file->map(from, size, QFileDevice::MapPrivateOption))) {
                m_file = file;
                m_text = reinterpret_cast<char *>(m_mapped);
                m_size = size;
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_READ)
                // The page tables in one go rather than a fault every few pages.
                // A hint; older kernels refuse it.
                const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
                const uintptr_t begin = reinterpret_cast<uintptr_t>(m_mapped) & ~(page - 1);
                madvise(reinterpret_cast<void *>(begin), reinterpret_cast<uintptr_t>(m_mapped) + size - begin,
                    MADV_POPULATE_READ);
#endif
                file->seek(from + size);
                return;
            }
        }
        m_bytes = device.readAll();
        m_text = m_bytes.data();
        m_size = m_bytes.size();
    }
    ~WholeText()
    {
        if (m_mapped)
            m_file->unmap(m_mapped);
    }
    WholeText(const WholeText &) = delete;
    WholeText &operator=(const WholeText &) = delete;

    char *text() const
    {
        return m_text;
    }
    qint64 size() const
    {
        return m_size;
    }

private:
    QFileDevice *m_file = nullptr;
    uchar *m_mapped = nullptr;
    QByteArray m_bytes;
    char *m_text = nullptr;
    qint64 m_size = 0;
};

// A line longer than this ends the data, as a line reader's largest buffer does.
constexpr qint64 kLongestLine = 1 << 28;

// The line at pos without its line end, and pos moved past it; length 0 at the end.
int nextLine(char *text, qint64 size, qint64 &pos, char *&line)
{
    line = text + pos;
    const qint64 left = size - pos;
    const void *lf = std::memchr(line, '\n', static_cast<size_t>(qMin(left, kLongestLine)));
    const qint64 length = lf ? static_cast<const char *>(lf) - line + 1 : qMin(left, kLongestLine);
    pos += length;
    return cutLineEnd(line, static_cast<int>(length));
}

// A wall time packed into one number while the parts are read side by side;
// the local time rule then reads the rows in order on one thread.
inline int64_t packWallTime(const WallTime &w)
{
    return ((((static_cast<int64_t>(w.year) * 13 + w.month) * 32 + w.day) * 24 + w.hour) * 60 + w.minute) * 60
        + w.second;
}

inline WallTime unpackWallTime(int64_t key)
{
    WallTime w;
    w.second = static_cast<int>(key % 60);
    key /= 60;
    w.minute = static_cast<int>(key % 60);
    key /= 60;
    w.hour = static_cast<int>(key % 24);
    key /= 24;
    w.day = static_cast<int>(key % 32);
    key /= 32;
    w.month = static_cast<int>(key % 13);
    w.year = static_cast<int>(key / 13);
    return w;
}

// One stretch of the data lines, starting at a line start. Its rows go to the
// slots from firstRow on: the lines before it are counted first, and a line
// becomes at most one row, so no two parts share a slot.
struct Part {
    qint64 begin = 0;
    qint64 end = 0;
    int lines = 0;
    int firstRow = 0;
    int rows = 0;
    int skipped = 0;
    bool stopped = false; // a line with another field count ends the data
};

// Data of at least this size per core is read on several threads.
constexpr qint64 kBytesPerPart = 1 << 20;

} // namespace

TaskResult readZelmaticCsv(QIODevice &file, ChartData &doc, TaskHost &host, char *separatorOut, int parts)
{
    ChartSetup &s = doc.setup;
    host.progress(1, 255);
    const WholeText whole(file);
    char *const text = whole.text();
    const qint64 size = whole.size();
    qint64 pos = 0;
    char *line;
    int length = nextLine(text, size, pos, line);
    if (length > 31)
        return failure(QT_TRANSLATE_NOOP("TXChartClass", "Error in CSV title line 1 !"));
    ImportRecord::copyField(s.title, sizeof s.title, line, length);

    length = nextLine(text, size, pos, line);
    const char separator = std::memchr(line, ';', static_cast<size_t>(length)) ? ';'
        : std::memchr(line, ',', static_cast<size_t>(length))                  ? ','
                                                                               : '\0';
    // Trailing empty names are dropped: they are the separators at the end of the line.
    while (length > 0 && line[length - 1] == separator)
        --length;
    Fields names;
    split(line, length, separator, names);
    if (length == 0)
        names.count = 0;
    int n = names.count - 1;
    if (hasSensorTitle(s) && n == 7)
        n = 6; // the last column of these files is not a sensor value
    else if (n < 1 || n > kLineCount)
        return failure(QT_TRANSLATE_NOOP("TXChartClass", "Error in CSV line 2 !\nToo many columns."));
    s.lineCount = n;
    ImportRecord::clearLines(doc);
    int namedDecimals[kLineCount];
    for (int j = 0; j < n; ++j) {
        const NameParts parts = splitColumnName(names[j + 1].data, names[j + 1].size);
        ImportRecord::copyField(s.lineName[j], 32, names[j + 1].data, parts.nameSize);
        ImportRecord::copyField(s.lineUnit[j], sizeof s.lineUnit[j], parts.unit, parts.unitSize);
        namedDecimals[j] = parts.decimals;
        s.valueType[j] = 8;
    }

    const qint64 dataBegin = pos;
    Fields fields;
    length = nextLine(text, size, pos, line);
    split(line, length, separator, fields);
    for (int j = 0; j < n; ++j) {
        int decimals = 0;
        if (j + 1 < fields.count) {
            const Field &f = fields[j + 1];
            if (const void *point = std::memchr(f.data, '.', static_cast<size_t>(f.size)))
                decimals = f.size - static_cast<int>(static_cast<const char *>(point) - f.data) - 1;
        }
        if (namedDecimals[j] >= 0)
            decimals = namedDecimals[j];
        s.lineDecimals[j] = static_cast<uint8_t>(qMin(decimals, ImportRecord::kMaxLineDecimals));
    }
    if (length > 0)
        ImportRecord::expectSamples(doc, n, (size - dataBegin) / (length + 1));
    host.progress(16, 255);

    // The data lines in parts that start at line starts, the lines of each counted.
    const qint64 dataSize = size - dataBegin;
    const int threads = Workers::count();
    if (parts <= 0)
        parts = static_cast<int>(qBound<qint64>(1, dataSize / kBytesPerPart, threads));
    parts = static_cast<int>(qBound<qint64>(1, parts, qMax<qint64>(1, dataSize)));
    std::vector<Part> part(static_cast<size_t>(parts));
    qint64 cut = dataBegin;
    for (int i = 0; i < parts; ++i) {
        part[i].begin = cut;
        if (i + 1 < parts) {
            cut = qMax(cut, dataBegin + dataSize * (i + 1) / parts);
            if (cut > dataBegin && cut < size && text[cut - 1] != '\n') {
                const void *lf = std::memchr(text + cut, '\n', static_cast<size_t>(size - cut));
                cut = lf ? static_cast<const char *>(lf) - text + 1 : size;
            }
        } else {
            cut = size;
        }
        part[i].end = cut;
    }
    Workers::run(parts, threads, [&](int i, int) {
        Part &p = part[static_cast<size_t>(i)];
        qint64 lines = 0;
        char *l;
        for (qint64 at = p.begin; at < p.end; ++lines)
            nextLine(text, p.end, at, l);
        p.lines = static_cast<int>(qMin<qint64>(lines, INT_MAX));
    });
    qint64 totalLines = 0;
    for (Part &p : part) {
        p.firstRow = static_cast<int>(qMin<qint64>(totalLines, kMaxSamples));
        totalLines += p.lines;
    }
    // Beyond the buffers' slots a row's slot would depend on the skipped lines
    // before it: such a file is read in one part.
    if (totalLines > kMaxSamples && parts > 1) {
        part.resize(1);
        part[0].end = size;
        part[0].firstRow = 0;
        parts = 1;
    }

    LineData *const *lines = doc.lineData;
    // The kernel zeroes a fresh buffer's pages where they are first written. Each
    // thread faults in whole lines first, so that this happens side by side, not
    // page by page wherever two parts meet in one large page.
    if (parts > 1) {
        const int expected = static_cast<int>(qMin<qint64>(totalLines, kMaxSamples));
        Workers::run(n, threads, [&](int j, int) {
            for (int k = 0; k < expected; k += 512) {
                lines[j]->time[k] = 0;
                lines[j]->value[k] = 0;
            }
        });
    }

    // The parts side by side: values into their slots, wall times packed into
    // line 0's time slots.
    Workers::run(parts, threads, [&](int i, int) {
        Part &p = part[static_cast<size_t>(i)];
        Fields f;
        int row = p.firstRow;
        qint64 at = p.begin;
        while (row < kMaxSamples && at < p.end) {
            char *l;
            const int length = nextLine(text, p.end, at, l);
            split(l, length, separator, f);
            if (f.count != n + 1) {
                p.stopped = true;
                break;
            }
            WallTime wall;
            if (!parseDateTime(f[0].data, f[0].size, wall)) {
                ++p.skipped; // one damaged line must not cost the rest of the file
                continue;
            }
            lines[0]->time[row] = packWallTime(wall);
            for (int j = 0; j < n; ++j) {
                const Field &field = f[j + 1];
                double v;
                if (!plainDecimal(field.data, field.data + field.size, v)
                    && !toDouble(field.data, field.size, v)
                    && !toDoubleWithoutSpaces(field.data, field.size, v))
                    v = kMissingValue;
                lines[j]->value[row] = v;
            }
            ++row;
        }
        p.rows = row - p.firstRow;
    });
    host.progress(128, 255);

    // The parts joined in order: the rows of a part move down over the slots
    // of lines skipped before it; the data ends at the first part that stopped.
    int count = 0;
    int skipped = 0;
    int touched = 0; // slots written, to be cleared again beyond the data
    bool stopped = false;
    for (const Part &p : part) {
        touched = qMax(touched, p.firstRow + p.rows);
        if (stopped)
            continue;
        if (count != p.firstRow && p.rows > 0) {
            std::memmove(
                &lines[0]->time[count], &lines[0]->time[p.firstRow], sizeof(int64_t) * size_t(p.rows));
            for (int j = 0; j < n; ++j)
                std::memmove(
                    &lines[j]->value[count], &lines[j]->value[p.firstRow], sizeof(double) * size_t(p.rows));
        }
        count += p.rows;
        skipped += p.skipped;
        stopped = p.stopped;
    }
    if (touched > count) {
        std::memset(&lines[0]->time[count], 0, sizeof(int64_t) * size_t(touched - count));
        for (int j = 0; j < n; ++j)
            std::memset(&lines[j]->value[count], 0, sizeof(double) * size_t(touched - count));
    }

    // Wall times to instants in row order: whether a repeated autumn hour is
    // its first or second pass depends on the rows before.
    LocalTime localTime;
    int64_t *const time0 = lines[0]->time;
    for (int k = 0; k < count; ++k)
        time0[k] = localTime.toMSecs(unpackWallTime(time0[k]));
    for (int j = 0; j < n; ++j)
        lines[j]->count = count;
    host.progress(191, 255);
    if (count == 0) {
        TaskResult empty = ImportRecord::noSamples();
        ImportRecord::noteSkippedLines(empty, skipped);
        return empty;
    }

    s.sampleInterval = middleInterval(*lines[0]);
    Workers::run(n, threads, [&](int j, int) {
        if (j > 0)
            std::memcpy(lines[j]->time, time0, sizeof(int64_t) * size_t(count));
        ImportRecord::setAxisRangeFromSamples(doc, j);
    });
    for (int j = 0; j < n; ++j)
        host.progress(191 + (64 * (j + 1)) / n, 255);
    ImportRecord::setRangeFromLine0(doc);
    *separatorOut = separator;
    TaskResult result = TaskResult::success();
    ImportRecord::noteSkippedLines(result, skipped);
    return result;
}
