// Joining samplings: a second readout of a controller appended to a project, so
// that one project holds a whole season. Widget-free: the program's "Append
// Sampling…", dropping several files and the converter share it.
#pragma once

#include "model/chartdata.h"
#include "model/taskhost.h"

#include <QString>
#include <QStringList>

namespace JoinSampling
{

// What a join did, for the message at its end.
struct Summary {
    int added = 0; // rows of the appended sampling now in the project
    int overlapped = 0; // its rows dropped because the project has their time
    int gapRows = 0; // rows of missing values put between the two samplings
    int droppedOldest = 0; // rows cut at the start to stay within kMaxSamples
    QStringList linesAdded; // "name (unit)"
    QStringList linesLeftOut; // the appended sampling's lines the user declined
    QStringList linesNoRoom; // its lines left out because 16 lines were in use
    bool parametersTaken = false; // the dryMate parameters are now the appended sampling's
    int otherInterval = 0; // the appended sampling's interval (s) when it differs from the project's
    bool changed = false; // the project's record or buffers changed
};

// Rows of the appended sampling are merged into the project's in time order; a
// row at a time the project already has is dropped, the project's own rows keep
// their order. Lines are matched by name and unit (in order, when a name and
// unit occur twice); a project line the appended sampling lacks gets missing
// values in its rows, a line only the appended sampling has is added after a
// question naming it, while fewer than 16 lines are in use, with missing values
// in the other rows. Between two consecutive rows of different samplings more
// than three sample intervals apart goes a row of missing values, with the
// dryMate state "No Data". State codes follow their rows (No Data for rows of
// a sampling without states); the parameter block becomes the newer sampling's.
// When the rows would exceed kMaxSamples the host is asked whether to keep the
// newest; No cancels silently.
// The record: logStart, logEnd, the chosen range and the visible window span
// the joined rows, rangeSamples is recounted; title, line settings, limits and
// sample interval stay the project's.
// On a silent or failed result the project is exactly as it was. The project's
// workLine and workState serve as scratch, so its chart must be built again.
TaskResult join(ChartData &project, const ChartData &appended, TaskHost &host, Summary *summary = nullptr);

// Copies the record, the rows of the lines in use, the state log and the
// parameters of from into to; to's other lines are emptied.
void copyData(const ChartData &from, ChartData &to);

// The message after a join: rows added and overlapped, then what else happened.
QString summaryText(const Summary &summary);

} // namespace JoinSampling
