// The sysop's maintenance menu with a level-9 caller on the virtual modem: its keys, the log
// displays with their offer to delete, and DeleteLogLines on its own.
#include "call/sysop_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "call/delete_log_lines.h"
#include "support/call_fixture.h"
#include "support/text_search.h"
#include "terminal/caller_output.h"
#include "terminal/clock.h"

namespace virl {
namespace {

constexpr std::string_view kMenuPrompt = " Select Option or Press (ENTER) To Exit: ";
constexpr std::string_view kDeletePrompt = "Delete (Y/N)? ";

// An event line, a call line, a three-line comment and a blank line, in that order.
const std::string kEvent1 = "_12-11-26:  GRACE HOPPER VIEWED THE BULLETINS";
const std::string kCall1 =
    "* LOG *  :  GRACE HOPPER.............. ON: 12-11-26 9:0     OFF: 12-11-26 9:5";
const std::string kCommentHead = ".12-11-26 9:4  GRACE HOPPER";
const std::string kComment = ". THE BOARD IS GREAT";
const std::string kCommentEnd = ".";
const std::string kEvent2 = "_12-11-26:  ALAN TURING CHECKED USERLOG";
const std::string kCall2 =
    "* LOG *  :  ALAN TURING............... ON: 12-11-26 10:0    OFF: 12-11-26 10:9";

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string kFullLog =
    Lines({kEvent1, kCall1, kCommentHead, kComment, kCommentEnd, "", kEvent2, kCall2});

class SysopMenuTest : public testing::CallFixture {
 protected:
  void SetUp() override {
    CallFixture::SetUp();
    directory().Write("MENUS/SYSOP1.ASC", "THE SYSOP MENU\r\n");
  }

  void RunMenu() {
    Connect();
    CallerState& caller = board().caller;
    caller.name = "SYSOP";
    caller.access_level = 9;
    caller.logged_on = true;
    caller.logon_stamp = "12-12-26 16:0";
    ReadClock(board(), kClockStart);
    SysopMenu(board());
  }

  std::string Log() { return directory().Read("USERS/BOARDREC.BBS"); }
  const std::string& Received() const { return caller_.received(); }
};

// Each log kind through its menu key: only that kind shown, without a closing prompt, then
// gone after Y, the other kinds left in their order (blank lines too).
struct LogKindCase {
  const char* key;
  std::string shown;
  std::string hidden;
  std::string left;
};

class SysopLogKindTest : public SysopMenuTest, public ::testing::WithParamInterface<LogKindCase> {};

TEST_P(SysopLogKindTest, ShowsItsLinesAndDeletesOnlyThem) {
  const LogKindCase& c = GetParam();
  directory().Write("USERS/BOARDREC.BBS", kFullLog);
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), c.key)
      .WhenShows(std::string(kDeletePrompt), "Y")
      .WhenShows(std::string(kMenuPrompt), "\r");
  RunMenu();
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_NE(Received().find(c.shown), std::string::npos) << Received();
  EXPECT_EQ(Received().find(c.hidden), std::string::npos) << Received();
  EXPECT_EQ(Received().find("Press Enter To Continue"), std::string::npos);
  EXPECT_EQ(Log(), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, SysopLogKindTest,
    ::testing::Values(
        LogKindCase{"B", kEvent2, kCall1,
                    Lines({kCall1, kCommentHead, kComment, kCommentEnd, "", kCall2})},
        LogKindCase{"S", kComment, kEvent1, Lines({kEvent1, kCall1, "", kEvent2, kCall2})},
        LogKindCase{"L", "ALAN TURING...............", kEvent2,
                    Lines({kEvent1, kCommentHead, kComment, kCommentEnd, "", kEvent2})}));

TEST_F(SysopMenuTest, AnsweringNLeavesTheLogUntouched) {
  const std::string long_line = "_" + std::string(79, 'X');
  const std::string log = kFullLog + long_line + "\r\n";
  directory().Write("USERS/BOARDREC.BBS", log);
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "S")
      .WhenShows(std::string(kDeletePrompt), "N")
      .WhenShows(std::string(kMenuPrompt), "\r");
  RunMenu();
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Log(), log);
}

