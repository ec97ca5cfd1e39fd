// One record of USERIDS.BBS: 152 bytes, little-endian, strings as a length byte and a fixed
// capacity. A record's 1-based position in the file is the user's permanent number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "board/counted_string.h"

namespace virl {

inline constexpr std::size_t kUserRecordSize = 152;
// Record numbers are 16-bit signed.
inline constexpr std::int32_t kMaxUserRecords = 32767;
// `novice` values.
inline constexpr std::uint8_t kExpertUser = 0;
inline constexpr std::uint8_t kNoviceUser = 255;
// A record with this name is free for the next new user.
inline constexpr std::string_view kFreeRecordName = "***";

struct UserRecord {
  CountedString<26> name;               // offset 0; upper case
  std::uint8_t access_level = 0;        // 27; 0 refused at logon .. 9 sysop
  std::uint32_t last_call_day = 0;      // 28; day number, only the low 16 bits set
  std::int16_t record_number = 0;       // 32; this record's own number
  std::uint8_t active = 0;              // 34; 1 in use, 0 purged
  std::uint8_t hotkeys = 0;             // 35; 0 or 1
  std::uint8_t novice = kNoviceUser;    // 36; 0 expert, 255 not
  CountedString<14> last_call_stamp;    // 37; date-time stamp of the last save
  std::uint16_t last_message_read = 0;  // 52
  CountedString<14> password;           // 54; upper case
  CountedString<4> clear_screen_code;   // 69
  std::uint8_t backspace_char = 0;      // 74
  std::uint8_t linefeed_char = 0;       // 75; 10, or 0 for none
  std::int16_t uploads = 0;             // 76
  std::int16_t downloads = 0;           // 78
  std::uint16_t minutes_today = 0;      // 80
  std::uint8_t reserved = 0;            // 82; never read, written back as it was
  std::uint8_t prompt_bell = 0;         // 83; 0 or 1
  CountedString<14> phone;              // 84
  CountedString<25> street;             // 99
  CountedString<25> city_state_zip;     // 125
  std::uint8_t screen_type = 0;         // 151; 1 mono, 2 ANSI graphics, 3 ASCII + colour
};

using UserRecordBytes = std::array<std::uint8_t, kUserRecordSize>;

UserRecordBytes EncodeUserRecord(const UserRecord& record);
UserRecord DecodeUserRecord(std::span<const std::uint8_t, kUserRecordSize> bytes);

}  // namespace virl
