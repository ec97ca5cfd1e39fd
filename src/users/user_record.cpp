/*
 * Converts a UserRecord to and from its fixed byte layout through RecordWriter and RecordReader,
 * using the offsets below. Encoding starts from zeroed bytes and writes every field. Decoding
 * reads the same fields at the same offsets, so the two lists must change together.
 */
#include "users/user_record.h"

#include "board/record_codec.h"

namespace virl {
namespace {

// Byte offsets of the fields in a record.
constexpr std::size_t kName = 0;
// The offsets show that each Counted<N> field takes N+1 bytes: name 0 to 26, the stamp 37 to 51,
// the clear-screen code 69 to 73.
constexpr std::size_t kAccessLevel = 27;
// The last-call day is four bytes, from 28 to 31.
constexpr std::size_t kLastCallDay = 28;
constexpr std::size_t kRecordNumber = 32;
constexpr std::size_t kActive = 34;
constexpr std::size_t kHotkeys = 35;
constexpr std::size_t kNovice = 36;
constexpr std::size_t kLastCallStamp = 37;
constexpr std::size_t kLastMessageRead = 52;
constexpr std::size_t kPassword = 54;
constexpr std::size_t kClearScreenCode = 69;
constexpr std::size_t kBackspaceChar = 74;
constexpr std::size_t kLinefeedChar = 75;
constexpr std::size_t kUploads = 76;
constexpr std::size_t kDownloads = 78;
constexpr std::size_t kMinutesToday = 80;
constexpr std::size_t kReserved = 82;
constexpr std::size_t kPromptBell = 83;
constexpr std::size_t kPhone = 84;
constexpr std::size_t kStreet = 99;
constexpr std::size_t kCityStateZip = 125;
constexpr std::size_t kScreenType = 151;
// Ties the last field's end to the record size, 152 bytes; adding or widening a field means moving
// every later offset and the size.
static_assert(kScreenType + 1 == kUserRecordSize);

}  // namespace

UserRecordBytes EncodeUserRecord(const UserRecord& record) {
  // Zeroed so that any byte the writer does not set goes out as zero.
  UserRecordBytes bytes{};
  RecordWriter out(bytes);
  out.Counted<26>(kName, record.name);
  out.U8(kAccessLevel, record.access_level);
  out.U32(kLastCallDay, record.last_call_day);
  out.I16(kRecordNumber, record.record_number);
  out.U8(kActive, record.active);
  out.U8(kHotkeys, record.hotkeys);
  out.U8(kNovice, record.novice);
  out.Counted<14>(kLastCallStamp, record.last_call_stamp);
  out.U16(kLastMessageRead, record.last_message_read);
  out.Counted<14>(kPassword, record.password);
  out.Counted<4>(kClearScreenCode, record.clear_screen_code);
  out.U8(kBackspaceChar, record.backspace_char);
  out.U8(kLinefeedChar, record.linefeed_char);
  out.I16(kUploads, record.uploads);
  out.I16(kDownloads, record.downloads);
  out.U16(kMinutesToday, record.minutes_today);
  // The reserved byte is passed through as decoded, so a save keeps whatever it held.
  out.U8(kReserved, record.reserved);
  out.U8(kPromptBell, record.prompt_bell);
  out.Counted<14>(kPhone, record.phone);
  out.Counted<25>(kStreet, record.street);
  out.Counted<25>(kCityStateZip, record.city_state_zip);
  out.U8(kScreenType, record.screen_type);
  return bytes;
}

UserRecord DecodeUserRecord(std::span<const std::uint8_t, kUserRecordSize> bytes) {
  const RecordReader in(bytes);
  UserRecord record;
  record.name = in.Counted<26>(kName);
  record.access_level = in.U8(kAccessLevel);
  record.last_call_day = in.U32(kLastCallDay);
  // The record number is stored as a signed 16-bit value.
  record.record_number = in.I16(kRecordNumber);
  record.active = in.U8(kActive);
  record.hotkeys = in.U8(kHotkeys);
  record.novice = in.U8(kNovice);
  record.last_call_stamp = in.Counted<14>(kLastCallStamp);
  record.last_message_read = in.U16(kLastMessageRead);
  record.password = in.Counted<14>(kPassword);
  record.clear_screen_code = in.Counted<4>(kClearScreenCode);
  record.backspace_char = in.U8(kBackspaceChar);
  record.linefeed_char = in.U8(kLinefeedChar);
  record.uploads = in.I16(kUploads);
  record.downloads = in.I16(kDownloads);
  record.minutes_today = in.U16(kMinutesToday);
  record.reserved = in.U8(kReserved);
  record.prompt_bell = in.U8(kPromptBell);
  record.phone = in.Counted<14>(kPhone);
  record.street = in.Counted<25>(kStreet);
  record.city_state_zip = in.Counted<25>(kCityStateZip);
  record.screen_type = in.U8(kScreenType);
  return record;
}

}  // namespace virl
