/*
 * Tests the board's clock routines: ReadClock's start, accumulate and read-only modes,
 * TimeRemaining, TimeStamp, DayNumber and FormatFileDate. Each TestBoard starts at a given
 * DateTime, and clock().Advance moves it forward. call_clock.mark holds the minute of the day at
 * the last read, and call_clock.elapsed sums the minutes since kClockStart. TimeRemaining and
 * TimeStamp both bring that sum up to date before they use it.
 */
#include "terminal/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "line/serial_port.h"
#include "platform/dos_date.h"
#include "support/test_board.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

using namespace std::chrono_literals;
using testing::TestBoard;
using testing::TestLine;

// Seconds and hundredths keep their default values.
DateTime At(int year, int month, int day, int hour, int minute) {
  return DateTime{.year = year, .month = month, .day = day, .hour = hour, .minute = minute};
}

// A caller on COM1 whose modem drops carrier when DTR falls, like a real one.
class CallOnLine {
 public:
  explicit CallOnLine(const DateTime& start = testing::TestStartTime())
      : t_(TestLine::kPeer, start) {
    t_.CallerOnLine();
    // When DTR falls, the drop is recorded and carrier is lowered, so an ended call shows up as
    // carrier loss.
    t_.peer().set_on_control([this](bool dtr, bool) {
      if (!dtr) {
        dtr_dropped_ = true;
        t_.peer().SetDcd(false);
      }
    });
  }
  ~CallOnLine() { ClosePort(board()); }

  Board& board() { return t_.board(); }
  TestBoard& t() { return t_; }
  bool dtr_dropped() const { return dtr_dropped_; }

 private:
  TestBoard t_;
  bool dtr_dropped_ = false;
};

// kClockStart replaces the old mark and elapsed with the current minute of the day, 8 × 60 + 5 =
// 485, and 0.
TEST(ClockReadClock, FillsTheReadingAndStartsTheCallCount) {
  TestBoard t(TestLine::kPeer, DateTime{.year = 1992,
                                        .month = 5,
                                        .day = 9,
                                        .hour = 8,
                                        .minute = 5,
                                        .second = 42,
                                        .hundredths = 77});
  Board& board = t.board();
  board.call_clock = CallClock{.mark = 3, .elapsed = 99};
  ReadClock(board, kClockStart);
  const ClockReading& r = board.clock_reading;
  EXPECT_EQ(r.year, 1992);
  EXPECT_EQ(r.month, 5);
  EXPECT_EQ(r.day, 9);
  EXPECT_EQ(r.weekday, 6);  // a Saturday
  EXPECT_EQ(r.hour, 8);
  EXPECT_EQ(r.minute, 5);
  EXPECT_EQ(r.second, 42);
  EXPECT_EQ(board.call_clock.mark, 8 * 60 + 5);
  EXPECT_EQ(board.call_clock.elapsed, 0);

  // 8:05:42 to 8:23:12 is 17.5 minutes, but the clock's minute moved 18 times.
  t.clock().Advance(17min + 30s);
  ReadClock(board, kClockAccumulate);
  // Minutes are counted from minute-of-day marks: 23 − 5 = 18, and the mark moves to 503.
  EXPECT_EQ(board.call_clock.elapsed, 18);
  EXPECT_EQ(board.call_clock.mark, 8 * 60 + 23);

  // Any other mode only reads.
  t.clock().Advance(5min);
  // Mode 0 updates the reading to minute 28, but the call count stays as it was.
  ReadClock(board, 0);
  EXPECT_EQ(board.clock_reading.minute, 28);
  EXPECT_EQ(board.call_clock.elapsed, 18);
  EXPECT_EQ(board.call_clock.mark, 8 * 60 + 23);
}

