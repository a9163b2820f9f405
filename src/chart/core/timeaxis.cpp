#include "timeaxis.h"

#include <QDateTime>
#include <QtGlobal>

namespace
{

// The years QDateTime handles without surprises; a corrupt record's window is
// cut to them before any tick is worked out.
constexpr int64_t kFirstMs = -62135596800000LL; // 0001-01-01 UTC
constexpr int64_t kLastMs = 253402300799999LL; // 9999-12-31 UTC
// No step is tried that would put more ticks than this into the window.
constexpr int64_t kMostTicks = 20000;

int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

QDateTime local(int64_t ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

int64_t midnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

QString labelFormat(TimeStep::Unit unit)
{
    switch (unit) {
    case TimeStep::Second:
        return QStringLiteral("hh:mm:ss");
    case TimeStep::Minute:
    case TimeStep::Hour:
        return QStringLiteral("hh:mm");
    case TimeStep::Day:
        return QStringLiteral("dd.MM.");
    case TimeStep::Month:
        return QStringLiteral("MM.yyyy");
    case TimeStep::Year:
        break;
    }
    return QStringLiteral("yyyy");
}

// The widest label of a step, for a first guess before the ticks are made:
// its format with every field in zeros.
QString sampleLabel(TimeStep::Unit unit)
{
    QString label = labelFormat(unit);
    for (QChar &c : label)
        if (c.isLetter())
            c = QLatin1Char('0');
    return label;
}

const QVector<TimeStep> &steps()
{
    static const QVector<TimeStep> all = [] {
        QVector<TimeStep> s;
        for (int c : { 1, 2, 5, 10, 15, 20, 30 })
            s << TimeStep { TimeStep::Second, c };
        for (int c : { 1, 2, 5, 10, 15, 20, 30 })
            s << TimeStep { TimeStep::Minute, c };
        for (int c : { 1, 2, 3, 6, 12 })
            s << TimeStep { TimeStep::Hour, c };
        for (int c : { 1, 2, 7 })
            s << TimeStep { TimeStep::Day, c };
        for (int c : { 1, 2, 3, 6 })
            s << TimeStep { TimeStep::Month, c };
        for (int c : { 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000 })
            s << TimeStep { TimeStep::Year, c };
        return s;
    }();
    return all;
}

// The instants of step in [begin, end], both already inside the years QDateTime handles.
QVector<int64_t> instants(const TimeStep &step, int64_t begin, int64_t end)
{
    QVector<int64_t> out;
    const int c = step.count;
    switch (step.unit) {
    case TimeStep::Second:
    case TimeStep::Minute: {
        // Every step below an hour divides the hour, and clocks change by whole
        // hours: aligned once in local time, the ticks stay aligned.
        const int64_t stepMs = c * (step.unit == TimeStep::Second ? kSecondMs : kMinuteMs);
        const int64_t offset = int64_t(local(begin).offsetFromUtc()) * 1000;
        for (int64_t t = floorDiv(begin + offset + stepMs - 1, stepMs) * stepMs - offset; t <= end;
             t += stepMs)
            if (t >= begin)
                out << t;
        break;
    }
    case TimeStep::Hour: {
        // Hour by hour in real time, kept where the local hour is a multiple of
        // the step: the clock change moves the ticks with it. The hour that comes
        // twice is ticked twice only at a step of one hour, where both fit.
        const int64_t offset = int64_t(local(begin).offsetFromUtc()) * 1000;
        int64_t last = 0;
        for (int64_t t = floorDiv(begin + offset + kHourMs - 1, kHourMs) * kHourMs - offset; t <= end;
             t += kHourMs) {
            const QTime time = local(t).time();
            if (t < begin || time.minute() != 0 || time.hour() % c != 0)
                continue;
            if (c > 1 && !out.isEmpty() && t - last <= kHourMs)
                continue;
            out << t;
            last = t;
        }
        break;
    }
    case TimeStep::Day: {
        QDate d = local(begin).date();
        if (midnight(d) < begin)
            d = d.addDays(1);
        for (int64_t t = midnight(d); d.isValid() && t <= end; d = d.addDays(1), t = midnight(d)) {
            const bool on = c == 1 || (c == 2 && d.toJulianDay() % 2 == 0) || (c == 7 && d.dayOfWeek() == 1);
            if (on)
                out << t;
        }
        break;
    }
    case TimeStep::Month: {
        const QDate first = local(begin).date();
        QDate d(first.year(), first.month(), 1);
        if (midnight(d) < begin)
            d = d.addMonths(1);
        for (int64_t t = midnight(d); d.isValid() && t <= end; d = d.addMonths(1), t = midnight(d))
            if ((d.month() - 1) % c == 0)
                out << t;
        break;
    }
    case TimeStep::Year: {
        int y = local(begin).date().year();
        if (midnight(QDate(y, 1, 1)) < begin)
            ++y;
        y = (y + c - 1) / c * c;
        for (int64_t t = midnight(QDate(y, 1, 1)); y <= 9999 && t <= end;
             y += c, t = midnight(QDate(y, 1, 1)))
            out << t;
        break;
    }
    }
    return out;
}

// Labels, dates and their places for the instants; false when two labels, or
// two dates, would come closer than gap. The first tick always has its date;
// the next date makes way for it (moved right or left out).
bool place(TimeTicks &out, const QVector<int64_t> &at, int64_t begin, double pxPerMs, double width,
    double gap, const TextWidth &textWidth)
{
    const TimeStep::Unit unit = out.step.unit;
    const QString format = labelFormat(unit);
    const bool subDay = unit == TimeStep::Second || unit == TimeStep::Minute || unit == TimeStep::Hour;
    const QString dateFormat = subDay ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("yyyy");
    const bool dated = subDay || unit == TimeStep::Day;
    // A date is centred on its tick but kept inside the width; a label, no
    // wider than "00:00:00", may stand out by half its width.
    auto centre
        = [width](double x, double w) { return w >= width ? width / 2 : qBound(w / 2, x, width - w / 2); };

    out.ticks.clear();
    out.ticks.reserve(at.size());
    QDate lastDay;
    double lastLabelX = 0, lastLabelW = 0;
    int lastDated = -1;
    double lastDateW = 0;
    for (int i = 0; i < at.size(); ++i) {
        const QDateTime when = local(at[i]);
        TimeTick tick;
        tick.ms = at[i];
        tick.x = double(at[i] - begin) * pxPerMs;
        tick.label = when.toString(format);
        const double labelW = textWidth(tick.label);
        tick.labelX = tick.x;
        if (i > 0 && tick.labelX - lastLabelX < (lastLabelW + labelW) / 2 + gap)
            return false;
        lastLabelX = tick.labelX;
        lastLabelW = labelW;

        const QDate day = when.date();
        const bool changed = subDay ? day != lastDay : day.year() != lastDay.year();
        if (dated && (i == 0 || changed)) {
            tick.date = when.toString(dateFormat);
            const double dateW = textWidth(tick.date);
            tick.dateX = centre(tick.x, dateW);
            // Dates stand further apart than labels, so each reads as the start of its day.
            bool keep = true;
            if (lastDated >= 0) {
                const double nearest = out.ticks[lastDated].dateX + (lastDateW + dateW) / 2 + 2 * gap;
                if (tick.dateX < nearest) {
                    if (lastDated != 0)
                        return false;
                    // The first tick keeps its date, which names the day the window
                    // starts in; the next one moves right as far as it still starts at
                    // its tick, or goes.
                    const double furthest = qMin(tick.x + dateW / 2, width - dateW / 2);
                    if (nearest <= furthest)
                        tick.dateX = nearest;
                    else
                        keep = false;
                }
            }
            if (keep) {
                lastDated = i;
                lastDateW = dateW;
            } else {
                tick.date.clear();
            }
        }
        lastDay = day;
        out.ticks << tick;
    }
    return true;
}

} // namespace

int64_t TimeStep::shortestMs() const
{
    switch (unit) {
    case Second:
        return count * kSecondMs;
    case Minute:
        return count * kMinuteMs;
    case Hour:
        return count * kHourMs;
    case Day:
        return count * kDayMs - kHourMs;
    case Month:
        return count * 28 * kDayMs + (count - 1) * 2 * kDayMs;
    case Year:
        break;
    }
    return count * 365 * kDayMs;
}

QString TimeStep::text() const
{
    static const char *const units[] = { "s", "min", "h", "d", "mo", "y" };
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(units[unit]));
}

