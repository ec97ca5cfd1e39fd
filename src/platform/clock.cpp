/*
 * Implements the host clock, the simulated clock and the date helpers that the DOS services use.
 * The real clock takes instants from steady_clock and the local date from localtime_r. The
 * simulated clock remembers one instant paired with one local time. It reports local time as that
 * start plus however far its instant has since moved, so both advance together, and only through
 * AdvanceTo.
 */
#include "platform/clock.h"

#include <ctime>

namespace virl {
namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

// Lays the local date and time on the sys_time axis as if it were UTC, so adding durations never
// meets a time zone or daylight saving shift.
std::chrono::sys_time<Duration> ToLocalTimePoint(const DateTime& dt) {
  const sys_days day = year_month_day{std::chrono::year{dt.year},
                                      std::chrono::month{static_cast<unsigned>(dt.month)},
                                      std::chrono::day{static_cast<unsigned>(dt.day)}};
  return day + std::chrono::hours{dt.hour} + std::chrono::minutes{dt.minute} +
         std::chrono::seconds{dt.second} + std::chrono::milliseconds{dt.hundredths * 10};
}

// Inverse of ToLocalTimePoint: the weekday comes from the day count, and hundredths from truncated
// milliseconds, so 12:00:01.237 gives 23.
DateTime FromLocalTimePoint(std::chrono::sys_time<Duration> tp) {
  const auto day = std::chrono::floor<std::chrono::days>(tp);
  const year_month_day ymd{day};
  const std::chrono::hh_mm_ss hms{std::chrono::floor<std::chrono::milliseconds>(tp - day)};
  DateTime dt;
  dt.year = static_cast<int>(ymd.year());
  dt.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  dt.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  dt.weekday = static_cast<int>(std::chrono::weekday{day}.c_encoding());
  dt.hour = static_cast<int>(hms.hours().count());
  dt.minute = static_cast<int>(hms.minutes().count());
  dt.second = static_cast<int>(hms.seconds().count());
  dt.hundredths = static_cast<int>(hms.subseconds().count() / 10);
  return dt;
}

}  // namespace

Instant RealClock::Now() const {
  return std::chrono::steady_clock::now();
}

DateTime RealClock::LocalNow() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  DateTime dt = LocalDateTimeOf(ts.tv_sec);
  // Truncates to 10 ms steps, so 999,999,999 ns reads as 99.
  dt.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
  return dt;
}

DateTime LocalDateTimeOf(std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  DateTime dt;
  dt.year = tm.tm_year + 1900;
  dt.month = tm.tm_mon + 1;
  dt.day = tm.tm_mday;
  dt.weekday = tm.tm_wday;
  dt.hour = tm.tm_hour;
  dt.minute = tm.tm_min;
  dt.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as :59
  return dt;
}

SimulatedClock::SimulatedClock(const DateTime& start)
    // Any fixed origin will do: virtual instants are only compared with each other.
    : start_instant_(Instant{} + std::chrono::hours{24}),
      start_local_(ToLocalTimePoint(start)),
      now_(start_instant_) {}

DateTime SimulatedClock::LocalNow() const {
  return FromLocalTimePoint(start_local_ + (now_ - start_instant_));
}

void SimulatedClock::AdvanceTo(Instant when) {
  if (when > now_) now_ = when;
}

int WeekdayOf(int year, int month, int day) {
  const sys_days d =
      year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  return static_cast<int>(std::chrono::weekday{d}.c_encoding());
}

std::uint32_t BiosTickCount(const Clock& clock) {
  const DateTime now = clock.LocalNow();
  // Multiplying before dividing keeps precision, and a whole day, 86,400,000 ms times 1193182,
  // still fits 64 bits. For 01:00:00.00: 3,600,000 × 1193182 / 65536 floors to 65,543,444, then /
  // 1000 gives 65,543 ticks.
  const std::uint64_t ms_since_midnight =
      ((static_cast<std::uint64_t>(now.hour) * 60 + static_cast<std::uint64_t>(now.minute)) * 60 +
       static_cast<std::uint64_t>(now.second)) *
          1000 +
      static_cast<std::uint64_t>(now.hundredths) * 10;
  // The PIT runs at 1193182 Hz and the BIOS counts every 65536th period.
  return static_cast<std::uint32_t>(ms_since_midnight * 1193182 / 65536 / 1000);
}

}  // namespace virl
