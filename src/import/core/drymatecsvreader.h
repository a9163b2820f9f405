// The dryMate-VIS CSV sampling: seven fixed header lines (title, parameters,
// column names), then one line per sample with date, time, six sensor values
// and the controller's state word.
#pragma once

#include "model/chartdata.h"
#include "model/taskhost.h"

class QIODevice;

// Reads a dryMate-VIS sampling from the start of file into doc: title, the six
// fixed lines, samples, state codes, parameters, dryMateData, the sample
// interval and the range fields, then removes implausible readings. Refuses
// header lines of the wrong length or field count with their message. The data
// ends at the first line without 9 fields; a line whose date or time does not
// read is skipped (the result notes how many were), a value that does not read
// is missing. More than 262144 sample lines keep the first 262144 and give a
// successful result with the note "File is containing too many data. Please
// contact Vestrik.".
TaskResult readDryMateCsv(QIODevice &file, ChartData &doc, TaskHost &host);
