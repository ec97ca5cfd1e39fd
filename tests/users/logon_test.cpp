// The logon on the virtual modem and at the console: greeting, speed check, the name loop
// with its limits, the password check of a known user, the visitor number and the welcome
// screens.
#include "users/logon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "line/modem.h"
#include "support/call_fixture.h"
#include "support/text_search.h"
#include "support/user_file_bytes.h"
#include "users/user_record.h"

namespace virl {
namespace {

using testing::Contains;
using testing::Count;

using std::chrono::milliseconds;
using std::chrono::seconds;

// Prompt texts are exact, trailing spaces included, because the scripts answer when these bytes
// appear and the tests count them in what the caller received.
constexpr std::string_view kNamePrompt = "What Is Your First & Last Name? ";
constexpr std::string_view kPasswordPrompt = "Password    ? ";
constexpr std::string_view kCredits = "Written in C++ for Linux by the VIRL team";

class LogonTest : public testing::CallFixture {
 protected:
  void SetUp() override {
    CallFixture::SetUp();
    // These two banner lines are the first things the greeting check in the first test expects to
    // find, in this order.
    board().banner.line_1 = "GOOD AFTERNOON";
    board().banner.line_2 = "Saturday, December 12, 2026";
  }

  // Puts known users on file, in this order (record 1 first).
  void WriteUsers(std::initializer_list<UserRecord> users) {
    // Copies the list so record numbers 1, 2, ... can be set before the bytes are written; with
    // two users the second gets 2, which is the record_number a logon as that user must report.
    std::vector<UserRecord> numbered(users);
    for (std::size_t i = 0; i < numbered.size(); ++i)
      numbered[i].record_number = static_cast<std::int16_t>(i + 1);
    directory().Write("USERS/USERIDS.BBS", testing::UserFileBytes(numbered));
  }

  // Builds an active user with fixed terminal settings; last_call_stamp is what the logon prints
  // back as "Last visit".
  static UserRecord User(std::string_view name, std::string_view password, std::uint8_t level) {
    UserRecord record;
    record.name = name;
    record.password = password;
    record.access_level = level;
    record.active = 1;
    record.hotkeys = 1;
    record.screen_type = 1;
    record.linefeed_char = 10;
    record.backspace_char = 8;
    record.clear_screen_code = "\f";
    record.last_call_stamp = "11-30-26 9:45";
    return record;
  }

  // The sysop's keys at the console, as a person types them.
  void SysopTypes(std::string_view keys) {
    // A 200 ms wait comes before each key, so the console gets one key at a time rather than the
    // whole string at once.
    for (const char c : keys)
      caller_.Wait(milliseconds(200)).SysopKey(static_cast<std::uint8_t>(c));
  }

