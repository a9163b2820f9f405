// Rules of the chart configuration dialogs that need no widgets: storing one
// line's widget values into the record, checking a record before a dialog
// accepts it, the chosen time range, and the row block of the choose-data table.
#pragma once

#include "model/chartdata.h"

#include <QString>
#include <cstdint>

// What the line widgets of the settings dialogs hold for one line.
struct LineWidgetValues {
    bool shown = false;
    bool axisVisible = false;
    bool axisRight = false;
    int width = 1;
    uint32_t color = 0;
    QString name;
    QString unit;
    double min = 0;
    double max = 0;
    int decimals = 0;
};

// The record's values of a line as the widgets show them (decimals capped at 6).
LineWidgetValues lineWidgetValues(const ChartSetup &setup, int line);

// Stores the widget values into a line: flags rebuilt from the three boxes (other
// bits cleared), texts into cleared fields, and an axis range narrower than 1
// widened by 0.5 on both sides so that the axis never collapses.
void storeLineValues(ChartSetup &setup, int line, const LineWidgetValues &values);

enum class SetupCheck { Ok, NoLineShown, NoAxis, TooManyAxes };
constexpr int kMaxAxes = 6;

// Checks the lines in use: at least one shown, and 1 to 6 shown lines with a visible axis.
SetupCheck checkSetup(const ChartSetup &setup);

// Sets the chosen range from the date edits (ms): clamped to the log, the whole
// log when nothing is left; the visible window follows only when the user
// changed a date.
void applyRangeEdits(ChartSetup &setup, int64_t begin, int64_t end);

// Rows preselected in the choose-data table: top is the last row not later than
// rangeBegin (0 if none), bottom the last row not later than rangeEnd (the last
// row if none). Empty when rows is 0.
struct RowBlock {
    int top = 0;
    int bottom = -1;
    bool isEmpty() const { return bottom < top; }
};
RowBlock preselectedRows(const int64_t *times, int rows, int64_t rangeBegin, int64_t rangeEnd);

constexpr int kMinChosenRows = 16;

// Makes the times of rows top and bottom the chosen range; a bound that moves
// resets its side of the visible window. A bound whose row is the preselected
// one stays as it was, even between two samples. A kept side of the window
// that falls outside the new range goes to that side's bound. False (and
// nothing changed) for fewer than 16 rows or rows outside the table.
bool applyChosenRows(
    ChartSetup &setup, const int64_t *times, int rows, int top, int bottom, const RowBlock &preselected);

// Width of each of the first n-1 columns of a table w pixels wide that share it
// in n equal parts (the last column stretches over what is left).
int sharedColumnWidth(int w, int n);

// Number of shown lines among the lines in use.
int shownLineCount(const ChartSetup &setup);

// False when both limits are on and the upper one lies below the lower one
// (equal limits are allowed: every value but that one is an excursion).
bool limitsInOrder(const LineLimits &limits);
