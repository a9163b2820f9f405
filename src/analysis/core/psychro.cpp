#include "psychro.h"

#include <cmath>
#include <limits>

namespace Psychro
{
namespace
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    inline bool validHumidity(double rh)
    {
        return rh > 0.0 && rh <= 100.0; // false for NaN too
    }

    inline double finiteOrNaN(double v)
    {
        return std::isfinite(v) ? v : kNaN;
    }
} // namespace

double saturationPressure(double t)
{
    return finiteOrNaN(kMagnusA * std::exp(kMagnusB * t / (kMagnusC + t)));
}

double vapourPressure(double t, double rh)
{
    if (!validHumidity(rh))
        return kNaN;
    return finiteOrNaN(rh / 100.0 * saturationPressure(t));
}

double dewPoint(double t, double rh)
{
    if (!validHumidity(rh))
        return kNaN;
    const double gamma = std::log(rh / 100.0) + kMagnusB * t / (kMagnusC + t);
    return finiteOrNaN(kMagnusC * gamma / (kMagnusB - gamma));
}

double absoluteHumidity(double t, double rh)
{
    // e in Pa over R_v · T gives kg/m³; 100 Pa/hPa · 1000 g/kg.
    return finiteOrNaN(vapourPressure(t, rh) * 1.0e5 / (kRv * (t + 273.15)));
}

double mixingRatio(double t, double rh, double p)
{
    const double e = vapourPressure(t, rh);
    // Vapour pressure at or above the total pressure has no dry air left.
    if (!(e < p))
        return kNaN;
    return finiteOrNaN(621.98 * e / (p - e));
}

double enthalpy(double t, double rh, double p)
{
    const double x = mixingRatio(t, rh, p);
    return finiteOrNaN(1.006 * t + x / 1000.0 * (2501.0 + 1.86 * t));
}

} // namespace Psychro
