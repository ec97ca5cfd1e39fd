// The DOS packed date and time of file stamps and directory entries: the date in the high
// word (years since 1980 << 9 | month << 5 | day), the time in the low word (hour << 11 |
// minute << 5 | seconds / 2).
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/clock.h"

namespace virl {

inline constexpr int kDosFirstYear = 1980;
inline constexpr int kDosLastYear = 2107;

// Seconds are halved (odd ones round down) and hundredths dropped. Years outside 1980..2107
// are held at the nearest end of that range, keeping month, day and time.
std::uint32_t PackDosDateTime(const DateTime& when);

// The weekday is worked out from the date; a packed value holding an impossible date gives
// weekday 0.
DateTime UnpackDosDateTime(std::uint32_t packed);

// A host timestamp in the local time zone.
std::uint32_t PackDosDateTime(std::time_t when);

}  // namespace virl
