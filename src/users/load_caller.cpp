#include "users/load_caller.h"

#include <cstdint>

#include "terminal/clock.h"
#include "users/user_record.h"

namespace virl {
namespace {

// ReadClock with neither start nor accumulate: the date only, the call's count untouched.
constexpr std::uint16_t kClockReadOnly = 0;

std::uint16_t TodaysDayNumber(Board& board) {
  ReadClock(board, kClockReadOnly);
  ClockReading today = board.clock_reading;
  std::uint16_t number = 0;
  DayNumber(today.month, today.day, today.year, number, 0);
  return number;
}

// The bytes the board sends after every line and at every erase, and the screen type that
// picks colour sequences: a damaged record must not turn them into stray control bytes, so a
// value no terminal question could have stored gives way to the call's default.
constexpr std::uint8_t kNoLineFeed = 0;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kDelete = 127;
constexpr std::uint8_t kMonoScreen = 1;
constexpr std::uint8_t kColourAsciiScreen = 3;

std::uint8_t StoredOr(std::uint8_t stored, bool valid, std::uint8_t default_value) {
  return valid ? stored : default_value;
}

}  // namespace

void LoadCaller(Board& board) {
  const UserRecord& record = board.users.buffer;
  CallerState& caller = board.caller;
  // The name stays as typed at the logon; the record number is the one the logon found.
  caller.password = record.password;
  caller.phone = record.phone;
  caller.street = record.street;
  caller.city_state_zip = record.city_state_zip;
  caller.access_level = record.access_level;
  const CallerState defaults;
  caller.screen_type =
      StoredOr(record.screen_type,
               record.screen_type >= kMonoScreen && record.screen_type <= kColourAsciiScreen,
               defaults.screen_type);
  caller.expert = record.novice == kExpertUser;
  caller.hotkeys = record.hotkeys != 0;
  caller.prompt_bell = record.prompt_bell != 0;
  caller.backspace_char =
      StoredOr(record.backspace_char,
               record.backspace_char == kBackspace || record.backspace_char == kDelete,
               defaults.backspace_char);
  caller.linefeed_char =
      StoredOr(record.linefeed_char,
               record.linefeed_char == kLineFeed || record.linefeed_char == kNoLineFeed,
               defaults.linefeed_char);
  caller.clear_screen_code = record.clear_screen_code;
  caller.uploads = record.uploads;
  caller.downloads = record.downloads;
  caller.minutes_today = record.minutes_today;
  caller.last_call_day = static_cast<std::uint16_t>(record.last_call_day & 0xFFFF);
  caller.last_message_read = record.last_message_read;
  // The minutes counted so far belong to the day of the last call only.
  if (TodaysDayNumber(board) != caller.last_call_day) caller.minutes_today = 0;
}

}  // namespace virl