TimeTicks timeTicks(int64_t beginMs, int64_t endMs, double width, const TextWidth &textWidth)
{
    TimeTicks out;
    if (!(endMs > beginMs) || !(width >= 1))
        return out;
    // In double: a corrupt record must not overflow the difference.
    const double pxPerMs = width / (double(endMs) - double(beginMs));
    const int64_t begin = qBound(kFirstMs, beginMs, kLastMs);
    const int64_t end = qBound(kFirstMs, endMs, kLastMs);
    const double gap = textWidth(QStringLiteral("00"));
    const double lengthMs = double(end) - double(begin);
    const TimeStep::Unit none = TimeStep::Unit(-1);
    TimeStep::Unit measured = none;
    double sampleW = 0;
    for (const TimeStep &step : steps()) {
        if (step.unit != measured) {
            measured = step.unit;
            sampleW = textWidth(sampleLabel(step.unit));
        }
        const double spacing = double(step.shortestMs()) * pxPerMs;
        if (spacing < sampleW + gap || spacing < 1 || lengthMs / double(step.shortestMs()) > kMostTicks)
            continue;
        out.step = step;
        if (place(out, instants(step, begin, end), beginMs, pxPerMs, width, gap, textWidth))
            return out;
    }
    out.ticks.clear();
    return out;
}
