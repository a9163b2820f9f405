// Humidity of moist air from temperature and relative humidity, over water
// (Magnus form with the WMO constants). Every function returns NaN where its
// inputs are outside their domain (relative humidity not in 0 < rh <= 100, or a
// result that is not finite), which the calculated lines turn into gaps.
#pragma once

namespace Psychro
{

constexpr double kMagnusA = 6.112; // hPa
constexpr double kMagnusB = 17.62;
constexpr double kMagnusC = 243.12; // °C
constexpr double kRv = 461.5; // J/(kg·K), water vapour
constexpr double kStandardPressure = 1013.25; // hPa

// Saturation vapour pressure e_s(t) in hPa, t in °C.
double saturationPressure(double t);
// Vapour pressure e = rh / 100 · e_s(t) in hPa.
double vapourPressure(double t, double rh);
// Dew point in °C.
double dewPoint(double t, double rh);
// Absolute humidity in g/m³.
double absoluteHumidity(double t, double rh);
// Mixing ratio in g/kg of dry air at the pressure p in hPa.
double mixingRatio(double t, double rh, double p = kStandardPressure);
// Specific enthalpy in kJ/kg of dry air at the pressure p in hPa.
double enthalpy(double t, double rh, double p = kStandardPressure);

} // namespace Psychro
