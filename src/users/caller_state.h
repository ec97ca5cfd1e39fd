// The caller on the line: the working values filled with defaults at every call cycle,
// loaded from the user's record at logon and written back at the end of the call.
#pragma once

#include <cstdint>

#include "board/counted_string.h"

namespace virl {

// The sysop's access level: every right, no daily time limit.
inline constexpr std::uint8_t kSysopLevel = 9;

// An access level as the one digit every screen gives it. A damaged record may hold more than
// 9; it is shown as 9, the most any level allows, and never spills into the next column.
constexpr char LevelDigit(std::uint8_t level) {
  return static_cast<char>('0' + (level > kSysopLevel ? kSysopLevel : level));
}

struct CallerState {
  CountedString<26> name = " ";
  CountedString<14> password;
  CountedString<14> phone;
  CountedString<25> street;
  CountedString<25> city_state_zip;
  std::uint8_t access_level = 1;
  std::uint8_t screen_type = 1;  // 1 mono, 2 ANSI graphics, 3 ASCII with colour
  std::int16_t record_number = 0;
  bool expert = false;
  bool hotkeys = true;
  bool prompt_bell = false;
  std::uint8_t backspace_char = 8;
  std::uint8_t linefeed_char = 10;
  CountedString<14> clear_screen_code = "\n";
  std::int16_t uploads = 0;
  std::int16_t downloads = 0;
  std::uint16_t minutes_today = 0;
  std::uint16_t last_call_day = 0;
  std::uint16_t last_message_read = 0;
  std::uint16_t added_minutes = 0;
  std::int16_t minutes_left = 0;
  CountedString<14> logon_stamp;
  bool logged_on = false;
};

}  // namespace virl