// At 00:10 the count adds only the 10 minutes since midnight, so 5 + 10 = 15 instead of 20; the
// mark becomes 10.
TEST(ClockReadClock, MinutesBeforeMidnightSinceTheLastReadAreLost) {
  TestBoard t(TestLine::kPeer, At(1999, 12, 31, 23, 50));
  Board& board = t.board();
  ReadClock(board, kClockStart);
  t.clock().Advance(5min);
  ReadClock(board, kClockAccumulate);  // 23:55
  EXPECT_EQ(board.call_clock.elapsed, 5);
  t.clock().Advance(15min);
  ReadClock(board, kClockAccumulate);  // 00:10 on the next day: 23:55 to midnight is lost
  EXPECT_EQ(board.call_clock.elapsed, 15);
  EXPECT_EQ(board.call_clock.mark, 10);
  EXPECT_EQ(board.clock_reading.year, 2000);
  EXPECT_EQ(board.clock_reading.month, 1);
  EXPECT_EQ(board.clock_reading.day, 1);
}

struct AllowanceCase {
  const char* name;
  int level;
  std::int16_t time_factor;
  std::uint16_t minutes_today;
  std::uint16_t added_minutes;
  std::chrono::minutes into_call;
  std::int16_t left;
  const char* line;
};

// The expected minutes left are access_level × time_factor − minutes_today + added_minutes −
// minutes into the call, for example 3 × 20 − 25 + 15 − 10 = 40. Level 9 leaves minutes_today out:
// 9 × 137 + 1 = 1234, shown cut to "123". The number is right-aligned in three columns.
TEST(ClockTimeRemaining, ShowsTheMinutesLeftInThreeColumns) {
  const std::vector<AllowanceCase> cases = {
      {"at logon", 3, 20, 25, 0, 0min, 35, "Time Remaining:  35 Minutes\r\n"},
      {"ten minutes in", 3, 20, 25, 0, 10min, 25, "Time Remaining:  25 Minutes\r\n"},
      {"sysop minutes added", 3, 20, 25, 15, 10min, 40, "Time Remaining:  40 Minutes\r\n"},
      {"sysop ignores today", 9, 20, 100, 0, 0min, 180, "Time Remaining: 180 Minutes\r\n"},
      {"four digits cut", 9, 137, 0, 1, 0min, 1234, "Time Remaining: 123 Minutes\r\n"},
      {"one digit", 1, 10, 0, 0, 3min, 7, "Time Remaining:   7 Minutes\r\n"},
      // 5 x 13200 = 66000 wraps to 464 in 16 bits.
      {"16-bit product", 5, 13200, 0, 0, 0min, 464, "Time Remaining: 464 Minutes\r\n"},
  };
  for (const AllowanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new call for each case, so dtr_dropped and the call count start fresh.
    CallOnLine call;
    Board& board = call.board();
    board.caller.access_level = static_cast<std::uint8_t>(c.level);
    board.config.time_factor = c.time_factor;
    board.caller.minutes_today = c.minutes_today;
    board.caller.added_minutes = c.added_minutes;
    ReadClock(board, kClockStart);
    call.t().clock().Advance(c.into_call);
    TimeRemaining(board);
    EXPECT_EQ(board.caller.minutes_left, c.left);
    EXPECT_EQ(call.t().peer().TakeSent(), c.line);
    EXPECT_EQ(board.call_clock.elapsed, c.into_call.count()) << "the count is brought up to date";
    EXPECT_FALSE(call.dtr_dropped());
    EXPECT_TRUE(CallerPresent(board));
  }
}

// The yellow sequence comes first only when screen_type is above 1; 3 × 20 gives 60 minutes.
TEST(ClockTimeRemaining, ColourYellowOnlyForAColourScreen) {
  for (const int screen_type : {1, 2, 3}) {
    SCOPED_TRACE(screen_type);
    CallOnLine call;
    Board& board = call.board();
    board.caller.screen_type = static_cast<std::uint8_t>(screen_type);
    board.caller.access_level = 3;
    board.config.time_factor = 20;
    ReadClock(board, kClockStart);
    TimeRemaining(board);
    const std::string yellow = screen_type > 1 ? "\x1b[0;1;33;40m" : "";
    EXPECT_EQ(call.t().peer().TakeSent(), yellow + "Time Remaining:  60 Minutes\r\n");
  }
}

