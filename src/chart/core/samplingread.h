// A sampling read into a record and buffers exactly as an import reads it
// (its questions, the dryMate companion files, the plausibility filter), but
// off screen: no widgets. The importers, the joining of samplings and the
// converter share it.
#pragma once

#include "chart/core/samplingkind.h"
#include "model/chartdata.h"
#include "model/taskhost.h"

#include <QString>

namespace SamplingRead
{

// Reads the file at path as kind into data, a fresh record and buffers. A
// project is read as "Open Project" reads it. companionsLoaded tells whether a
// dryMate companion set came with a sampling; data then has flags bit 1 set and
// its zone lines (6 to 11) hidden, as for a dryMate-VIS sampling and a dryMate
// project. Notes of lost input stay in the result for the caller to show.
TaskResult read(
    FileKind kind, const QString &path, ChartData &data, TaskHost &host, bool *companionsLoaded = nullptr);

} // namespace SamplingRead
