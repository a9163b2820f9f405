/*
 * Works in one forward pass over the device. The header lines, except the sixth, are checked by
 * exact byte length before anything is taken from them. Sample lines then fill six line buffers
 * and the state log under one shared index, and the counts are set only after that loop. Sample
 * interval and range are derived last, from the stored samples.
 */
#include "drymatecsvreader.h"

#include "drymate.h"
#include "importrecord.h"
#include "importtext.h"

#include <QCoreApplication>
#include <QIODevice>
#include <cstring>
#include <limits>

using namespace ImportText;

// Callers mark their text with QT_TRANSLATE_NOOP under this same context; the lookup happens here,
// so the two contexts must stay equal.
static TaskResult failure(const char *message)
{
    return TaskResult::warning(
        QCoreApplication::translate("TXChartClass", message), ImportRecord::errorTitle());
}

// Turns the trailing spaces of the title into zero bytes, from its last byte down
// to its second; returns the index of the last byte that is neither (0 if none).
static int trimTitle(char *title)
{
    for (int k = 127; k >= 1; --k) {
        if (title[k] == ' ')
            title[k] = 0;
        else if (title[k] != 0)
            return k;
    }
    return 0;
}

TaskResult readDryMateCsv(QIODevice &file, ChartData &doc, TaskHost &host)
{
    ChartSetup &s = doc.setup;
    ParameterBlock &p = *doc.parameters;
    host.progress(1, 255);
    LineReader reader(file);
    char *line;
    int length = reader.next(line);
    if (length != 1 || line[0] != '\n')
        return failure(QT_TRANSLATE_NOOP("TXChartClass", "Error in CSV line 1 !\nNo dryMate-Vis sampling."));

    length = reader.nextWithoutFeed(line);
    if (length != 48)
        return failure(QT_TRANSLATE_NOOP("TXChartClass", "Error in CSV title line 2 !"));
    // The copied text brings no terminator and trimTitle looks at all 128 bytes, so the whole
    // field is zeroed first.
    std::memset(s.title, 0, sizeof s.title);
    std::memcpy(s.title, line, 48);
    // A title whose last letter is at index 10 gets " - " at 11 to 13 and the third line's text
    // from 14. With all 48 bytes in use the text ends at index 66.
    const int end = trimTitle(s.title);
    std::memcpy(s.title + end + 1, " - ", 3);

    length = reader.nextWithoutFeed(line);
    if (length != 16)
        return failure(QT_TRANSLATE_NOOP("TXChartClass", "Error in CSV title line 3 !"));
    std::memcpy(s.title + end + 4, line, 16);
    trimTitle(s.title);

    if (reader.next(line) != 84)
        return failure(QT_TRANSLATE_NOOP("TXChartClass", "Error in CSV title line 4 !"));

    length = reader.next(line);
    if (length != 40)
        return failure(QT_TRANSLATE_NOOP("TXChartClass", "Error in CSV title line 5 !"));
    Fields fields;
    // The line feed has to go before splitting, because parseDuration accepts exact digits only:
    // "0:10:00" gives 600, the same with a feed gives -1.
    split(line, cutLineFeed(line, length), ';', fields);
    if (fields.count != 10)
        return failure(QT_TRANSLATE_NOOP("TXChartClass", "Error in CSV line 5 !\nToo many columns."));
    double *const parameterField[7] = { &p.minTempIn, &p.maxTempIn, &p.frostProtection, &p.minHumidityIn,
        &p.maxHumidityIn, &p.hysteresisOn, &p.hysteresisOff };
    for (int i = 0; i < 7; ++i) {
        double v = 0;
        *parameterField[i] = toDouble(fields[i].data, fields[i].size, v) ? v : 0;
    }
    // An unreadable duration (-1) is stored as 0. Fields 7 and 8 are not used.
    p.sdInterval = qMax(0, parseDuration(fields[9].data, fields[9].size));
    p.controlTime = 1;
    p.paramWord15 = 2;
    s.sampleInterval = p.sdInterval;

    // The sixth line is read past unchecked.
    reader.next(line);
    length = reader.next(line);
    if (length != 192)
        return failure(QT_TRANSLATE_NOOP("TXChartClass", "Error in CSV title line 7 !"));
    split(line, length, ';', fields);
    if (fields.count != 9)
        return failure(QT_TRANSLATE_NOOP("TXChartClass", "Error in CSV line 7 !\nToo many columns."));

    // A refusal above leaves the sample buffers alone, but may already have changed title,
    // parameters and interval.
    ImportRecord::clearLines(doc);
    s.lineCount = 6;
    DryMate::applyVisLines(s);

    LineData *const *lines = doc.lineData;
    LocalTime localTime;
    bool tooMany = false;
    int count = 0;
    int skipped = 0;
    int step = 0;
    length = reader.next(line);
    // The first sample line's length, feed included, serves to estimate the number of lines. A
    // sequential device has no usable size, and length 0 would divide by zero.
    if (length > 0 && !file.isSequential())
        ImportRecord::expectSamples(doc, 6, file.size() / length);
    split(line, cutLineFeed(line, length), ';', fields);
    // At the end of the data the reader returns length 0, which splits into one empty field and so
    // ends the loop too.
    while (fields.count == 9) {
        WallTime wall;
        if (!parseDate(fields[0].data, fields[0].size, wall)
            || !parseHourMinute(fields[1].data, fields[1].size, wall)) {
            // One damaged line must not cost the rest of the file.
            ++skipped;
            length = reader.nextWithoutFeed(line);
            split(line, length, ';', fields);
            continue;
        }
        // The converter remembers earlier rows to resolve the repeated hour, so rows must pass
        // through it once each and in file order.
        const int64_t t = localTime.toMSecs(wall);
        for (int j = 0; j < 6; ++j) {
            const Field &f = fields[j + 2];
            double v;
            // An unreadable reading is a gap, never a measured 0.
            if (!toDoubleWithoutSpaces(f.data, f.size, v))
                v = kMissingValue;
            lines[j]->time[count] = t;
            lines[j]->value[count] = v;
        }
        doc.stateLog->code[count] = DryMate::visStateCode(fields[8].data, fields[8].size);
        ++count;
        length = reader.nextWithoutFeed(line);
        split(line, length, ';', fields);
        // The following line has been read already, so a file that fills the buffers exactly gets
        // no note. Leaving here keeps the next write inside the buffers.
        if (count == kMaxSamples) {
            tooMany = fields.count == 9;
            break;
        }
        if (step <= kMaxSamples - 1)
            ++step;
        host.progress(step * 255 / kMaxSamples, 255);
    }
    for (int j = 0; j < 6; ++j)
        lines[j]->count = count;
    doc.stateLog->count = count;
    if (count == 0) {
        TaskResult empty = ImportRecord::noSamples();
        ImportRecord::noteSkippedLines(empty, skipped);
        return empty;
    }
    s.dryMateData = 1;

    if (count >= 2) {
        // Milliseconds to whole seconds: 10:00 and 10:10 give 600, replacing the header's
        // interval. Times carry no seconds, so two samples within one minute give 0 and the
        // header's value stays.
        const int64_t step01 = (lines[0]->time[1] - lines[0]->time[0]) / 1000;
        if (step01 != 0)
            s.sampleInterval = static_cast<int32_t>(qBound<int64_t>(
                std::numeric_limits<int32_t>::min(), step01, std::numeric_limits<int32_t>::max()));
    }
    ImportRecord::setRangeFromLine0(doc);
    DryMate::filterImplausible(doc, DryMate::Source::Vis);

    TaskResult result = TaskResult::success();
    if (tooMany) {
        result.title = ImportRecord::errorTitle();
        result.notes << QCoreApplication::translate(
            "TXChartClass", "File is containing too many data. Please contact Vestrik.");
    }
    ImportRecord::noteSkippedLines(result, skipped);
    return result;
}