struct ExpiryCase {
  const char* name;
  std::int16_t time_factor;
  std::uint16_t minutes_today;
  std::int16_t left;
  const char* shown;
};

// Zero or fewer minutes brings the expiry message, a pause of at least 3 s, and a drop of DTR that
// ends the call. The shown value keeps three characters, so −1234 shows as "-12".
TEST(ClockTimeRemaining, NoMinutesLeftEndsTheCall) {
  const std::vector<ExpiryCase> cases = {
      {"overdrawn", 10, 17, -7, " -7"},
      {"exactly used up", 10, 10, 0, "  0"},
      {"no time factor", 0, 0, 0, "  0"},
      {"far overdrawn", 0, 1234, -1234, "-12"},
  };
  for (const ExpiryCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallOnLine call;
    Board& board = call.board();
    board.caller.access_level = 1;
    board.config.time_factor = c.time_factor;
    board.caller.minutes_today = c.minutes_today;
    ReadClock(board, kClockStart);
    TimeRemaining(board);
    EXPECT_EQ(board.caller.minutes_left, c.left);
    EXPECT_EQ(call.t().peer().TakeSent(),
              std::string("Time Remaining: ") + c.shown +
                  " Minutes\r\nYour time has expired.  Thanks for calling!\r\n");
    EXPECT_GE(call.t().ElapsedMs(), 3000) << "the caller gets time to read it";
    EXPECT_TRUE(call.dtr_dropped());
    EXPECT_FALSE(CallerPresent(board));
  }
}

// Month, day, hour and minute have no padding, but the year is two digits: 2000 gives "00" and
// 2005 gives "05".
TEST(ClockTimeStamp, MonthDayTwoDigitYearHourMinuteWithoutPadding) {
  struct Case {
    DateTime now;
    const char* stamp;
  };
  const std::vector<Case> cases = {
      {At(1992, 5, 9, 8, 5), "5-9-92 8:5"},         {At(1999, 12, 31, 12, 30), "12-31-99 12:30"},
      {At(2000, 2, 3, 1, 2), "2-3-00 1:2"},         {At(2005, 10, 1, 0, 0), "10-1-05 0:0"},
      {At(2026, 11, 30, 23, 59), "11-30-26 23:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    TestBoard t(TestLine::kPeer, c.now);
    EXPECT_EQ(TimeStamp(t.board()), c.stamp);
  }
}

// TimeStamp also brings call_clock.elapsed up to date: 7 minutes.
TEST(ClockTimeStamp, BringsTheCallCountUpToDate) {
  TestBoard t(TestLine::kPeer, At(1999, 12, 31, 12, 30));
  ReadClock(t.board(), kClockStart);
  t.clock().Advance(7min);
  EXPECT_EQ(TimeStamp(t.board()), "12-31-99 12:37");
  EXPECT_EQ(t.board().call_clock.elapsed, 7);
}

struct DayCase {
  std::uint16_t month, day, year;
  std::uint16_t number;
};

// Day 0 is 1 January 1972; because 1972 is a leap year, 1 January 1973 is 366. Mode 1 (and mode 0
// in the later tests) turns a date into a number. kDayNumberToDate turns it back and leaves the
// number untouched.
TEST(ClockDayNumber, KnownDaysBothWays) {
  const std::vector<DayCase> cases = {
      {1, 1, 1972, 0},    {2, 29, 1972, 59},     {3, 1, 1972, 60},    {12, 31, 1972, 365},
      {1, 1, 1973, 366},  {1, 1, 1974, 731},     {1, 1, 1976, 1461},  {2, 29, 1976, 1520},
      {3, 1, 1976, 1521}, {12, 31, 1976, 1826},  {1, 1, 1977, 1827},  {1, 1, 1980, 2922},
      {5, 9, 1992, 7434}, {12, 31, 1999, 10226}, {1, 1, 2000, 10227}, {2, 29, 2000, 10286},
  };
  for (const DayCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day) + "/" +
                 std::to_string(c.year));
    std::uint16_t month = c.month, day = c.day, year = c.year, number = 0;
    DayNumber(month, day, year, number, 1);
    EXPECT_EQ(number, c.number);

    month = day = year = 0;
    number = c.number;
    DayNumber(month, day, year, number, kDayNumberToDate);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(number, c.number) << "the number is left as it was";
  }
}

