// Writing a sampling as a Zelmatic CSV, the format its importer reads back and
// spreadsheets and scripts read as well.
#pragma once

#include "model/chartdata.h"
#include "model/taskhost.h"

#include <QVector>

class QIODevice;

// The lines an export takes: those displayed, or every line in use when none is.
QVector<int> exportLines(const ChartSetup &setup);

// Writes the title line, the names line ("Datum/Zeit" and the line names, each
// followed by its number format and unit in brackets, "Temp [0.0 °C]") and one
// line per sample of line 0 with beginMs <= time <= endMs: the local time as
// "dd.MM.yyyy hh:mm:ss", then the value of each line in `lines` as the shortest
// fixed-point text that reads back as the same double, padded to at least that
// line's decimals (at most 15), "." as decimal point, ";" between fields, an empty
// field for a missing value, LF line ends. Texts are the record's Latin-1 bytes,
// cleaned so they read back as they stand: the title cut to 31 bytes without
// control bytes (never the bare dryMate sensor title, which would tie the file
// to a recording set, and a blank " " for an empty one, which would make the
// file a dryMate-VIS one), names without ";" or control bytes, an empty name
// as "Line <n>". Refuses only a device that does not take the bytes.
// The rows are formatted on `threads` threads (0: one per core); the file is
// the same whatever their number.
TaskResult writeZelmaticCsv(QIODevice &out, const ChartData &doc, const QVector<int> &lines, int64_t beginMs,
    int64_t endMs, TaskHost &host, int threads = 0);