  const std::string& Received() const { return caller_.received(); }
  // For a failed script: the bytes the caller got and the sysop's screen.
  std::string WhatHappened() {
    // Used as the message of a failed ScriptDone assertion, so a stuck script shows both the
    // line's bytes and the console transcript.
    return "caller received: " + ::testing::PrintToString(Received()) + "\nconsole:\n" +
           t_.Transcript();
  }
};

TEST_F(LogonTest, AKnownUserLogsOnWithTheVisitorNumberAndLastVisit) {
  WriteUsers({User("ALAN TURING", "ENIGMA", 2), User("ADA LOVELACE", "ENGINE", 3)});
  // Starting at 1234, the visitor line must read "1,235", with a thousands separator, and the
  // counter must end at 1235.
  board().caller_count = 1234;
  // Name and password are typed in lower case, yet record 2 "ADA LOVELACE" with password "ENGINE"
  // is expected to match.
  caller_.Dial()
      .WhenShows(std::string(kNamePrompt), "ada lovelace\r")
      .WhenShows(std::string(kPasswordPrompt), "engine\r")
      .WaitFor("Sorry, no new mail");
  Connect();
  Logon(board());
  ASSERT_TRUE(ScriptDone()) << WhatHappened();

  const CallerState& caller = board().caller;
  EXPECT_TRUE(caller.logged_on);
  EXPECT_EQ(caller.record_number, 2);
  EXPECT_EQ(caller.name, "ADA LOVELACE");
  EXPECT_EQ(caller.access_level, 3);
  // The expected stamp has the minutes without a leading zero: "16:0", not "16:00".
  EXPECT_EQ(caller.logon_stamp, "12-12-26 16:0");
  EXPECT_EQ(board().caller_count, 1235);
  EXPECT_FALSE(caller_.hung_up());

  const std::string& seen = Received();
  // The greeting comes in this order, before the first question.
  std::size_t at = 0;
  // Each search starts just past the previous match, so a line that appears only before its
  // predecessor fails as out of order; for example the visitor number must follow the name prompt.
  for (const std::string_view line :
       {std::string_view("GOOD AFTERNOON\r\n"), std::string_view("Saturday, December 12, 2026\r\n"),
        kCredits, std::string_view("\r\n \r\nTHE TEST BOARD\r\n"), kNamePrompt,
        std::string_view("Visitor Number: 1,235\r\n"),
        std::string_view("Last visit  : 11-30-26 9:45\r\n"),
        std::string_view("Access level: 3\r\n"), kPasswordPrompt,
        std::string_view("Checking Your Mailbox - Sorry, no new mail\r\n")}) {
    const std::size_t found = seen.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << seen;
    at = found + line.size();
  }
  // The six-letter password comes back as six asterisks, and the stored password never appears at
  // all.
  EXPECT_TRUE(Contains(seen, "Password    ? ******\r\n")) << "the password is never echoed";
  EXPECT_FALSE(Contains(seen, "ENGINE"));
  EXPECT_FALSE(Contains(seen, "Your Name Is ")) << "a known name is not questioned";
}

TEST_F(LogonTest, FourWrongPasswordsEndTheCallWithoutLoggingTheCallerOn) {
  WriteUsers({User("ADA LOVELACE", "ENGINE", 3)});
  caller_.Dial().WhenShows(std::string(kNamePrompt), "ADA LOVELACE\r");
  // The guesses include an empty line and "ENGINES", which only extends the right password, and
  // both count as wrong.
  for (const char* guess : {"MOTOR\r", "WHEEL\r", "\r", "ENGINES\r"})
    caller_.WhenShows(std::string(kPasswordPrompt), guess);
  caller_.WaitFor("Access Denied!");
  Connect();
  Logon(board());
  ASSERT_TRUE(ScriptDone()) << WhatHappened();

  EXPECT_TRUE(caller_.hung_up());
  EXPECT_FALSE(board().caller.logged_on) << "no end-of-call save for a refused logon";
  // Exactly four password prompts: the fourth wrong guess ends the call instead of asking a fifth
  // time.
  EXPECT_EQ(Count(Received(), kPasswordPrompt), 4u);
  EXPECT_FALSE(Contains(Received(), "Checking Your Mailbox"));
}

TEST_F(LogonTest, LevelZeroIsRefusedOnlyAfterTheRightPassword) {
  WriteUsers({User("ADA LOVELACE", "ENGINE", 0)});
  caller_.Dial()
      .WhenShows(std::string(kNamePrompt), "ADA LOVELACE\r")
      .WhenShows(std::string(kPasswordPrompt), "ENGINE\r")
      .WaitFor("ADA LOVELACE, Access Denied!");
  Connect();
  Logon(board());
  ASSERT_TRUE(ScriptDone()) << WhatHappened();

  EXPECT_TRUE(caller_.hung_up());
  // Unlike the wrong-password case, logged_on is expected true here, so the level-0 refusal comes
  // after the logon has been recorded, yet before any welcome screen.
  EXPECT_TRUE(board().caller.logged_on);
  EXPECT_FALSE(Contains(Received(), "WELCOME"));
}

// Every typed name counts, short or questioned; the fifth ends the call whatever it is.
TEST_F(LogonTest, ShortAndRejectedNamesAreAskedAgainUntilTheFifth) {
  WriteUsers({User("ADA LOVELACE", "ENGINE", 3)});
  // Five names in all: "ADA" and "ABCD" get no Y/N question, the two unknown full names are
  // declined with N, and the fifth is a known user who is still refused.
  caller_.Dial()
      .WhenShows(std::string(kNamePrompt), "ADA\r")
      .WhenShows(std::string(kNamePrompt), "NEW PERSON\r")
      .WhenShows("Your Name Is NEW PERSON (Y/N)? ", "N")
      .WhenShows(std::string(kNamePrompt), "ABCD\r")
      .WhenShows(std::string(kNamePrompt), "OTHER PERSON\r")
      .WhenShows("Your Name Is OTHER PERSON (Y/N)? ", "N")
      .WhenShows(std::string(kNamePrompt), "ADA LOVELACE\r")
      .WaitFor("Access Denied!");
  Connect();
  Logon(board());
  ASSERT_TRUE(ScriptDone()) << WhatHappened();

  EXPECT_TRUE(caller_.hung_up());
  EXPECT_FALSE(board().caller.logged_on);
  EXPECT_EQ(Count(Received(), kNamePrompt), 5u);
  // Not even the known fifth name reaches the password prompt.
  EXPECT_FALSE(Contains(Received(), kPasswordPrompt));
}

TEST_F(LogonTest, AClosedBoardGivesAnUnknownRemoteCallerThreeNamesAndNoQuestion) {
  // With the board closed, an unknown name gets no Y/N question and no registration, and the third
  // name ends the call, three rather than five.
  board().config.open_board = false;
  WriteUsers({User("ADA LOVELACE", "ENGINE", 3)});
  caller_.Dial()
      .WhenShows(std::string(kNamePrompt), "NOBODY ONE\r")
      .WhenShows(std::string(kNamePrompt), "NOBODY TWO\r")
      .WhenShows(std::string(kNamePrompt), "NOBODY THREE\r");
  Connect();
  Logon(board());
  ASSERT_TRUE(ScriptDone()) << WhatHappened();

  EXPECT_TRUE(caller_.hung_up());
  EXPECT_FALSE(board().caller.logged_on);
  EXPECT_EQ(Count(Received(), kNamePrompt), 3u);
  EXPECT_FALSE(Contains(Received(), "Your Name Is "));
  EXPECT_FALSE(Contains(Received(), "Visitor Number"));
  EXPECT_FALSE(Contains(Received(), "Select Password"));
}

TEST_F(LogonTest, ARemoteCallBelowTheMinimumSpeedIsRefused) {
  board().config.min_baud = 9600;  // the virtual modem connects at 2400
  board().caller_count = 7;
  // Only the refusal is awaited; no name prompt may follow it.
  caller_.Dial().WaitFor("Sorry, the minimum acceptable baud rate is 9600");
  Connect();
  const long long start = t_.ElapsedMs();
  Logon(board());
  ASSERT_TRUE(ScriptDone()) << WhatHappened();

  EXPECT_TRUE(caller_.hung_up());
  // At least 3000 ms pass between the refusal and the hang-up.
  EXPECT_GE(t_.ElapsedMs() - start, 3000);
  EXPECT_FALSE(Contains(Received(), kNamePrompt));
  EXPECT_FALSE(board().caller.logged_on);
  // The counter stays at 7, so a call refused for its speed is not counted as a visitor.
  EXPECT_EQ(board().caller_count, 7);
}

// Callers from level 5 up are spared the rules; the others confirm each screen.
class WelcomeScreensTest : public LogonTest, public ::testing::WithParamInterface<int> {};

TEST_P(WelcomeScreensTest, TheRulesAreShownOnlyBelowLevelFive) {
  // The parameters 4 and 5 straddle the threshold: level 4 confirms three screens, level 5 only
  // two.
  const auto level = static_cast<std::uint8_t>(GetParam());
  const bool sees_rules = level < 5;
  directory().Write("MENUS/WELCOME.ASC", "WELCOME TO THE BOARD\r\n");
  directory().Write("MENUS/RULES.ASC", "BE NICE\r\n");
  directory().Write("MENUS/HOWDY.ASC", "HOWDY FROM THE SYSOP\r\n");
  WriteUsers({User("ADA LOVELACE", "ENGINE", level)});
  caller_.Dial()
      .WhenShows(std::string(kNamePrompt), "ADA LOVELACE\r")
      .WhenShows(std::string(kPasswordPrompt), "ENGINE\r");
  // One Enter per screen: welcome, rules and howdy below level 5, with the rules left out from
  // level 5 up.
  for (int screen = 0; screen < (sees_rules ? 3 : 2); ++screen)
    caller_.WhenShows("Press Enter To Continue ", "\r");
  caller_.WaitFor("Sorry, no new mail");
  Connect();
  Logon(board());
  ASSERT_TRUE(ScriptDone()) << WhatHappened();

  const std::string& seen = Received();
  EXPECT_TRUE(Contains(seen, "WELCOME TO THE BOARD"));
  EXPECT_EQ(Contains(seen, "BE NICE"), sees_rules);
  EXPECT_TRUE(Contains(seen, "HOWDY FROM THE SYSOP"));
  EXPECT_EQ(Count(Received(), "Press Enter To Continue "), sees_rules ? 3u : 2u);
}

// Names the two instances Level4 and Level5.
INSTANTIATE_TEST_SUITE_P(Levels, WelcomeScreensTest, ::testing::Values(4, 5),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST_F(LogonTest, ALocalLogonShowsNoVisitorNumberAndLeavesTheCounterAlone) {
  WriteUsers({User("ADA LOVELACE", "ENGINE", 3)});
  board().caller_count = 1234;
  // No dial here: the waits and keys queued below come from the console, and nothing is sent down
  // the line.
  StartLocal(board());
  caller_.Wait(seconds(5));
  SysopTypes(" ");  // "ENTERING LOCAL "
  caller_.Wait(seconds(5));
  SysopTypes("ada lovelace\r");
  caller_.Wait(seconds(5));
  SysopTypes("engine\r");
  Logon(board());
  ASSERT_TRUE(ScriptDone()) << WhatHappened();

  EXPECT_TRUE(board().caller.logged_on);
  EXPECT_TRUE(board().line.local_mode) << "the call goes on";
  // A local logon leaves the counter at 1234 and prints no visitor number, yet it still shows the
  // credits, the last visit and the mail check.
  EXPECT_EQ(board().caller_count, 1234);
  const std::string console = t_.Transcript();
  EXPECT_TRUE(Contains(console, "ENTERING LOCAL ")) << console;
  EXPECT_TRUE(Contains(console, kCredits));
  EXPECT_TRUE(Contains(console, "Last visit  : 11-30-26 9:45"));
  EXPECT_TRUE(Contains(console, "Checking Your Mailbox - Sorry, no new mail"));
  EXPECT_FALSE(Contains(console, "Visitor Number"));
  EXPECT_TRUE(Received().empty()) << "nothing goes down the line";
}

// The console's maintenance logon is the sysop's own: no greeting, no screens, no mail, but
// the password all the same.
TEST_F(LogonTest, TheMaintenanceLogonAsksOnlyTheSysopsPassword) {
  // The sysop is record 2 with level 9; only "master" is typed, and the logon is expected to land
  // on that record.
  WriteUsers({User("ADA LOVELACE", "ENGINE", 3), User("SYSOP", "MASTER", 9)});
  board().line.maintenance_logon = true;
  StartLocal(board());
  caller_.Wait(seconds(5));
  SysopTypes(" ");
  caller_.Wait(seconds(5));
  SysopTypes("master\r");
  Logon(board());
  ASSERT_TRUE(ScriptDone()) << WhatHappened();

  EXPECT_TRUE(board().caller.logged_on);
  EXPECT_EQ(board().caller.record_number, 2);
  EXPECT_EQ(board().caller.access_level, 9);
  const std::string console = t_.Transcript();
  EXPECT_TRUE(Contains(console, kPasswordPrompt)) << console;
  // Each part of the normal logon is checked on its own, so the failure names the part that
  // appeared.
  for (const std::string_view skipped :
       {kCredits, kNamePrompt, std::string_view("Last visit"), std::string_view("Non-existent"),
        std::string_view("Checking Your Mailbox")})
    EXPECT_FALSE(Contains(console, skipped)) << skipped;
}

}  // namespace
}  // namespace virl