// A two-digit year is given its century and written back: 76 becomes 1976.
TEST(ClockDayNumber, ATwoDigitYearGetsTheCenturyInPlace) {
  std::uint16_t month = 2, day = 29, year = 76, number = 0;
  DayNumber(month, day, year, number, 0);
  EXPECT_EQ(number, 1520);
  EXPECT_EQ(year, 1976);
}

// Checks against std::chrono's civil calendar. ASSERT stops at the first wrong day so that one
// fault does not produce thousands of failures.
TEST(ClockDayNumber, EveryDayFrom1972To2099BothWays) {
  // Until 2100 every fourth year is a leap year in the civil calendar too.
  using namespace std::chrono;
  const sys_days first = 1972y / January / 1;
  for (sys_days date = first; date <= sys_days{2099y / December / 31}; date += days{1}) {
    const year_month_day ymd{date};
    const auto expected = static_cast<std::uint16_t>((date - first).count());
    auto month = static_cast<std::uint16_t>(unsigned{ymd.month()});
    auto day = static_cast<std::uint16_t>(unsigned{ymd.day()});
    auto year = static_cast<std::uint16_t>(int{ymd.year()});
    std::uint16_t number = 0;
    const std::string label =
        std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
    DayNumber(month, day, year, number, 0);
    ASSERT_EQ(number, expected) << label;

    month = day = year = 0;
    DayNumber(month, day, year, number, kDayNumberToDate);
    ASSERT_EQ(month, unsigned{ymd.month()}) << label;
    ASSERT_EQ(day, unsigned{ymd.day()}) << label;
    ASSERT_EQ(year, int{ymd.year()}) << label;
  }
}

// The DOS date is in the high 16 bits as (year − 1980) << 9 | month << 5 | day, and the time is in
// the low 16 bits as hour << 11 | minute << 5. A month outside 1 to 12 gives no name but keeps the
// leading blank, and without the time only the month and year appear.
TEST(ClockFormatFileDate, WithAndWithoutTheTime) {
  struct Case {
    std::uint32_t packed;
    bool with_time;
    const char* text;
  };
  const auto packed = [](int year, int month, int day, int hour, int minute) {
    return PackDosDateTime(At(year, month, day, hour, minute));
  };
  // A date word with an impossible month: 1992, month 13, day 5; 09:07.
  const std::uint32_t month_13 = ((12u << 9 | 13u << 5 | 5u) << 16) | (9u << 11 | 7u << 5);
  const std::uint32_t month_0 = ((12u << 9 | 0u << 5 | 5u) << 16) | (9u << 11 | 7u << 5);
  const std::vector<Case> cases = {
      {packed(1992, 1, 5, 9, 7), true, "JAN 5, 1992 (9:7)"},
      {packed(1992, 1, 5, 9, 7), false, "JAN 1992"},
      {packed(2026, 12, 31, 23, 59), true, "DEC 31, 2026 (23:59)"},
      {packed(1980, 6, 15, 0, 0), true, "JUN 15, 1980 (0:0)"},
      {packed(2107, 9, 1, 12, 30), false, "SEP 2107"},
      {month_13, true, " 5, 1992 (9:7)"},
      {month_13, false, " 1992"},
      {month_0, true, " 5, 1992 (9:7)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFileDate(c.packed, c.with_time), c.text);
  }
}

}  // namespace
}  // namespace virl
