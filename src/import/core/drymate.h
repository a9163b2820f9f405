// dryMate rules shared by the companion files and the dryMate-VIS sampling:
// the status rule, the line tables and the plausibility filters.
#pragma once

#include "model/chartdata.h"
#include "model/drymatestate.h"

#include <cstdint>

namespace DryMate
{

// State code of a status record from scheduler S, mode M, sub-state U and alarm A.
int8_t statusCode(uint32_t scheduler, uint32_t mode, int32_t subState, uint32_t alarm);

// State code of a dryMate-VIS state word (10 Latin-1 bytes); 0 for any other field.
int8_t visStateCode(const char *field, int size);

// Names, units, decimals, value type and axis ranges of the twelve dryMate lines,
// the axis flags of lines 1 to 5, and dryMateData. The check boxes are the
// document's business.
void applyCompanionLines(ChartSetup &setup);

// The six fixed lines of a dryMate-VIS sampling, with their axis flags.
void applyVisLines(ChartSetup &setup);

enum class Source { BinarySet, TextSet, Vis };

// Removes implausible readings: a value outside its range marks the values of
// its group of three lines missing at that sample. After a companion set a
// sample whose line 0 is missing is skipped. A missing value fails no test.
// Only lines below lineCount are tested or marked.
void filterImplausible(ChartData &doc, Source source);

} // namespace DryMate
