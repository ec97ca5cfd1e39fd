// The last clock reading and the call's minute count, shared by everything that looks at
// the time.
#pragma once

#include <cstdint>

namespace virl {

// The DOS date and time as the last ReadClock found them.
struct ClockReading {
  std::uint16_t month = 0;
  std::uint16_t day = 0;
  std::uint16_t year = 0;  // four digits
  std::uint16_t weekday = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
};

// The minutes of the current call: counted from the logon, accumulated at every clock read.
struct CallClock {
  std::uint16_t mark = 0;     // minute of the day at the last accumulation
  std::uint16_t elapsed = 0;  // minutes of this call counted so far
};

}  // namespace virl
