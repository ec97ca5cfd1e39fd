// The 152-byte user record: every field survives a round trip, bytes past a text's length are
// written as zeros, and a damaged length byte decodes cut to the field's capacity.
#include "users/user_record.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace virl {
namespace {

// Each field gets a value other than its default. 40000 and 65535 go above 32767, and -3 is
// negative.
UserRecord FilledRecord() {
  UserRecord r;
  r.name = "ADA LOVELACE";
  r.access_level = 7;
  r.last_call_day = 20069;
  r.record_number = 1234;
  r.active = 1;
  r.hotkeys = 1;
  r.novice = kExpertUser;
  r.last_call_stamp = "12-12-26 16:0";
  r.last_message_read = 40000;
  r.password = "ENGINE";
  r.clear_screen_code = "\x1b[2J";
  r.backspace_char = 127;
  r.linefeed_char = 0;
  r.uploads = -3;
  r.downloads = 300;
  r.minutes_today = 65535;
  r.reserved = 0x5A;
  r.prompt_bell = 1;
  r.phone = "555-123-4567";
  r.street = "12 MAIN STREET";
  r.city_state_zip = "SPRINGFIELD, IL 62701";
  r.screen_type = 3;
  return r;
}

TEST(UserRecord, EveryFieldSurvivesARoundTrip) {
  const UserRecord in = FilledRecord();
  const UserRecord out = DecodeUserRecord(EncodeUserRecord(in));
  EXPECT_EQ(out.name, in.name.view());
  EXPECT_EQ(out.access_level, in.access_level);
  EXPECT_EQ(out.last_call_day, in.last_call_day);
  EXPECT_EQ(out.record_number, in.record_number);
  EXPECT_EQ(out.active, in.active);
  EXPECT_EQ(out.hotkeys, in.hotkeys);
  EXPECT_EQ(out.novice, in.novice);
  EXPECT_EQ(out.last_call_stamp, in.last_call_stamp.view());
  EXPECT_EQ(out.last_message_read, in.last_message_read);
  EXPECT_EQ(out.password, in.password.view());
  EXPECT_EQ(out.clear_screen_code, in.clear_screen_code.view());
  EXPECT_EQ(out.backspace_char, in.backspace_char);
  EXPECT_EQ(out.linefeed_char, in.linefeed_char);
  EXPECT_EQ(out.uploads, in.uploads);
  EXPECT_EQ(out.downloads, in.downloads);
  EXPECT_EQ(out.minutes_today, in.minutes_today);
  EXPECT_EQ(out.reserved, in.reserved);
  EXPECT_EQ(out.prompt_bell, in.prompt_bell);
  EXPECT_EQ(out.phone, in.phone.view());
  EXPECT_EQ(out.street, in.street.view());
  EXPECT_EQ(out.city_state_zip, in.city_state_zip.view());
  EXPECT_EQ(out.screen_type, in.screen_type);
}

// All 152 bytes are compared, so zero filling and any byte the field checks above pass over must
// also match.
TEST(UserRecord, EncodedRecordDecodesToTheSameBytes) {
  const UserRecordBytes bytes = EncodeUserRecord(FilledRecord());
  EXPECT_EQ(EncodeUserRecord(DecodeUserRecord(bytes)), bytes);
}

// Each text field: the offset of its length byte, its capacity, and its decoded value.
struct TextField {
  std::size_t offset;
  std::size_t capacity;
  // Reads the field's decoded text, so one loop can check every text field.
  std::string (*decoded)(const UserRecord&);
};
// Each text field takes its length byte plus its capacity: the name at 0 runs to 26, so the next
// field starts at 27; the street at 99 ends at 124, and the city follows at 125.
const TextField kTextFields[] = {
    {0, 26, [](const UserRecord& r) { return r.name.str(); }},
    {37, 14, [](const UserRecord& r) { return r.last_call_stamp.str(); }},
    {54, 14, [](const UserRecord& r) { return r.password.str(); }},
    {69, 4, [](const UserRecord& r) { return r.clear_screen_code.str(); }},
    {84, 14, [](const UserRecord& r) { return r.phone.str(); }},
    {99, 25, [](const UserRecord& r) { return r.street.str(); }},
    {125, 25, [](const UserRecord& r) { return r.city_state_zip.str(); }},
};

TEST(UserRecord, BytesPastATextsLengthAreZero) {
  UserRecord r;
  r.name = "AL";
  r.last_call_stamp = "1";
  r.password = "PW";
  r.clear_screen_code = "\f";
  r.phone = "5";
  r.street = "S";
  r.city_state_zip = "C";
  const UserRecordBytes bytes = EncodeUserRecord(r);
  for (const TextField& field : kTextFields) {
    // The length byte as encoded. For the name "AL" it is 2, so bytes 3 through 26 of the field
    // must be zero.
    const std::size_t length = bytes[field.offset];
    for (std::size_t i = length + 1; i <= field.capacity; ++i)
      EXPECT_EQ(bytes[field.offset + i], 0) << "field at " << field.offset << ", byte " << i;
  }
}

TEST(UserRecord, DamagedLengthByteIsCutToTheCapacity) {
  for (const TextField& field : kTextFields) {
    // Starts from all-zero bytes, so each field is checked with nothing else set.
    UserRecordBytes bytes{};
    bytes[field.offset] = 0xFF;
    for (std::size_t i = 1; i <= field.capacity; ++i)
      bytes[field.offset + i] = 'X';
    // A length of 255 decodes as exactly the field's capacity in X's; it does not run into the
    // next field.
    EXPECT_EQ(field.decoded(DecodeUserRecord(bytes)), std::string(field.capacity, 'X'))
        << "field at " << field.offset;
  }
}

}  // namespace
}  // namespace virl
