// The dryMate controller's operating states, one code byte per sample in the
// state log. The readers write them, the state band colours them and the state
// label names them.
#pragma once

#include <cstdint>

namespace DryMateState
{

enum Code : int8_t {
    ManualOff = 0, // neither automatic nor manual on; also any code without a name
    SchedulerOff = 1,
    FrostProtection = 2,
    TooColdOutside = 3,
    TooHotOutside = 4,
    ConditionsOk = 5,
    WeatherAdverse = 6,
    SensorAlarm = 7,
    SensorInAlarm = 8,
    SensorOutAlarm = 9,
    NoData = 10, // a gap record, or a sample before the first status record
    ManualOn = 11,
    SystemRunning = 12,
};

constexpr int kNamedCount = SystemRunning + 1;

// The band shows the fan running for every code above NoData, read as a signed
// byte (unnamed codes above 12 included).
constexpr bool isRunning(int8_t code)
{
    return code > NoData;
}

} // namespace DryMateState
