// USERIDS.BBS as the board reads and writes it: the save of the caller on the line at the
// record's byte offsets, the choice of a new user's record, the lookups through the shared
// buffer, the load at logon, the lookups by number that leave the buffer alone, and the name
// prompt.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/call_fixture.h"
#include "support/file_size_limit.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/user_file_bytes.h"
#include "terminal/clock.h"
#include "users/ask_user_name.h"
#include "users/find_user.h"
#include "users/load_caller.h"
#include "users/reset_caller_state.h"
#include "users/save_caller.h"
#include "users/user_lookup.h"
#include "users/user_record.h"

namespace virl {
namespace {

constexpr std::string_view kUserFile = "USERS/USERIDS.BBS";
// The test clock starts on 12 December 2026 at 16:00: day 20069 from 1 January 1972.
constexpr std::uint16_t kTestDay = 20069;

// Only the name, active flag and level are set, and every other field keeps its default. Active
// defaults to 1 so lookups treat the record as a live user; pass 0 for a record that a new user's
// save may take over.
UserRecord Record(std::string_view name, std::uint8_t active = 1, std::uint8_t level = 5) {
  UserRecord r;
  r.name = name;
  r.active = active;
  r.access_level = level;
  return r;
}

// Gives the encoded record as a string, so a test can build a file by hand from whole records,
// damaged records and raw tails.
std::string Bytes(const UserRecord& record) {
  const UserRecordBytes bytes = EncodeUserRecord(record);
  return std::string(bytes.begin(), bytes.end());
}

// Reads width bytes at offset as an unsigned little-endian number. The loop walks from the last
// byte down, so that byte ends up most significant: FD FF at offset 76 gives 0xFFFD.
std::uint32_t Little(const std::string& bytes, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;)
    value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
  return value;
}

class UserFileTest : public ::testing::Test {
 protected:
  // The configured path and the local line are set before ResetCallerState, so the caller state
  // starts from this board setup.
  void SetUp() override {
    board().config.user_path = "USERS\\";
    board().line.local_mode = true;  // nothing goes down a line
    // The placeholder gives the test a USERS directory while USERIDS.BBS itself does not yet
    // exist, which the missing-file test needs.
    t_.directory().Write("USERS/.keep", "");
    ResetCallerState(board());
  }

  Board& board() { return t_.board(); }
  // Replaces the whole file. The tail is appended raw, so a test can leave a record cut short at
  // the end.
  void WriteUsers(const std::vector<UserRecord>& records, std::string_view tail = "") {
    t_.directory().Write(kUserFile, testing::UserFileBytes(records) + std::string(tail));
  }
  std::string FileBytes() { return t_.directory().Read(kUserFile); }
  // Record numbers count from 1: record 1 starts at byte 0 and record n at (n - 1) *
  // kUserRecordSize.
  UserRecord FileRecord(std::size_t number) { return testing::UserRecordAt(FileBytes(), number); }

