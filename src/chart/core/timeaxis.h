// The ticks of the time axis: round local instants of one step, as many as the
// width allows without two labels touching, each label as fine as the step.
#pragma once

#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

constexpr int64_t kSecondMs = 1000;
constexpr int64_t kMinuteMs = 60 * kSecondMs;
constexpr int64_t kHourMs = 3600000;
constexpr int64_t kDayMs = 24 * kHourMs;

struct TimeStep {
    enum Unit { Second, Minute, Hour, Day, Month, Year };
    Unit unit = Second;
    int count = 1;

    // The shortest real length of one step: a month has 28 days at least, a
    // year 365, a day 23 hours on the night the clocks go forward.
    int64_t shortestMs() const;
    // "5 s", "20 min", "12 h", "7 d", "3 mo", "10 y": for tests and messages.
    QString text() const;
    bool operator==(const TimeStep &o) const { return unit == o.unit && count == o.count; }
};

struct TimeTick {
    int64_t ms = 0; // the instant, ms since 1970 UTC
    double x = 0; // the tick's position, 0 at the window's begin, width at its end
    QString label; // local time (or day, month, year) as fine as the step
    double labelX = 0; // centre of the label: x; at the ends it may stand out by half its width
    // Under the label where the day changes (where the year changes for steps
    // of days) and always at the first tick; empty elsewhere. A day change too
    // close after the first tick for both dates has none.
    QString date;
    // Centre of the date: x, moved inside the width at the ends; a date close
    // after the first is moved right, up to starting at its tick.
    double dateX = 0;
};

struct TimeTicks {
    TimeStep step;
    QVector<TimeTick> ticks;
};

// Width of a text in pixels, as the axis font draws it.
using TextWidth = std::function<double(const QString &)>;

// The ticks of the window [beginMs, endMs] drawn over width pixels: the
// smallest step from 1, 2, 5, 10, 15, 20, 30 s; 1, 2, 5, 10, 15, 20, 30 min;
// 1, 2, 3, 6, 12 h; 1, 2, 7 days (weeks start on Monday); 1, 2, 3, 6 months;
// 1, 2, 5, 10 ... years, with which no two labels (and no two dates) come
// closer than the width of "00" (two dates: twice that). Ticks lie on round
// local instants; on the night the clocks go back an hour the repeated hour is
// ticked twice when the step is below two hours. An empty or reversed window
// gives no ticks.
TimeTicks timeTicks(int64_t beginMs, int64_t endMs, double width, const TextWidth &textWidth);
