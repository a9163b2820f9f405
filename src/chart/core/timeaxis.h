// Labels of the time axis: a format that still tells the ticks apart at the
// width of the visible window.
#pragma once

#include <QString>
#include <cstdint>

constexpr int64_t kHourMs = 3600000;
constexpr int64_t kDayMs = 24 * kHourMs;

struct TimeAxisLabels {
    QString format; // QDateTime format of the tick labels
    QString title; // axis title: the date when the labels show only times, else empty
};

// Label format for the window [beginMs, endMs]: longer than 3 days "dd.MM.yyyy";
// from 3 hours to 3 days "dd.MM. hh:mm"; shorter than 3 hours "hh:mm:ss", with
// the window's local date (or first and last date, when it spans midnight) as
// the title.
TimeAxisLabels timeAxisLabels(int64_t beginMs, int64_t endMs);
