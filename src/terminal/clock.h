// The board's time: the clock read in whole minutes with the call's minute count, the daily
// allowance and its enforcement, the date-time stamp, day numbers and file dates.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/counted_string.h"

namespace virl {

// Modes of ReadClock.
inline constexpr std::uint16_t kClockStart = 1;       // the call's count starts now
inline constexpr std::uint16_t kClockAccumulate = 2;  // the minutes since the last read count
// Modes of DayNumber.
inline constexpr std::uint16_t kDayNumberToDate = 2;  // any other: date to number

// Reads the DOS date and time into board.clock_reading and moves board.call_clock by `mode`.
void ReadClock(Board& board, std::uint16_t mode);
// Shows "Time Remaining: NNN Minutes", stores the minutes in caller.minutes_left and hangs
// up when none are left.
void TimeRemaining(Board& board);
// The date-time stamp of now, for example "5-9-92 8:5".
CountedString<14> TimeStamp(Board& board);
// Date to day number (1 January 1972 is day 0) or, with mode kDayNumberToDate, back. A
// year below 1900 gets 1900 added, in place.
void DayNumber(std::uint16_t& month, std::uint16_t& day, std::uint16_t& year, std::uint16_t& number,
               std::uint16_t mode);
// A DOS packed date and time as "JAN 5, 1992 (9:7)" or, without the time, "JAN 1992". A
// month outside 1..12 leaves the name out.
CountedString<25> FormatFileDate(std::uint32_t packed, bool with_time);

}  // namespace virl
