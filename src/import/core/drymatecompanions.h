// The three companion files of a dryMate recording set (status log, parameter
// record, memory card settings), next to a sensor value sampling: binary logs
// "..02.LOG" to "..04.LOG" beside "CN_SA_01.LOG", or text files whose names hold
// "TS02" to "TS04" where the sampling's holds "TS01".
#pragma once

#include "model/chartdata.h"
#include "model/taskhost.h"

#include <QString>

namespace DryMate
{

struct CompanionOutcome {
    enum Kind { NotLoaded, Loaded, Failed };
    Kind kind = NotLoaded;
    TaskResult error; // for Failed: "Error while loading additional dryMate files!"
};

// A binary sampling belongs to a set when its title is "SENSORWERTE" and its
// file name ends with "CN_SA_01.LOG" (any case).
bool isBinarySetSampling(const ChartSetup &setup, const QString &samplingPath);

// A text sampling belongs to a set when its title is "SENSORWERTE" and its file
// name holds "TS01" (any case). Only the file name is changed to find the
// companions: they lie in the sampling's folder.
bool isTextSetSampling(const ChartSetup &setup, const QString &samplingPath);

// The sampling path with every from in its file name (found ignoring case)
// changed into to; letters keep the case they have in the name, so only the
// digits change ("cn_sa_01.log" with "01.LOG" -> "02.LOG" gives "cn_sa_02.log").
QString companionPath(const QString &samplingPath, const QString &from, const QString &to);

// path when that file exists, else a file of the same folder whose name differs
// from it in case only (the first in name order), else path.
QString findCompanion(const QString &path);

// Loads the binary companions of an imported sampling into doc.stateLog and
// doc.parameters and applies the dryMate line table. Not loaded when a file is
// missing or the user declines; failed when a file is broken (signature, header,
// kind, a ring outside the 16 MiB buffer, a short data area, records too short
// for the status (5 words) or parameter (16 words) record) or the status log is
// out of line with the sampling by more than a quarter of its samples. A
// sampling with a sample interval of 0 cannot be aligned: its status log must
// start at the sampling's first second. Codes beyond 262144 are dropped.
CompanionOutcome loadBinaryCompanions(
    const QString &samplingPath, ChartData &doc, TaskHost &host, bool overflowRepaired);

// The same for the text companions, with the sampling's field separator. Failed
// when a first line is not the expected kind or the first status time does not
// read or lies more than half a sample interval from the sampling's start.
CompanionOutcome loadTextCompanions(
    const QString &samplingPath, char separator, ChartData &doc, TaskHost &host);

} // namespace DryMate
