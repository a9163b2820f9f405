// The ticks of a value axis: round values of one step inside the axis range,
// as many as its length in pixels allows, and the axis title that says whose
// axis it is.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct ValueTicks {
    double step = 0; // 1, 2, 2.5 or 5 × 10^n; 0 when there are no ticks
    int decimals = 0; // decimals the step needs
    QVector<double> values; // ascending, each a whole multiple of step, inside [min, max]
};

// The ticks of the range [min, max] drawn over length pixels: the smallest
// step of 1, 2, 2.5 or 5 × 10^n whose ticks lie at least minSpacing pixels
// apart and whose labels need no more than maxDecimals decimals. A range too
// narrow for two ticks at maxDecimals gets finer steps (and more decimals), so
// that an axis never shows a single label. The range itself is never changed.
// An empty, reversed or non-finite range, or no length, gives no ticks.
ValueTicks valueTicks(double min, double max, double length, double minSpacing, int maxDecimals);

// The label of value v with the given decimals, "." as the decimal point and
// never "-0".
QString valueTickLabel(double v, int decimals);

// The axis title: the unit, or the name of a line without one; an axis shared
// by several lines names them all before the unit ("Temp In, Temp Out °C").
QString valueAxisTitle(const QStringList &names, const QString &unit);

// Where the value axes of one chart go beside the plot: on each side the
// first axis stands at the plot's edge and every further one outside the one
// before, each with its line, tick marks, a column of labels and an upright
// title, kept `apart` from its neighbour so no two labels ever touch.
struct ValueAxisBox {
    bool right = false;
    double labelWidth = 0; // the widest label the axis can show
    bool titled = false;
};
struct ValueAxisMetrics {
    double row = 0; // height of a text row (labels and titles)
    double tick = 0; // length of a tick mark
    double gap = 0; // between tick marks, labels and title
    double apart = 0; // between two axes of one side
};
struct ValueAxisPlace {
    double lineX = 0; // the axis line
    double labelLeft = 0, labelRight = 0; // the column of its labels
    double titleLeft = 0, titleRight = 0; // the band of its title; empty without one
    double outer = 0; // its far edge from the plot
};
struct ValueAxesPlan {
    QVector<ValueAxisPlace> places; // one per box, in the same order
    double left = 0; // room the axes take left of the plot
    double right = 0; // and right of it
};
ValueAxesPlan planValueAxes(
    const QVector<ValueAxisBox> &axes, const ValueAxisMetrics &m, double plotLeft, double plotRight);
