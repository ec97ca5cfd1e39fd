/*
 * Converts between DateTime and the 32-bit DOS stamp by shifting fields into and out of their bit
 * positions; packing clamps each field to its width so that no value spills into its neighbour.
 */
#include "platform/dos_date.h"

#include <algorithm>
#include <chrono>

namespace virl {

std::uint32_t PackDosDateTime(const DateTime& when) {
  const auto field = [](int value, int low, int high) {
    return static_cast<std::uint32_t>(std::clamp(value, low, high));
  };
  // Example: 2024-03-15 gives (44 << 9) | (3 << 5) | 15 = 0x586F.
  const std::uint32_t date = (field(when.year, kDosFirstYear, kDosLastYear) - kDosFirstYear) << 9 |
                             field(when.month, 0, 15) << 5 | field(when.day, 0, 31);
  const std::uint32_t time = field(when.hour, 0, 31) << 11 | field(when.minute, 0, 63) << 5 |
                             field(when.second, 0, 63) / 2;
  return date << 16 | time;
}

DateTime UnpackDosDateTime(std::uint32_t packed) {
  const std::uint32_t date = packed >> 16;
  const std::uint32_t time = packed & 0xFFFF;
  DateTime when;
  when.year = kDosFirstYear + static_cast<int>(date >> 9);
  when.month = static_cast<int>(date >> 5 & 0x0F);
  when.day = static_cast<int>(date & 0x1F);
  when.hour = static_cast<int>(time >> 11);
  when.minute = static_cast<int>(time >> 5 & 0x3F);
  when.second = static_cast<int>(time & 0x1F) * 2;
  when.hundredths = 0;
  const std::chrono::year_month_day ymd{std::chrono::year{when.year},
                                        std::chrono::month{static_cast<unsigned>(when.month)},
                                        std::chrono::day{static_cast<unsigned>(when.day)}};
  // A zero month or day, or a date such as 31 April, fails ok(), so WeekdayOf is only asked about
  // real dates.
  when.weekday = ymd.ok() ? WeekdayOf(when.year, when.month, when.day) : 0;
  return when;
}

std::uint32_t PackDosDateTime(std::time_t when) {
  return PackDosDateTime(LocalDateTimeOf(when));
}

}  // namespace virl