  testing::TestBoard t_;
  // Members are built in declaration order, so t_ exists before inside_ reads its directory path;
  // keep inside_ declared after t_.
  testing::CurrentDirectory inside_{t_.directory().path()};
};

TEST_F(UserFileTest, SavedCallerLandsAtTheRecordOffsets) {
  CallerState& c = board().caller;
  c.name = "ADA LOVELACE";
  c.access_level = 7;
  c.expert = true;
  c.hotkeys = true;
  c.prompt_bell = true;
  c.last_message_read = 7;  // not saved: the record gets the last message number
  // The record gets one less than the next message number: 0x1235 is saved as 0x1234, the bytes 34
  // 12 at offset 52.
  board().messages.index.next_number = 0x1235;
  c.password = "ENGINE";
  c.clear_screen_code = "ABCDEF";  // six bytes: the record keeps four
  c.backspace_char = 127;
  c.linefeed_char = 0;
  // -3 is stored in two's complement as FD FF at offset 76.
  c.uploads = -3;
  c.downloads = 0x0102;
  c.minutes_today = 20;
  c.phone = "555-123-4567";
  c.street = "12 MAIN STREET";
  c.city_state_zip = "SPRINGFIELD, IL 62701";
  c.screen_type = 3;
  // Sets the clock to the test start, which gives day 20069 at offset 28 and the date stamp at
  // offset 37. No time passes before the save, so the 20 minutes at offset 80 are saved unchanged.
  ReadClock(board(), kClockStart);

  SaveCaller(board());

  const std::string bytes = FileBytes();
  // With no file present, the first save writes exactly one record.
  ASSERT_EQ(bytes.size(), kUserRecordSize);
  struct Field {
    std::size_t offset;
    std::string expected;  // raw bytes
  };
  // The stamp field holds a length byte, 13 here, followed by the text.
  const std::string stamp = "12-12-26 16:0";
  // Text fields are a length byte followed by the text; numbers are little-endian. Record number 1
  // is at 32, active at 34, hotkeys at 35, the novice byte at 36, prompt bell at 83 and screen
  // type at 151.
  const Field fields[] = {
      {0, std::string("\x0C") + "ADA LOVELACE"},
      {27, "\x07"},
      {28, std::string("\x65\x4E\x00\x00", 4)},  // 20069, high 16 bits 0
      {32, std::string("\x01\x00", 2)},
      {34, "\x01"},
      {35, "\x01"},
      {36, std::string("\x00", 1)},  // expert
      {37, std::string(1, static_cast<char>(stamp.size())) + stamp},
      {52, "\x34\x12"},
      {54,
       "\x06"
       "ENGINE"},
      {69,
       "\x04"
       "ABCD"},
      {74, "\x7F"},
      {75, std::string("\x00", 1)},
      {76, "\xFD\xFF"},  // -3
      {78, "\x02\x01"},
      {80, std::string("\x14\x00", 2)},
      {82, std::string("\x00", 1)},  // reserved, as the fresh buffer held it
      {83, "\x01"},
      {84,
       "\x0C"
       "555-123-4567"},
      {99,
       "\x0E"
       "12 MAIN STREET"},
      {125,
       "\x15"
       "SPRINGFIELD, IL 62701"},
      {151, "\x03"},
  };
  // Only the expected length is compared at each offset, so bytes past a text's end are left to
  // the record tests.
  for (const Field& f : fields)
    EXPECT_EQ(bytes.substr(f.offset, f.expected.size()), f.expected) << "offset " << f.offset;
  // The save writes the assigned record number and today's day back into the caller state.
  EXPECT_EQ(c.record_number, 1);
  EXPECT_EQ(c.last_call_day, kTestDay);
  // Reading the field back as signed shows that the stored bytes round-trip to -3.
  EXPECT_EQ(static_cast<std::int16_t>(Little(bytes, 76, 2)), -3);
}

TEST_F(UserFileTest, NoviceIsStoredAs255AndColourOnlyForAnsiCallers) {
  board().caller.name = "PLAIN CALLER";
  board().caller.expert = false;
  board().caller.screen_type = 1;
  ReadClock(board(), kClockStart);
  SaveCaller(board());
  // A caller who is not an expert is stored as 255, not as 1.
  EXPECT_EQ(static_cast<std::uint8_t>(FileBytes()[36]), kNoviceUser);
  // With screen type 1, the save sends no escape sequences to the transcript.
  EXPECT_EQ(t_.Transcript().find('\x1b'), std::string::npos);

  board().caller.screen_type = 2;
  SaveCaller(board());
  EXPECT_NE(t_.Transcript().find('\x1b'), std::string::npos);
  // The first save set record_number, so this save rewrites record 1 instead of adding a second
  // record.
  EXPECT_EQ(FileBytes().size(), kUserRecordSize);  // the same record again
}

TEST_F(UserFileTest, SaveAddsTheMinutesOfTheCall) {
  ReadClock(board(), kClockStart);
  board().caller.name = "ADA LOVELACE";
  board().caller.minutes_today = 15;
  board().machine.Pause(std::chrono::minutes(7));
  SaveCaller(board());
  // 15 minutes at the start plus the 7 minutes paused gives 22.
  EXPECT_EQ(FileRecord(1).minutes_today, 22);
  // A second save in the same call counts the call once.
  board().machine.Pause(std::chrono::minutes(3));
  SaveCaller(board());
  // Ten minutes into the call the record holds 25, so the first 7 minutes are not added a second
  // time.
  EXPECT_EQ(FileRecord(1).minutes_today, 25);
}

struct NewRecordCase {
  std::string label;
  std::vector<UserRecord> records;
  std::string tail;  // a record cut short at the end of the file
  // The record number the new user is expected to get.
  std::int16_t expected;
  std::size_t file_records;  // whole records afterwards
};

TEST_F(UserFileTest, NewUserTakesInactiveThenFreeThenAppended) {
  // An inactive record is taken before a *** record even when the *** comes first (3, not 2). A
  // *** record is taken before appending. A 100-byte partial tail is overwritten, leaving 2 whole
  // records of 152 bytes each.
  const NewRecordCase cases[] = {
      {"empty file", {}, "", 1, 1},
      {"inactive before ***",
       {Record("A"), Record("***"), Record("OLD", 0), Record("C")},
       "",
       3,
       4},
      {"*** before the end", {Record("A"), Record("***"), Record("C")}, "", 2, 3},
      {"appended", {Record("A"), Record("C")}, "", 3, 3},
      {"partial record overwritten", {Record("A")}, std::string(100, 'Z'), 2, 2},
  };
  for (const NewRecordCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The empty case deletes the file, so the save starts from no file rather than from a
    // zero-length one.
    if (c.records.empty() && c.tail.empty()) {
      std::filesystem::remove(t_.directory().path() / kUserFile);
    } else {
      WriteUsers(c.records, c.tail);
    }
    // The previous case left record_number set, and a save with a number rewrites that record, so
    // the state is reset to make each save a new user's.
    ResetCallerState(board());
    board().caller.name = "NEW USER";
    ReadClock(board(), kClockStart);
    SaveCaller(board());
    EXPECT_EQ(board().caller.record_number, c.expected);
    EXPECT_EQ(FileBytes().size(), c.file_records * kUserRecordSize);
    const UserRecord saved = FileRecord(c.expected);
    EXPECT_EQ(saved.name, "NEW USER");
    EXPECT_EQ(saved.record_number, c.expected);
    EXPECT_EQ(saved.active, 1);
  }
}

TEST_F(UserFileTest, ReusedRecordKeepsItsReservedByte) {
  UserRecord old = Record("OLD", 0);
  old.reserved = 0x5A;
  WriteUsers({Record("A"), old});
  board().caller.name = "NEW USER";
  ReadClock(board(), kClockStart);
  SaveCaller(board());
  ASSERT_EQ(board().caller.record_number, 2);
  // The reused inactive record keeps its reserved byte at offset 82, while the fields the save
  // writes are replaced.
  EXPECT_EQ(static_cast<std::uint8_t>(FileBytes()[kUserRecordSize + 82]), 0x5A);
}

TEST_F(UserFileTest, FullFileGetsNoRecordAndNothingWritten) {
  std::string bytes;
  const std::string one = Bytes(Record("SOMEONE"));
  bytes.reserve(one.size() * kMaxUserRecords);
  for (int i = 0; i < kMaxUserRecords; ++i)
    bytes += one;
  t_.directory().Write(kUserFile, bytes);
  board().caller.name = "ONE TOO MANY";
  ReadClock(board(), kClockStart);
  SaveCaller(board());
  // When every record is active, the caller gets record number 0 and the file stays byte for byte
  // as it was.
  EXPECT_EQ(board().caller.record_number, 0);
  EXPECT_EQ(FileBytes(), bytes);
}

// On a full disk a new user's record is not left in part: the run-time error stops the board
// with the file cut back to its whole records.
using UserFileDeathTest = UserFileTest;
TEST_F(UserFileDeathTest, ANewRecordThatDoesNotFitIsNotLeftInPart) {
  WriteUsers({Record("ADA LOVELACE")});
  const std::string before = FileBytes();
  board().caller.name = "MARY ROE";
  ReadClock(board(), kClockStart);
  // The block runs in a child process, so the disk limit ends with it. The limit is 296 bytes,
  // which falls inside the second record (bytes 152 to 303), so that record can never be written
  // whole.
  EXPECT_EXIT(
      {
        const testing::DiskFullAt disk_full(2 * kUserRecordSize - 8);
        SaveCaller(board());
      },
      ::testing::ExitedWithCode(kDosDiskWriteError), "Runtime error 101");
  // Back in the parent, the file again holds only its first whole record.
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(UserFileTest, FindUserByName) {
  UserRecord damaged = Record("X");
  UserRecordBytes raw = EncodeUserRecord(damaged);
  raw[0] = 0xFF;  // length past the capacity
  const std::string damaged_bytes(raw.begin(), raw.end());
  // File layout: record 1 is an inactive ALAN TURING, 2 is GRACE HOPPER, 3 and 4 are ALAN TURING,
  // 5 is a 26-letter name, 6 is damaged, 7 is LAST ONE, and 40 zero bytes follow.
  WriteUsers({Record("ALAN TURING", 0), Record("GRACE HOPPER"), Record("ALAN TURING"),
              Record("ALAN TURING"), Record("ABCDEFGHIJKLMNOPQRSTUVWXYZ")});
  t_.directory().Write(
      kUserFile, FileBytes() + damaged_bytes + Bytes(Record("LAST ONE")) + std::string(40, '\0'));
  struct Case {
    std::string name;
    std::int16_t expected;
    std::string buffer_name;  // what the shared buffer holds afterwards
  };
  // A search that misses leaves the buffer holding LAST ONE, the last whole record, so the 40
  // trailing bytes are never read as a record. The damaged record 6 does not stop the search from
  // reaching record 7. A typed name longer than 26 characters matches record 5.
  const Case cases[] = {
      {"ALAN TURING", 3, "ALAN TURING"},  // the inactive first one is passed over
      {"GRACE HOPPER", 2, "GRACE HOPPER"},
      {"grace hopper", 0, "LAST ONE"},  // compared exactly
      {"GRACE", 0, "LAST ONE"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ AND MORE", 5, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"LAST ONE", 7, "LAST ONE"},
      {"NOBODY", 0, "LAST ONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sentinel is reset for each case, so the buffer check shows what that search alone left
    // behind.
    board().users.buffer = Record("SENTINEL");
    EXPECT_EQ(FindUserByName(board(), c.name), c.expected);
    EXPECT_EQ(board().users.buffer.name, c.buffer_name);
  }
}

TEST_F(UserFileTest, LookupsOnAnEmptyFileFindNothing) {
  WriteUsers({});
  board().users.buffer = Record("SENTINEL");
  EXPECT_EQ(FindUserByName(board(), "ANYONE"), 0);
  // An empty file has no free record, so the result is 0; the next number to append is 1.
  EXPECT_EQ(FirstFreeRecord(board()), 0);
  EXPECT_EQ(NextRecordNumber(board()), 1);
  // No record was read, so the shared buffer keeps the sentinel.
  EXPECT_EQ(board().users.buffer.name, "SENTINEL");
}

TEST_F(UserFileTest, LookupsReachPastManyReads) {
  std::vector<UserRecord> records;
  for (int i = 1; i <= 1000; ++i)
    records.push_back(Record("USER " + std::to_string(i)));
  // Index 599 is record 600.
  records[599].active = 0;
  WriteUsers(records);
  EXPECT_EQ(FindUserByName(board(), "USER 257"), 257);
  EXPECT_EQ(FindUserByName(board(), "USER 1000"), 1000);
  // The inactive record 600 is skipped, so its name is not found.
  EXPECT_EQ(FindUserByName(board(), "USER 600"), 0);
  EXPECT_EQ(FirstFreeRecord(board()), 600);
  // FirstFreeRecord leaves the free record it found in the shared buffer.
  EXPECT_EQ(board().users.buffer.name, "USER 600");
  // One past the 1000 records on file.
  EXPECT_EQ(NextRecordNumber(board()), 1001);
}

TEST_F(UserFileTest, MissingFileIsCreatedForItsOwnerOnly) {
  const std::filesystem::path path = t_.directory().path() / kUserFile;
  ASSERT_FALSE(std::filesystem::exists(path));
  const mode_t old_mask = ::umask(0);  // so the mode seen is the one asked for
  EXPECT_EQ(FindUserByName(board(), "ANYONE"), 0);
  ::umask(old_mask);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  // The file is created empty, with read and write permission for its owner only.
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(UserFileTest, LoadCallerCopiesTheRecord) {
  UserRecord r = Record("ADA LOVELACE", 1, 7);
  r.last_call_day = kTestDay;
  r.password = "ENGINE";
  r.phone = "555-123-4567";
  r.street = "12 MAIN STREET";
  r.city_state_zip = "SPRINGFIELD, IL 62701";
  r.screen_type = 2;
  r.hotkeys = 0;
  r.prompt_bell = 1;
  r.backspace_char = 127;
  r.linefeed_char = 0;
  r.clear_screen_code = "\x1b[2J";
  r.uploads = -3;
  r.downloads = 9;
  r.minutes_today = 33;
  r.last_message_read = 812;
  board().users.buffer = r;
  board().caller.name = "AS TYPED";
  // LoadCaller copies the record from the shared buffer. The name as typed and the record number
  // already in the caller state are kept, not taken from the buffer.
  board().caller.record_number = 4;

  LoadCaller(board());

  const CallerState& c = board().caller;
  EXPECT_EQ(c.name, "AS TYPED");
  EXPECT_EQ(c.record_number, 4);
  EXPECT_EQ(c.password, "ENGINE");
  EXPECT_EQ(c.phone, "555-123-4567");
  EXPECT_EQ(c.street, "12 MAIN STREET");
  EXPECT_EQ(c.city_state_zip, "SPRINGFIELD, IL 62701");
  EXPECT_EQ(c.access_level, 7);
  EXPECT_EQ(c.screen_type, 2);
  EXPECT_FALSE(c.hotkeys);
  EXPECT_TRUE(c.prompt_bell);
  EXPECT_EQ(c.backspace_char, 127);
  EXPECT_EQ(c.linefeed_char, 0);
  EXPECT_EQ(c.clear_screen_code, "\x1b[2J");
  EXPECT_EQ(c.uploads, -3);
  EXPECT_EQ(c.downloads, 9);
  EXPECT_EQ(c.last_call_day, kTestDay);
  EXPECT_EQ(c.last_message_read, 812);
}

// The line-feed byte follows every line, the backspace byte every erase, the screen type picks
// colour sequences: out-of-range values from a damaged record give way to the defaults.
TEST_F(UserFileTest, LoadCallerKeepsDefaultsForDamagedTerminalFields) {
  struct Case {
    const char* name;
    std::uint8_t linefeed, backspace, screen_type;
    std::uint8_t want_linefeed, want_backspace, want_screen_type;
  };
  // Line-feed bytes 0 and 10, backspace bytes 127 and 8, and screen types 1 and 3 are kept. ESC,
  // other control bytes, high bytes and screen types 0 and 4 fall back to 10, 8 and 1.
  const Case cases[] = {
      {"sound values", 0, 127, 3, 0, 127, 3}, {"other sound values", 10, 8, 1, 10, 8, 1},
      {"ESC bytes", 27, 27, 27, 10, 8, 1},    {"control bytes", 13, 7, 0, 10, 8, 1},
      {"high bytes", 255, 200, 4, 10, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from a fresh caller state, so the expected defaults are those of that
    // state.
    board().caller = CallerState{};
    UserRecord r = Record("ADA LOVELACE");
    r.linefeed_char = c.linefeed;
    r.backspace_char = c.backspace;
    r.screen_type = c.screen_type;
    board().users.buffer = r;
    LoadCaller(board());
    EXPECT_EQ(board().caller.linefeed_char, c.want_linefeed);
    EXPECT_EQ(board().caller.backspace_char, c.want_backspace);
    EXPECT_EQ(board().caller.screen_type, c.want_screen_type);
  }
}

TEST_F(UserFileTest, LoadCallerKeepsMinutesOnlyOnTheSameDay) {
  struct Case {
    std::uint32_t last_call_day;
    std::uint16_t minutes_today;
  };
  const Case cases[] = {
      {kTestDay, 33}, {kTestDay - 1, 0}, {kTestDay + 0x10000u, 33},  // only the low 16 bits count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_call_day);
    UserRecord r = Record("ADA LOVELACE");
    r.last_call_day = c.last_call_day;
    r.minutes_today = 33;
    board().users.buffer = r;
    LoadCaller(board());
    EXPECT_EQ(board().caller.minutes_today, c.minutes_today);
  }
}

TEST_F(UserFileTest, LoadCallerExpertOnlyWhenNoviceIsZero) {
  // Only 0 makes an expert. Both 255 and any other non-zero byte load as a novice.
  const std::pair<std::uint8_t, bool> cases[] = {{0, true}, {255, false}, {1, false}};
  for (const auto& [novice, expert] : cases) {
    UserRecord r = Record("ADA LOVELACE");
    r.novice = novice;
    board().users.buffer = r;
    LoadCaller(board());
    EXPECT_EQ(board().caller.expert, expert) << int{novice};
  }
}

TEST_F(UserFileTest, LookupByNumberLeavesTheSharedBufferAlone) {
  WriteUsers({Record("ADA LOVELACE", 1, 7), Record("GRACE HOPPER", 0, 9)});
  UserRecord sentinel = Record("SENTINEL", 1, 3);
  sentinel.reserved = 0x77;
  board().users.buffer = sentinel;
  struct Case {
    std::int16_t number;
    std::string name;
    std::uint8_t level;
  };
  const Case cases[] = {
      {1, "ADA LOVELACE", 7}, {2, "GRACE HOPPER", 9}, {3, "", 0}, {0, "", 0}, {-1, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(GetUserName(board(), c.number), c.name);
    EXPECT_EQ(GetUserLevel(board(), c.number), c.level);
  }
  // The buffer is compared as encoded bytes, so a change to any field, including the reserved
  // 0x77, would show.
  EXPECT_EQ(EncodeUserRecord(board().users.buffer), EncodeUserRecord(sentinel));
}

// The name prompt, on a call.
class AskUserNameTest : public testing::CallFixture {};

TEST_F(AskUserNameTest, EmptyAnswerAndQuestionMarkDoNotSearch) {
  struct Case {
    std::string keys;
    bool empty;
    bool query;
  };
  // An empty answer sets only the empty flag; "?" sets only the query flag. Both return 0 without
  // searching.
  const Case cases[] = {{"\r", true, false}, {"?\r", false, true}};
  caller_.Dial();
  for (const Case& c : cases)
    caller_.WhenShows("Who? ", c.keys);
  Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    board().users.buffer = Record("SENTINEL");
    EXPECT_EQ(AskUserName(board(), "Who? "), 0);
    EXPECT_EQ(board().users.name_answer_empty, c.empty);
    EXPECT_EQ(board().users.name_answer_query, c.query);
    EXPECT_EQ(board().users.buffer.name, "SENTINEL");
  }
  EXPECT_TRUE(ScriptDone());
  // Unlike FindUserByName, which creates a missing file, these answers never open it.
  EXPECT_FALSE(std::filesystem::exists(directory().path() / kUserFile));  // never opened
}

TEST_F(AskUserNameTest, AnswerIsUpperCasedAndFound) {
  std::string bytes = Bytes(Record("GRACE HOPPER")) + Bytes(Record("ADA LOVELACE"));
  directory().Write(kUserFile, bytes);
  board().users.name_answer_empty = true;
  // Both flags start true, to show that a real answer clears them.
  board().users.name_answer_query = true;
  caller_.Dial().WhenShows("Who? ", "ada lovelace\r");
  Connect();
  // The lower-case answer is upper-cased before the search, so it matches record 2.
  EXPECT_EQ(AskUserName(board(), "Who? "), 2);
  EXPECT_FALSE(board().users.name_answer_empty);
  EXPECT_FALSE(board().users.name_answer_query);
  EXPECT_EQ(board().users.buffer.name, "ADA LOVELACE");
  EXPECT_TRUE(ScriptDone());
}

}  // namespace
}  // namespace virl
