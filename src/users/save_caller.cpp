#include "users/save_caller.h"

#include <cstdint>

#include "terminal/caller_output.h"
#include "terminal/clock.h"
#include "users/find_user.h"
#include "users/user_file.h"
#include "users/user_record.h"

namespace virl {

void SaveCaller(Board& board) {
  ReadClock(board, kClockAccumulate);
  CallerState& caller = board.caller;
  CallerColor(board, 'Y');

  if (caller.record_number == 0) {
    caller.record_number = FirstFreeRecord(board);
    if (caller.record_number == 0) caller.record_number = NextRecordNumber(board);
    // A full file (every 16-bit number taken): the caller stays without a record rather
    // than having one written under a number that cannot be stored.
    if (caller.record_number == 0) return;
  }

  ClockReading today = board.clock_reading;
  DayNumber(today.month, today.day, today.year, caller.last_call_day, 0);

  // Every field but the reserved byte, which keeps whatever the buffer held.
  UserRecord& record = board.users.buffer;
  record.name = caller.name;
  record.access_level = caller.access_level;
  record.last_call_day = caller.last_call_day;
  record.record_number = caller.record_number;
  record.active = 1;
  record.hotkeys = caller.hotkeys ? 1 : 0;
  record.novice = caller.expert ? kExpertUser : kNoviceUser;
  record.last_call_stamp = TimeStamp(board);
  // Every message that exists now counts as seen at the next call.
  record.last_message_read = static_cast<std::uint16_t>(board.messages.index.next_number - 1);
  record.password = caller.password;
  record.clear_screen_code = caller.clear_screen_code.view();  // its first 4 bytes
  record.backspace_char = caller.backspace_char;
  record.linefeed_char = caller.linefeed_char;
  record.uploads = caller.uploads;
  record.downloads = caller.downloads;
  record.minutes_today =
      static_cast<std::uint16_t>(caller.minutes_today + board.call_clock.elapsed);
  record.prompt_bell = caller.prompt_bell ? 1 : 0;
  record.phone = caller.phone;
  record.street = caller.street;
  record.city_state_zip = caller.city_state_zip;
  record.screen_type = caller.screen_type;

  const DosFile file = OpenUserFile(board);
  WriteUserRecord(file, caller.record_number, record);
}

}  // namespace virl
