#include "localtime.h"

#include <QDateTime>

static int offsetAt(int64_t ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc();
}

bool localTimeRepeats(int64_t ms)
{
    // The clocks change by at most a few hours: an instant that shows the same
    // wall time lies within that distance and has another offset.
    const int here = offsetAt(ms);
    static const int64_t kReach = 3 * 3600 * 1000LL;
    for (const int64_t probe : { ms - kReach, ms + kReach }) {
        const int other = offsetAt(probe);
        if (other == here)
            continue;
        // The instant whose offset other gives it the wall time of ms.
        const int64_t twin = ms + (int64_t(here) - other) * 1000;
        if (twin != ms && offsetAt(twin) == other)
            return true;
    }
    return false;
}

QString localTimeText(int64_t ms, const QString &format)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms);
    QString text = t.toString(format);
    if (!localTimeRepeats(ms))
        return text;
    const int offset = t.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    text += QStringLiteral(" %1%2")
                .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                .arg(minutes / 60, 2, 10, QLatin1Char('0'));
    if (minutes % 60)
        text += QStringLiteral(":%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return text;
}
