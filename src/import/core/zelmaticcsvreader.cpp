#include "zelmaticcsvreader.h"

#include "importrecord.h"
#include "importtext.h"

#include <QCoreApplication>
#include <QIODevice>
#include <cstring>
#include <limits>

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

TaskResult readZelmaticCsv(QIODevice &file, ChartData &doc, TaskHost &host, char *separatorOut)
{
    ChartSetup &s = doc.setup;
    host.progress(1, 255);
    LineReader reader(file);
    char *line;
    int length = reader.nextWithoutEnd(line);
    if (length > 31)
        return failure(QT_TRANSLATE_NOOP("TXChartClass", "Error in CSV title line 1 !"));
    ImportRecord::copyField(s.title, sizeof s.title, line, length);

    length = reader.nextWithoutEnd(line);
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

    Fields fields;
    length = reader.nextWithoutEnd(line);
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

    if (length > 0 && !file.isSequential())
        ImportRecord::expectSamples(doc, n, file.size() / (length + 1));
    LineData *const *lines = doc.lineData;
    LocalTime localTime;
    int count = 0;
    int skipped = 0;
    int step = 0;
    while (fields.count == n + 1 && count < kMaxSamples) {
        WallTime wall;
        if (!parseDateTime(fields[0].data, fields[0].size, wall)) {
            // One damaged line must not cost the rest of the file.
            ++skipped;
            length = reader.nextWithoutEnd(line);
            split(line, length, separator, fields);
            continue;
        }
        const int64_t t = localTime.toMSecs(wall);
        for (int j = 0; j < n; ++j) {
            const Field &f = fields[j + 1];
            double v;
            if (!toDouble(f.data, f.size, v) && !toDoubleWithoutSpaces(f.data, f.size, v))
                v = kMissingValue;
            lines[j]->time[count] = t;
            lines[j]->value[count] = v;
        }
        ++count;
        length = reader.nextWithoutEnd(line);
        split(line, length, separator, fields);
        if (step < 256)
            ++step;
        host.progress(step * 191 / 256, 255);
    }
    for (int j = 0; j < n; ++j)
        lines[j]->count = count;
    if (count == 0) {
        TaskResult empty = ImportRecord::noSamples();
        ImportRecord::noteSkippedLines(empty, skipped);
        return empty;
    }

    s.sampleInterval = middleInterval(*lines[0]);
    for (int j = 0; j < n; ++j) {
        ImportRecord::setAxisRangeFromSamples(doc, j);
        host.progress(191 + (64 * (j + 1)) / n, 255);
    }
    ImportRecord::setRangeFromLine0(doc);
    *separatorOut = separator;
    TaskResult result = TaskResult::success();
    ImportRecord::noteSkippedLines(result, skipped);
    return result;
}