// Without a log the display says so and Y creates nothing.
TEST_F(SysopMenuTest, YesWithoutALogDoesNothing) {
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "L")
      .WhenShows(std::string(kDeletePrompt), "Y")
      .WhenShows(std::string(kMenuPrompt), "\r");
  RunMenu();
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_NE(Received().find("File Non-existent"), std::string::npos) << Received();
  EXPECT_FALSE(std::filesystem::exists(directory().path() / "USERS/BOARDREC.BBS"));
}

// A surviving line of 80 characters keeps its first 79; one of 79 stays whole.
TEST_F(SysopMenuTest, DeleteLogLinesKeepsSeventyNineCharactersOfALine) {
  const std::string eighty = "*" + std::string(78, 'A') + "Z";
  const std::string seventy_nine = "_" + std::string(78, 'B');
  directory().Write("USERS/BOARDREC.BBS", Lines({eighty, ". GONE", seventy_nine}));
  DeleteLogLines(board(), '.');
  EXPECT_EQ(Log(), Lines({eighty.substr(0, 79), seventy_nine}));
}

// The rewrite replaces the log in one step: no TEMP.BBS or temporary is left behind, and the
// log keeps its owner-only permissions.
TEST_F(SysopMenuTest, DeleteLogLinesLeavesNoScratchFile) {
  directory().Write("USERS/BOARDREC.BBS", kFullLog);
  std::filesystem::permissions(directory().path() / "USERS/BOARDREC.BBS",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::owner_write);
  DeleteLogLines(board(), '*');
  EXPECT_EQ(Log(), Lines({kEvent1, kCommentHead, kComment, kCommentEnd, "", kEvent2}));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(directory().path() / "USERS"))
    ++entries;
  EXPECT_EQ(entries, 2) << "BOARDREC.BBS and .keep only";
  const auto perms = std::filesystem::status(directory().path() / "USERS/BOARDREC.BBS").permissions();
  EXPECT_EQ(perms & std::filesystem::perms::others_read, std::filesystem::perms::none);
}

TEST_F(SysopMenuTest, TheMenuShowsSysopOneUntilEnter) {
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "X")
      .WhenShows(std::string(kMenuPrompt), "\r");
  RunMenu();
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(testing::Count(Received(), "THE SYSOP MENU"), 2);
  EXPECT_TRUE(CallerPresent(board())) << "leaving the menu does not end a remote call";
}

TEST_F(SysopMenuTest, TSwitchesThePrinterEcho) {
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "T")
      .WhenShows(std::string(kMenuPrompt), "\r");
  board().line.printer_echo = false;
  RunMenu();
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(board().line.printer_echo);
}

// N at the purge's own question goes back to the menu without asking anything else.
TEST_F(SysopMenuTest, KAnsweredNAsksNothingMore) {
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "K")
      .WhenShows("Are You Sure? (Y/N)? ", "N")
      .WhenShows(std::string(kMenuPrompt), "\r");
  RunMenu();
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Received().find("Delete By Access Level"), std::string::npos);
}

// F opens the file system on its maintenance menu (SYSOP2); a caller's later visit must not.
TEST_F(SysopMenuTest, FLeadsToFileMaintenanceAndClearsTheSysopEntryAfter) {
  directory().Write("MENUS/SYSOP2.ASC", "THE FILE MAINTENANCE MENU\r\n");
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "F")
      .WaitFor("THE FILE MAINTENANCE MENU")
      .WhenShows(std::string(kMenuPrompt), "\r")
      .WhenShows(std::string(kMenuPrompt), "\r");
  RunMenu();
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(testing::Count(Received(), "THE FILE MAINTENANCE MENU"), 1);
  EXPECT_EQ(testing::Count(Received(), "THE SYSOP MENU"), 2);
  EXPECT_FALSE(board().file_section.sysop_entry);
}

// Every key of the menu has its command; Enter is the way out, not a command.
TEST_F(SysopMenuTest, TheTableHoldsEveryKey) {
  std::string keys;
  for (const SysopMenuCommand& command : SysopMenuCommands()) keys += command.key;
  EXPECT_EQ(keys, "BSLCDFKMPRTU");
}

}  // namespace
}  // namespace virl
