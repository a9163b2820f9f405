#include "timeaxis.h"

#include <QDateTime>

TimeAxisLabels timeAxisLabels(int64_t beginMs, int64_t endMs)
{
    // In double: a corrupt record must not overflow the difference.
    const double length = static_cast<double>(endMs) - static_cast<double>(beginMs);
    TimeAxisLabels labels;
    if (length > 3.0 * kDayMs) {
        labels.format = QStringLiteral("dd.MM.yyyy");
    } else if (length >= 3.0 * kHourMs) {
        labels.format = QStringLiteral("dd.MM. hh:mm");
    } else {
        labels.format = QStringLiteral("hh:mm:ss");
        const QDate first = QDateTime::fromMSecsSinceEpoch(beginMs).date();
        const QDate last = QDateTime::fromMSecsSinceEpoch(endMs).date();
        const QString date = QStringLiteral("dd.MM.yyyy");
        labels.title = first == last || !last.isValid()
            ? first.toString(date)
            : first.toString(date) + QStringLiteral(" \u2013 ") + last.toString(date);
    }
    return labels;
}
