/*
 * Checks that the caller count lives in VIRL.DAT as plain decimal text with no line end. A missing
 * file is created holding 0, reading never rewrites the file, and malformed or out-of-range text
 * reads as 0. A file that exists but cannot be opened ends the process with a DOS-style run-time
 * error and is left untouched. FormatThousands, which puts commas into a number's text in place,
 * is checked as well.
 */
#include "board/caller_counter.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos_error.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"

namespace virl {
namespace {

class CallerCounter : public ::testing::Test {
 protected:
  Board& board() { return t_.board(); }
  std::string Stored() { return t_.directory().Read("VIRL.DAT"); }
  bool Exists() { return std::filesystem::exists(t_.directory().path() / "VIRL.DAT"); }

  testing::TestBoard t_;
  testing::CurrentDirectory here_{t_.directory().path()};
};

TEST_F(CallerCounter, AMissingFileIsCreatedHoldingZeroAndTheCountStays) {
  board().caller_count = 7;
  ReadCallerCount(board());
  // The count in memory stays at 7 even though the new file says 0.
  EXPECT_EQ(board().caller_count, 7);
  EXPECT_EQ(Stored(), "0");
}

TEST_F(CallerCounter, TheCountIsStoredWithoutALineEndAndReadBack) {
  // Both ends of the signed 16-bit range and -1 round-trip unchanged through the text.
  for (const std::int16_t count : {0, 1, 12345, 32767, -32768, -1}) {
    board().caller_count = count;
    WriteCallerCount(board());
    EXPECT_EQ(Stored(), std::to_string(count));
    // A value no read in this loop can produce, so a read that changed nothing would fail the next
    // check.
    board().caller_count = 99;
    ReadCallerCount(board());
    EXPECT_EQ(board().caller_count, count);
  }
}

TEST_F(CallerCounter, ContentThatIsNotANumberReadsAsZeroAndIsRewrittenLater) {
  struct Case {
    const char* content;
    std::int16_t count;
  };
  // Leading blanks, a trailing CR LF and a plus sign are accepted; trailing letters, an inner
  // blank, a doubled sign or anything outside -32768..32767 give 0.
  const Case cases[] = {
      {"", 0},    {"abc", 0}, {"12abc", 0},    {"1 2", 0},  {"40000", 0},       {"-40000", 0},
      {"--1", 0}, {"42", 42}, {" 42\r\n", 42}, {"+42", 42}, {"-32768", -32768},
  };
  for (const Case& c : cases) {
    t_.directory().Write("VIRL.DAT", c.content);
    board().caller_count = 99;
    ReadCallerCount(board());
    EXPECT_EQ(board().caller_count, c.count) << c.content;
    EXPECT_EQ(Stored(), c.content) << "reading leaves the file alone";
  }
  t_.directory().Write("VIRL.DAT", "garbage");
  ReadCallerCount(board());
  // After garbage reads as 0, one increment and a write leave "1", replacing the unreadable text.
  ++board().caller_count;  // the next remote caller's logon
  WriteCallerCount(board());
  EXPECT_EQ(Stored(), "1");
}

// Only a missing file starts the count afresh. A file that is there but cannot be read still
// holds the count: the board stops with its run-time error and the file stays as it was.
using CallerCounterDeathTest = CallerCounter;

TEST_F(CallerCounterDeathTest, AFileThatCannotBeOpenedStopsTheBoardAndIsKept) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  const std::filesystem::path file = t_.directory().path() / "VIRL.DAT";
  // A link to itself cannot be opened, for root as for anyone.
  std::filesystem::create_symlink("VIRL.DAT", file);
  EXPECT_EXIT(ReadCallerCount(board()), ::testing::ExitedWithCode(kDosPathNotFound),
              "Runtime error 3");
  EXPECT_TRUE(std::filesystem::is_symlink(file));
}

TEST_F(CallerCounterDeathTest, AFileThatMayNotBeReadStopsTheBoardAndIsKept) {
  // Permission bits do not stop root, so the refused read this test needs cannot happen.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  const std::filesystem::path file = t_.directory().path() / "VIRL.DAT";
  t_.directory().Write("VIRL.DAT", "1234");
  std::filesystem::permissions(file, std::filesystem::perms::none);
  EXPECT_EXIT(ReadCallerCount(board()), ::testing::ExitedWithCode(kDosAccessDenied),
              "Runtime error 5");
  // Read permission is given back so Stored can read the file for the check.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_EQ(Stored(), "1234");
}

TEST(FormatThousands, PutsCommasInFromTheRight) {
  struct Case {
    const char* text;
    const char* formatted;
  };
  const Case cases[] = {
      {"0", "0"},
      {"999", "999"},
      {"1000", "1,000"},
      {"12345", "12,345"},
      {"1234567", "1,234,567"},
      {"32767", "32,767"},
      {"-32768", "-32,768"},
      {"-123", "-123"},  // no comma straight after the sign
      {"-123456", "-123,456"},
      {"  12345", "12,345"},
      {"1 2 3 4", "1,234"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The text is edited in place: blanks are dropped before grouping, so "1 2 3 4" becomes
    // "1,234", and an empty text stays empty.
    CountedString<80> text = c.text;
    FormatThousands(text);
    EXPECT_EQ(text, c.formatted) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace virl
