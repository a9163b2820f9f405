// The Zelmatic CSV sampling: a title line, a line of column names, then one line
// per sample with "dd.MM.yyyy hh:mm:ss" local time and one value per column.
#pragma once

#include "model/chartdata.h"
#include "model/taskhost.h"

class QIODevice;

// Reads a Zelmatic CSV sampling from the start of file into doc: title, line
// count, names, value type 8, decimals from the first data line, axis ranges,
// the sample interval and the range fields. Line ends are LF, CR LF or 0x07 LF;
// the field separator is ";" when the names line has one, else "," when it has
// one, else the byte 0. The data ends at the first line with another field
// count and after 262144 samples; a line whose date does not read is skipped,
// and the result then notes how many were. Refuses a title of more than 31
// bytes and a names line without 1 to 16 value columns.
// separator receives the file's separator, which companion files share.
// The data lines are read in parts side by side, one per core for a large
// file (parts 0), or in the given number of parts; the document is the same.
TaskResult readZelmaticCsv(QIODevice &file, ChartData &doc, TaskHost &host, char *separator, int parts = 0);

// The title that marks a sensor value sampling of a dryMate set.
bool hasSensorTitle(const ChartSetup &setup);
