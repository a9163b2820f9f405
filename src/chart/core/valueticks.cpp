#include "valueticks.h"

#include <cmath>

namespace
{

// A step m × 10^e with m one of 1, 2, 2.5, 5; its value is built from exact
// integers so that k steps come out as the round number k × m × 10^e.
struct Step {
    int m4 = 4; // 4 × m: 4, 8, 10, 20
    int e = 0;

    double value() const { return scaled(1); }
    // k steps, as the nearest double to the exact decimal value.
    double scaled(double k) const
    {
        const double units = k * m4; // exact for any k a range can hold
        return e >= 0 ? units * std::pow(10.0, e) / 4 : units / (4 * std::pow(10.0, -e));
    }
    int decimals() const
    {
        // 2.5 × 10^e needs one decimal more than 1, 2 or 5 × 10^e.
        const int d = -e + (m4 == 10 ? 1 : 0);
        return d > 0 ? d : 0;
    }
    Step next() const
    {
        switch (m4) {
        case 4:
            return { 8, e };
        case 8:
            return { 10, e };
        case 10:
            return { 20, e };
        default:
            return { 4, e + 1 };
        }
    }
};

// The step of 1 × 10^e at or just below x > 0.
Step stepBelow(double x)
{
    return { 4, int(std::floor(std::log10(x))) - 1 };
}

void fillTicks(double min, double max, const Step &s, ValueTicks &out)
{
    const double step = s.value();
    // A tick may sit on either end of the range: allow for the rounding of the division.
    const double tolerance = 1e-9;
    const double first = std::ceil(min / step - tolerance);
    const double last = std::floor(max / step + tolerance);
    out.step = step;
    out.decimals = s.decimals();
    out.values.clear();
    for (double k = first; k <= last; ++k) {
        double v = s.scaled(k);
        // The exact round value lies inside; its double may lie a hair outside.
        v = v < min ? min : (v > max ? max : v);
        out.values << v;
    }
}

} // namespace

ValueTicks valueTicks(double min, double max, double length, double minSpacing, int maxDecimals)
{
    ValueTicks out;
    if (!std::isfinite(min) || !std::isfinite(max) || !(max > min) || !(length > 0) || !std::isfinite(length))
        return out;
    const double span = max - min;
    // A range of more than 10^300 has no decimal steps worth labelling.
    if (!std::isfinite(span) || span > 1e300 || span < 1e-300)
        return out;
    const double least = span * qMax(minSpacing, 1.0) / length;
    // At most a few thousand ticks, however long the axis.
    const double wanted = qMax(least, span / 4096);
    Step s = stepBelow(wanted);
    while (s.value() < wanted * (1 - 1e-12))
        s = s.next();
    // The finest round step that the line's decimals can label; coarser steps
    // come first, then finer ones only if the coarse one leaves a single tick.
    Step labelled = s;
    while (labelled.decimals() > qMax(maxDecimals, 0))
        labelled = labelled.next();
    fillTicks(min, max, labelled, out);
    if (out.values.size() >= 2 || (labelled.m4 == s.m4 && labelled.e == s.e))
        return out;
    // Finer than the decimals allow: from the pixel step up to the labelled one,
    // the coarsest that still gives two ticks.
    ValueTicks best = out;
    for (Step f = s; f.value() < labelled.value(); f = f.next()) {
        ValueTicks t;
        fillTicks(min, max, f, t);
        if (t.values.size() >= 2)
            best = t;
    }
    return best;
}

QString valueTickLabel(double v, int decimals)
{
    QString text = QString::number(v, 'f', qBound(0, decimals, 17));
    // A value rounded to zero from below would read "-0.0".
    bool zero = true;
    for (const QChar c : text)
        if (c != QLatin1Char('-') && c != QLatin1Char('0') && c != QLatin1Char('.'))
            zero = false;
    if (zero && text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    return text;
}

QString valueAxisTitle(const QStringList &names, const QString &unit)
{
    if (names.size() <= 1)
        return unit.isEmpty() ? names.value(0) : unit;
    const QString all = names.join(QStringLiteral(", "));
    return unit.isEmpty() ? all : all + QLatin1Char(' ') + unit;
}

ValueAxesPlan planValueAxes(
    const QVector<ValueAxisBox> &axes, const ValueAxisMetrics &m, double plotLeft, double plotRight)
{
    ValueAxesPlan plan;
    // The far edge reached so far on each side, measured outward from the plot.
    double usedLeft = 0, usedRight = 0;
    bool anyLeft = false, anyRight = false;
    for (const ValueAxisBox &a : axes) {
        double &used = a.right ? usedRight : usedLeft;
        bool &any = a.right ? anyRight : anyLeft;
        const double line = used + (any ? m.apart : 0);
        any = true;
        const double labelsNear = line + m.tick + m.gap;
        const double labelsFar = labelsNear + qMax(a.labelWidth, 0.0);
        const double titleNear = labelsFar + m.gap;
        const double titleFar = a.titled ? titleNear + m.row : titleNear;
        used = a.titled ? titleFar : labelsFar;
        // Outward distances to chart x: leftwards from the plot's left edge,
        // rightwards from its right edge.
        auto x = [&](double d) { return a.right ? plotRight + d : plotLeft - d; };
        ValueAxisPlace p;
        p.lineX = x(line);
        p.labelLeft = qMin(x(labelsNear), x(labelsFar));
        p.labelRight = qMax(x(labelsNear), x(labelsFar));
        p.titleLeft = a.titled ? qMin(x(titleNear), x(titleFar)) : 0;
        p.titleRight = a.titled ? qMax(x(titleNear), x(titleFar)) : 0;
        p.outer = x(used);
        plan.places << p;
    }
    plan.left = usedLeft;
    plan.right = usedRight;
    return plan;
}
