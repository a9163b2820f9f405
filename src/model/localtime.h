// Local times as the user compares them: in the hour that the clocks go back
// through twice, the same wall time names two instants, so there the text
// carries the offset from UTC as well ("02:30 +02", then "02:30 +01").
#pragma once

#include <QString>
#include <cstdint>

// The wall time of ms (ms since 1970, UTC) repeats in the local time zone.
bool localTimeRepeats(int64_t ms);

// ms as a local time in format (QDateTime's), followed by " +hh" (" +hh:mm"
// for a zone off whole hours) when that wall time repeats.
QString localTimeText(int64_t ms, const QString &format);
