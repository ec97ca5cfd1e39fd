#include "terminal/clock.h"

#include <array>
#include <chrono>
#include <string>

#include "line/modem.h"
#include "platform/dos_date.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

constexpr int kFirstYear = 1972;  // day 0 is 1 January of this year
constexpr auto kExpiryPause = std::chrono::milliseconds(3000);

constexpr std::array<int, 12> kMonthLength = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<const char*, 12> kMonthAbbreviation = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Every fourth year from the first one is a leap year, with no century exceptions.
int MonthLength(int month, int years_since_first) {
  if (month == 2 && years_since_first % 4 == 0) return 29;
  return kMonthLength[month - 1];
}

// Right-aligned in three columns, and never wider: a longer number keeps its first three.
std::string ThreeColumns(int value) {
  std::string text = std::to_string(value);
  if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
  return text.substr(0, 3);
}

std::uint16_t DateToNumber(std::uint16_t month, std::uint16_t day, std::uint16_t year) {
  const int y = year - kFirstYear;
  // Integer division truncates towards zero, also for years before the first one.
  int n = y == 0 ? 0 : (y - 1) / 4 + 365 * y + 1;
  for (int m = 1; m < month && m <= 12; ++m)
    n += kMonthLength[m - 1];
  if (y % 4 == 0 && month > 2) ++n;
  n += day - 1;
  return static_cast<std::uint16_t>(n);
}

void NumberToDate(std::uint16_t number, std::uint16_t& month, std::uint16_t& day,
                  std::uint16_t& year) {
  int y = (number + 1) / 365;
  int d = 0;
  // A first guess at the year may be one too high; year 0 always gives a positive day.
  for (;;) {
    d = number - 365 * y - (y - 1) / 4 + 1;
    if (y != 0) --d;
    if (d > 0) break;
    --y;
  }
  int m = 1;
  while (m < 12 && d > MonthLength(m, y)) {
    d -= MonthLength(m, y);
    ++m;
  }
  month = static_cast<std::uint16_t>(m);
  day = static_cast<std::uint16_t>(d);
  year = static_cast<std::uint16_t>(y + kFirstYear);
}

}  // namespace

void ReadClock(Board& board, std::uint16_t mode) {
  const DateTime now = board.machine.clock().LocalNow();
  ClockReading& reading = board.clock_reading;
  reading.month = static_cast<std::uint16_t>(now.month);
  reading.day = static_cast<std::uint16_t>(now.day);
  reading.year = static_cast<std::uint16_t>(now.year);
  reading.weekday = static_cast<std::uint16_t>(now.weekday);
  reading.hour = static_cast<std::uint16_t>(now.hour);
  reading.minute = static_cast<std::uint16_t>(now.minute);
  reading.second = static_cast<std::uint16_t>(now.second);

  const auto minute_of_day = static_cast<std::uint16_t>(reading.hour * 60 + reading.minute);
  CallClock& call = board.call_clock;
  if (mode == kClockStart) {
    call.mark = minute_of_day;
    call.elapsed = 0;
  } else if (mode == kClockAccumulate) {
    // Past midnight only the minutes since midnight count; those before it are lost.
    if (minute_of_day < call.mark) call.mark = 0;
    call.elapsed = static_cast<std::uint16_t>(call.elapsed + minute_of_day - call.mark);
    call.mark = minute_of_day;
  }
}

void TimeRemaining(Board& board) {
  ReadClock(board, kClockAccumulate);
  CallerState& caller = board.caller;
  // All of this is 16-bit arithmetic: an oversized allowance wraps.
  auto allowed = static_cast<std::uint16_t>(caller.access_level * board.config.time_factor);
  if (caller.access_level < kSysopLevel) allowed -= caller.minutes_today;
  allowed += caller.added_minutes;
  caller.minutes_left = static_cast<std::int16_t>(allowed - board.call_clock.elapsed);

  CallerColor(board, 'Y');
  SendLine(board, "Time Remaining: " + ThreeColumns(caller.minutes_left) + " Minutes");
  if (caller.minutes_left <= 0) {
    SendLine(board, "Your time has expired.  Thanks for calling!");
    board.machine.Pause(kExpiryPause);
    HangUp(board);
  }
}

CountedString<14> TimeStamp(Board& board) {
  ReadClock(board, kClockAccumulate);
  const ClockReading& r = board.clock_reading;
  const std::string year = std::to_string(r.year);
  const std::string short_year = year.size() > 2 ? year.substr(year.size() - 2) : year;
  return CountedString<14>{std::to_string(r.month) + "-" + std::to_string(r.day) + "-" +
                           short_year + " " + std::to_string(r.hour) + ":" +
                           std::to_string(r.minute)};
}

void DayNumber(std::uint16_t& month, std::uint16_t& day, std::uint16_t& year, std::uint16_t& number,
               std::uint16_t mode) {
  if (mode == kDayNumberToDate) {
    NumberToDate(number, month, day, year);
    return;
  }
  if (year < 1900) year = static_cast<std::uint16_t>(year + 1900);
  number = DateToNumber(month, day, year);
}

CountedString<25> FormatFileDate(std::uint32_t packed, bool with_time) {
  // Unpacking keeps an impossible month as it stands; such a month just has no name.
  const DateTime when = UnpackDosDateTime(packed);
  const std::string month =
      when.month >= 1 && when.month <= 12 ? kMonthAbbreviation[when.month - 1] : "";
  if (!with_time) return CountedString<25>{month + " " + std::to_string(when.year)};
  return CountedString<25>{month + " " + std::to_string(when.day) + ", " +
                           std::to_string(when.year) + " (" + std::to_string(when.hour) + ":" +
                           std::to_string(when.minute) + ")"};
}

}  // namespace virl
