// Steps that every sampling reader applies to the document's record and buffers.
#pragma once

#include "model/chartdata.h"
#include "model/taskhost.h"

#include <QString>

namespace ImportRecord
{

// The most decimals a line is shown with (the line settings' limit); a file
// never gives a line more.
constexpr int kMaxLineDecimals = 6;

// Title of every import error box.
QString errorTitle();

// Adds the note that skipped sample lines (lines whose date or time did not
// read) were left out, when there were any.
void noteSkippedLines(TaskResult &result, int skipped);

// The refusal of a file that holds no sample: a chart of nothing would start
// in 1970 and print that date.
TaskResult noSamples();

// Empties all 16 sample buffers. Only the slots in use are zeroed, so the pages
// of a fresh document stay untouched.
void clearLines(ChartData &doc);

// Tells the system that lines 0 .. lines-1 are about to receive about samples
// samples each. Filling most of a fresh buffer faults in a thousand small pages
// per line; for a large sampling the buffers are asked to use huge pages. Only
// a hint: small samplings keep small pages and little memory.
void expectSamples(ChartData &doc, int lines, int64_t samples);

// Axis range of a line from the minimum and maximum of its values: a margin of
// 2 % of the span plus 0.5, both ends rounded half away from zero. Without a
// value both ends are the largest finite double.
void setAxisRange(ChartSetup &setup, int line, bool anyValue, double minimum, double maximum);

// The same over the line's samples, leaving out missing and non-finite values.
void setAxisRangeFromSamples(ChartData &doc, int line);

// logStart, logEnd, the chosen range and the visible window from the first and
// last sample of line 0 (all 0 without samples), and rangeSamples.
void setRangeFromLine0(ChartData &doc);

// Copies text into a zero-terminated field of size bytes, cutting it to size - 1.
void copyField(char *field, int size, const char *text, int length);

} // namespace ImportRecord
