// The built program on the demo board over a real telnet connection: one caller enters a
// private message for a second, who logs on afterwards and reads it in his mail check.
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

using testing::TelnetClient;

// The prompt that ends each of the two logon screens. LogsOn answers it twice, so the board must
// show it twice before the mailbox check.
constexpr std::string_view kContinue = "Press Enter To Continue ";

// Builds a user record that can log on with password SECRET. The two callers differ only in name
// and record number, and UserFileBytes writes both into USERIDS.BBS.
UserRecord User(std::string_view name, std::int16_t number) {
  UserRecord record;
  record.name = name;
  record.password = "SECRET";
  record.access_level = 5;  // no RULES screen at logon
  record.record_number = number;
  record.active = 1;
  // With hotkeys on, menu and yes/no answers go as single keys without a carriage return. Typed
  // lines such as the name still end in "\r".
  record.hotkeys = 1;
  record.novice = kExpertUser;  // the short menus keep the call quick
  record.screen_type = 1;
  record.linefeed_char = 10;
  record.backspace_char = 8;
  record.clear_screen_code = "\f";
  record.last_call_stamp = "11-30-26 9:45";
  return record;
}

// Name, password, WELCOME and HOWDY; then the mail check.
void LogsOn(TelnetClient& caller, std::string_view name) {
  // An ASSERT in this void helper returns only from the helper. A failed logon therefore surfaces
  // at the test body's next assertion, and every failure message prints all that was received so
  // far.
  ASSERT_TRUE(caller.Answer("What Is Your First & Last Name? ", std::string(name) + "\r"))
      << caller.received();
  ASSERT_TRUE(caller.Answer("Password    ? ", "SECRET\r")) << caller.received();
  ASSERT_TRUE(caller.Answer(kContinue, "\r")) << caller.received();
  ASSERT_TRUE(caller.Answer(kContinue, "\r")) << caller.received();
  // Stops at the mailbox line. The caller then waits for whatever the mail check prints after it.
  ASSERT_TRUE(caller.WaitFor("Checking Your Mailbox - ")) << caller.received();
}

void SignsOff(TelnetClient& caller) {
  // Sign-off starts from the main menu's prompt. Each caller must be back there before calling
  // this.
  ASSERT_TRUE(caller.Answer("Select Option: ", "S")) << caller.received();
  ASSERT_TRUE(caller.Answer("Disconnect, are you sure (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer("Leave any comments (Y/N)? ", "N"));
  // The board closing the connection is what lets the console return to "Awaiting Caller: ".
  EXPECT_TRUE(caller.WaitForClose()) << "the board hangs up";
}

TEST(MessageTelnetCall, AMessageEnteredForASecondCallerIsReadInHisMailCheck) {
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  // The users file is written only after the board is up and waiting, so the board's own start-up
  // cannot overwrite it.
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();
  // Users are looked up afresh at every logon, so they may be put on file now.
  board.directory().Write(
      "USERS/USERIDS.BBS",
      testing::UserFileBytes({User("ADA LOVELACE", 1), User("CHARLES BABBAGE", 2)}));
  {
    // The scope closes Ada's client before Charles connects, because the board takes one caller at
    // a time.
    TelnetClient ada(port);
    ASSERT_TRUE(ada.connected());
    LogsOn(ada, "ADA LOVELACE");
    ASSERT_TRUE(ada.WaitFor("Sorry, no new mail"));
    ASSERT_TRUE(ada.Answer("Select Option: ", "M"));
    ASSERT_TRUE(ada.Answer(" Select Option or Press (ENTER) To Exit: ", "E"));
    // The recipient is typed in lower case. Charles's mail check later shows "CHARLES BABBAGE", so
    // the name was matched to his record regardless of case.
    ASSERT_TRUE(ada.Answer("A Message To: ", "charles babbage\r")) << ada.received();
    ASSERT_TRUE(ada.Answer("Subject (14 Character Maximum): ", "ENGINE NOTES\r"));
    ASSERT_TRUE(ada.Answer("Which Section (List = ?): ", "1\r"));
    ASSERT_TRUE(ada.Answer("Private (Y/N): ", "Y"));
    ASSERT_TRUE(ada.Answer("  Continue (Y/N)? ", "Y"));
    ASSERT_TRUE(ada.Answer(" 1: ", "THE ANALYTICAL ENGINE WEAVES PATTERNS.\r\r"));
    ASSERT_TRUE(ada.Answer("Select Option: ", "S")) << ada.received();
    // Enter leaves the message menu for the main menu, where SignsOff expects "Select Option: ".
    ASSERT_TRUE(ada.Answer(" Select Option or Press (ENTER) To Exit: ", "\r"));
    SignsOff(ada);
  }
  // The second "Awaiting Caller: " on the console shows that Ada's call is fully over.
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ", 2)) << board.console();
  {
    TelnetClient charles(port);
    ASSERT_TRUE(charles.connected());
    LogsOn(charles, "CHARLES BABBAGE");
    ASSERT_TRUE(charles.WaitFor("  To: CHARLES BABBAGE  From: ADA LOVELACE  Subject: ENGINE NOTES"))
        << charles.received();
    ASSERT_TRUE(charles.WaitFor(" (Private!) "));
    ASSERT_TRUE(charles.WaitFor("THE ANALYTICAL ENGINE WEAVES PATTERNS."));
    // Enter at the reply prompt ends the mail check and returns to the main menu.
    ASSERT_TRUE(charles.Answer("(S)ee Replies -> ", "\r"));
    SignsOff(charles);
  }
  // The files are read only after the third wait, once Charles's call has ended and the board has
  // saved what his reading changed.
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ", 3)) << board.console();
  const std::vector<MessageHeader> base =
      testing::MessagesIn(board.directory().Read("MSGS/MESSAGES.BBS"));
  ASSERT_EQ(base.size(), 7u) << "six demo messages and the new one";
  EXPECT_EQ(base[6].number, 7);
  // received is 1 because Charles read the message in his mail check.
  EXPECT_EQ(base[6].received, 1);
  EXPECT_EQ(base[6].is_private, 1);
  // The text file is named after the message's number, 7, and its one line ends in CR LF.
  EXPECT_EQ(board.directory().Read("MSGS/O7.MSG"), "THE ANALYTICAL ENGINE WEAVES PATTERNS.\r\n");
}

}  // namespace
}  // namespace virl
