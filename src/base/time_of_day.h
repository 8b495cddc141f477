// The time of day as the station's schedules count it: seconds since
// midnight of the PC clock, in single precision, with the wrap at midnight.
#pragma once

#include "platform/host.h"

namespace zolt::base {

constexpr float kSecondsPerDay = 86400;

// Seconds since midnight of the PC clock.
inline float Now() { return platform::host().clock->SecondsSinceMidnight(); }

// Seconds from `then` (a time of day) to now, counted across midnight.
inline float SecondsSince(float then) {
  const float elapsed = Now() - then;
  return elapsed < 0 ? elapsed + kSecondsPerDay : elapsed;
}

}  // namespace zolt::base
