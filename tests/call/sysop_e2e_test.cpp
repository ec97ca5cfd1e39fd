// The built program on the demo board over a real telnet connection: a level-9 caller opens
// the maintenance menu with #, lists the log of calls, purges nobody, packs the message base
// and leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board_process.h"
#include "support/message_file_bytes.h"
#include "support/telnet_client.h"
#include "support/text_search.h"
#include "support/user_file_bytes.h"
#include "users/user_record.h"

namespace virl {
namespace {

using testing::Contains;
using testing::TelnetClient;

constexpr std::string_view kContinue = "Press Enter To Continue ";
constexpr std::string_view kSysopPrompt = " Select Option or Press (ENTER) To Exit: ";
constexpr std::string_view kSure = "Are You Sure? (Y/N)? ";
// A call line in the log's format for Grace Hopper; the L display must show it, and answering N
// must keep it.
const std::string kEarlierCall =
    "* LOG *  :  GRACE HOPPER.............. ON: 12-11-26 9:0     OFF: 12-11-26 9:5";

// Every user gets the password SECRET and is active, expert and on hotkeys, so the logon script
// does not depend on the level.
UserRecord User(std::string_view name, std::int16_t number, std::uint8_t level) {
  UserRecord record;
  record.name = name;
  record.password = "SECRET";
  record.access_level = level;
  record.record_number = number;
  record.active = 1;
  record.hotkeys = 1;
  record.novice = kExpertUser;
  record.screen_type = 1;
  record.linefeed_char = 10;
  record.backspace_char = 8;
  record.clear_screen_code = "\f";
  record.last_call_stamp = "11-30-26 9:45";
  return record;
}

TEST(SysopTelnetCall, ALevelNineCallerMaintainsTheBoardWithTheHiddenKey) {
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  // Files are written only once the waiting screen shows, so the call below reads these two users
  // and this log rather than the demo's.
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();
  board.directory().Write(
      "USERS/USERIDS.BBS",
      testing::UserFileBytes({User("ADA LOVELACE", 1, 9), User("GRACE HOPPER", 2, 1)}));
  board.directory().Write("USERS/BOARDREC.BBS", kEarlierCall + "\r\n");
  // A snapshot taken before the call; packing with nothing deleted and no renumbering must leave
  // the message base byte for byte the same.
  const std::string messages_before = board.directory().Read("MSGS/MESSAGES.BBS");

  TelnetClient ada(port);
  ASSERT_TRUE(ada.connected());
  ASSERT_TRUE(ada.Answer("What Is Your First & Last Name? ", "ADA LOVELACE\r"));
  ASSERT_TRUE(ada.Answer("Password    ? ", "SECRET\r"));
  ASSERT_TRUE(ada.Answer(kContinue, "\r")) << ada.received();  // WELCOME
  ASSERT_TRUE(ada.Answer(kContinue, "\r")) << ada.received();  // HOWDY
  // The main menu lists no # option; it works for Ada because her record is level 9.
  ASSERT_TRUE(ada.Answer("Select Option: ", "#")) << ada.received();

  // The log of calls, kept.
  ASSERT_TRUE(ada.WaitFor("SYSOP MAINTENANCE")) << ada.received();
  ASSERT_TRUE(ada.Answer(kSysopPrompt, "L"));
  ASSERT_TRUE(ada.WaitFor("GRACE HOPPER.............. ON: 12-11-26 9:0")) << ada.received();
  ASSERT_TRUE(ada.Answer("Delete (Y/N)? ", "N"));

  // A purge that takes nobody.
  ASSERT_TRUE(ada.Answer(kSysopPrompt, "K"));
  ASSERT_TRUE(ada.Answer(kSure, "Y"));
  ASSERT_TRUE(ada.Answer("Delete By Access Level (Y/N) ? ", "N")) << ada.received();
  ASSERT_TRUE(ada.Answer("Delete By Number Of Days Since Last On (Y/N)? ", "N"));
  ASSERT_TRUE(ada.WaitFor("Done!"));

  // Packing a base with nothing deleted, without renumbering.
  ASSERT_TRUE(ada.Answer(kSysopPrompt, "P"));
  ASSERT_TRUE(ada.Answer(kSure, "Y"));
  ASSERT_TRUE(ada.WaitFor("Packing Messages!")) << ada.received();
  ASSERT_TRUE(ada.Answer("Re-number Messages (Y/N)? ", "N")) << ada.received();

  // Enter leaves the menu for the main menu; the call goes on until the sign-off.
  ASSERT_TRUE(ada.Answer(kSysopPrompt, "\r"));
  ASSERT_TRUE(ada.Answer("Select Option: ", "S")) << ada.received();
  ASSERT_TRUE(ada.Answer("Disconnect, are you sure (Y/N)? ", "Y"));
  ASSERT_TRUE(ada.Answer("Leave any comments (Y/N)? ", "N"));
  EXPECT_TRUE(ada.WaitForClose());
  // The second waiting screen shows the board went back to waiting after the call ended.
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ", 2)) << board.console();

  EXPECT_EQ(ada.received().find("Inactivated"), std::string::npos);
  const std::string users = board.directory().Read("USERS/USERIDS.BBS");
  // Exactly two fixed-size records: the purge removed nobody and added nothing.
  ASSERT_EQ(users.size(), 2 * kUserRecordSize);
  // Byte 34 of the second record is the one this check treats as Grace's active flag; it is still
  // 1 after a purge that took nobody.
  EXPECT_EQ(users[kUserRecordSize + 34], 1) << "the level-1 user is still active";
  // Checked with starts_with rather than equality, because the log may gain lines after the
  // earlier one while the earlier call line stays first.
  EXPECT_TRUE(board.directory().Read("USERS/BOARDREC.BBS").starts_with(kEarlierCall + "\r\n"));
  EXPECT_EQ(board.directory().Read("MSGS/MESSAGES.BBS"), messages_before);
}

}  // namespace
}  // namespace virl
