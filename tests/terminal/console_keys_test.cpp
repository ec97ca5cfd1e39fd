// The sysop's keys during a call: extra time, the page and its chat, breaking in, throwing a
// caller off and shutting down, on a hand-driven line and virtual time.
#include "terminal/console_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "line/serial_port.h"
#include "platform/keyboard.h"
#include "support/peer_script.h"
#include "support/test_board.h"
#include "support/user_file_bytes.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/page_sysop.h"
#include "terminal/sysop_chat.h"
#include "users/reset_caller_state.h"
#include "users/user_record.h"

namespace virl {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr char kCtrlA = 1;
constexpr char kCtrlQ = 17;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

class ConsoleKeysTest : public ::testing::Test {
 protected:
  ConsoleKeysTest() {
    t_.CallerOnLine();
    board().config.user_path = "";
    board().config.menu_path = "";
    ResetCallerState(board());  // binds the user file in the test's folder
    board().caller.name = "ADA LOVELACE";
  }
  ~ConsoleKeysTest() override { ClosePort(board()); }

  Board& board() { return t_.board(); }
  PeerLine& peer() { return t_.peer(); }
  BiosKeyboard& keyboard() { return t_.machine().keyboard(); }

  testing::TestBoard t_;
  testing::CurrentDirectory inside_{t_.directory().path()};
  testing::PeerScript script_{t_};
};

TEST_F(ConsoleKeysTest, AltTTwiceKeepsOnlyTheSecondGrant) {
  for (const char* minutes : {"10", "5"}) {
    for (const char c : std::string(minutes) + "\r")
      keyboard().PushAscii(static_cast<std::uint8_t>(c));
    ConsoleKeys(board(), scan::kAltT);
    EXPECT_EQ(board().caller.added_minutes, std::stoi(minutes));
    EXPECT_NE(peer().TakeSent().find(" SYSOP added "s + minutes + " minutes\r\n"),
              std::string::npos);
  }
}

TEST_F(ConsoleKeysTest, AltTReachesTheBoardWhileItWaitsForTheCallersKey) {
  script_.SysopKey(1s, scan::kAltT).SysopTypes("15\r").Type("x");
  EXPECT_EQ(GetKey(board(), false), 'x');
  EXPECT_EQ(board().caller.added_minutes, 15);
}

TEST_F(ConsoleKeysTest, KeysForTheOtherStateAreIgnored) {
  const LineState before = board().line;
  ConsoleKeys(board(), scan::kAltC);  // waiting-screen toggles need an idle line
  ConsoleKeys(board(), scan::F(5));   // so does a local logon
  EXPECT_EQ(board().line.cts_flow, before.cts_flow);
  EXPECT_FALSE(board().line.local_mode);

  peer().SetDcd(false);
  board().caller.access_level = 5;
  ConsoleKeys(board(), scan::F(7));  // nobody to throw off
  EXPECT_EQ(board().caller.access_level, 5);
}

// Between calls the caller's values are the next caller's defaults: the keys that change
// the caller or talk to him have nobody to act on, and the modem is in command mode.
TEST_F(ConsoleKeysTest, KeysForACallerDoNothingWithoutOne) {
  peer().SetDcd(false);
  peer().TakeSent();
  keyboard().PushAscii('9');
  ConsoleKeys(board(), scan::F(4));
  for (const char c : std::string("30\r"))
    keyboard().PushAscii(static_cast<std::uint8_t>(c));
  ConsoleKeys(board(), scan::kAltT);
  const bool chat_before = board().line.chat_available;
  ConsoleKeys(board(), scan::F(8));

  EXPECT_EQ(board().caller.access_level, CallerState{}.access_level);
  EXPECT_EQ(board().caller.added_minutes, 0);
  EXPECT_EQ(board().line.chat_available, chat_before);
  EXPECT_EQ(peer().TakeSent(), "");
  EXPECT_EQ(t_.Transcript().find("breaking in"), std::string::npos);
  EXPECT_EQ(t_.Transcript().find("New Access For User"), std::string::npos);
}

TEST_F(ConsoleKeysTest, ThrowOffLocksTheCallerOutAndHangsUp) {
  UserRecord ada;
  ada.name = "ADA LOVELACE";
  ada.access_level = 5;
  ada.record_number = 1;
  ada.active = 1;
  t_.directory().Write("USERIDS.BBS", testing::UserFileBytes({ada}));
  board().caller.record_number = 1;
  board().caller.access_level = 5;
  board().caller.logged_on = true;
  peer().set_on_control([this](bool dtr, bool) {
    if (!dtr) peer().SetDcd(false);  // the modem drops carrier with DTR
  });
  ConsoleKeys(board(), scan::F(7));
  EXPECT_EQ(board().caller.access_level, 0);
  EXPECT_NE(peer().TakeSent().find("  YOUR PRESENCE IS NO LONGER DESIRED ON THIS SYSTEM!\r\n"),
            std::string::npos);
  EXPECT_FALSE(CallerPresent(board()));
  // Written back at once: his next logon is refused.
  const std::string users = t_.directory().Read("USERIDS.BBS");
  ASSERT_EQ(users.size(), kUserRecordSize);
  EXPECT_EQ(users.substr(1, 12), "ADA LOVELACE");
  EXPECT_EQ(users[27], 0);
  EXPECT_EQ(board().caller.record_number, 1);
}

// At the name prompt (or while registering) the caller has no record yet: F7 hangs up and
// leaves the user file alone, however often it is pressed.
TEST_F(ConsoleKeysTest, ThrowOffBeforeTheCallerHasARecordWritesNothing) {
  ResetCallerState(board());  // the name prompt: a blank name, no record
  peer().set_on_control([this](bool dtr, bool) {
    if (!dtr) peer().SetDcd(false);
  });
  for (int press = 0; press < 2; ++press) {
    peer().SetDcd(true);
    ConsoleKeys(board(), scan::F(7));
    EXPECT_NE(peer().TakeSent().find("  YOUR PRESENCE IS NO LONGER DESIRED ON THIS SYSTEM!\r\n"),
              std::string::npos);
    EXPECT_FALSE(CallerPresent(board()));
  }
  EXPECT_FALSE(std::filesystem::exists(t_.directory().path() / "USERIDS.BBS"));
  EXPECT_EQ(board().caller.record_number, 0);
}

// At the password prompt the name is found but not proven: F7 hangs up and the record of the
// name typed stays as it was.
TEST_F(ConsoleKeysTest, ThrowOffAtThePasswordPromptLeavesTheNamedRecordAlone) {
  UserRecord ada;
  ada.name = "ADA LOVELACE";
  ada.access_level = 5;
  ada.record_number = 1;
  ada.active = 1;
  const std::string before = testing::UserFileBytes({ada});
  t_.directory().Write("USERIDS.BBS", before);
  board().caller.record_number = 1;
  board().caller.access_level = 5;
  board().caller.logged_on = false;
  peer().set_on_control([this](bool dtr, bool) {
    if (!dtr) peer().SetDcd(false);
  });
  ConsoleKeys(board(), scan::F(7));
  EXPECT_FALSE(CallerPresent(board()));
  EXPECT_EQ(t_.directory().Read("USERIDS.BBS"), before);
}

// The page rings every 750 ms; a Ctrl-A during the first nine rings starts the chat, later
// ones are too late.
TEST_F(ConsoleKeysTest, PageAnsweredInTimeChatsAndTooLateOffersAComment) {
  struct Case {
    int ring;
    bool from_sysop;
    bool chats;
  };
  for (const Case c :
       {Case{3, true, true}, Case{3, false, true}, Case{9, true, true}, Case{10, true, false}}) {
    SCOPED_TRACE(::testing::Message() << "ring " << c.ring << (c.from_sysop ? " sysop" : ""));
    board().line.paged = false;
    peer().TakeSent();
    const Instant start = t_.clock().Now();
    const auto answer_at = start + (c.ring - 1) * 750ms + 300ms;
    t_.schedule().At(answer_at, [this, c] {
      if (c.from_sysop) {
        keyboard().PushAscii(kCtrlA);
      } else {
        peer().InjectByte(kCtrlA);
      }
    });
    // Either the chat ends with the sysop's ^Q, or the caller declines the comment.
    t_.schedule().At(answer_at + 5s, [this] { keyboard().PushAscii(kCtrlQ); });
    t_.schedule().At(answer_at + 8s, [this] { peer().InjectByte('N'); });
    PageSysop(board());
    const std::string sent = peer().TakeSent();
    EXPECT_TRUE(board().line.paged);
    EXPECT_EQ(Count(sent, "* \x07"), c.ring);
    EXPECT_EQ(Count(sent, "ADA LOVELACE, this is the sysop.\r\n"), c.chats ? 1 : 0);
    EXPECT_EQ(Count(sent, "NOCHAT.ASC Non-existent"), c.chats ? 0 : 1);
    EXPECT_EQ(Count(sent, "Leave a comment (Y/N)? "), c.chats ? 0 : 1);
    if (c.chats) {
      EXPECT_NE(t_.Transcript().find("Sysop, press ^Q to exit."), std::string::npos);
    }
    // Drain the unused events before the next case.
    t_.machine().Pause(20s);
    DrainInput(board());
    keyboard().Flush();
  }
}

TEST_F(ConsoleKeysTest, AnUnansweredPageRingsElevenTimesAndTakesAComment) {
  script_.Then(20s, [] {}).Type("Y").Then(2s, [] {}).Type("PLEASE CALL ME\r\r");
  PageSysop(board());
  const std::string sent = peer().TakeSent();
  EXPECT_EQ(Count(sent, "* \x07"), 11);
  const std::string log = t_.directory().Read("BOARDREC.BBS");
  EXPECT_NE(log.find(".  PLEASE CALL ME\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("ADA LOVELACE LEFT A COMMENT\r\n"), std::string::npos) << log;
}

// What the caller's terminal receives for a chat typed by the caller, and the line the
// board holds afterwards.
TEST_F(ConsoleKeysTest, ChatBreaksLongLinesAtABlankOrMovesTheWord) {
  const std::string rub_out = "\x08 \x08";
  struct Case {
    const char* name;
    std::string typed;
    std::string sent_after_echo;  // what follows the echo of the last key
  };
  const std::string a77(77, 'a');
  const Case cases[] = {
      {"a blank after the 72nd character ends the line", std::string(72, 'x') + " ", "\r\n"},
      {"a blank within 72 characters does not", std::string(71, 'x') + " ", ""},
      {"a word without blanks moves after the 77th character", a77,
       [&] {
         std::string moved;
         for (int i = 0; i < 77; ++i)
           moved += rub_out;
         return moved + "\r\n" + a77;
       }()},
      {"the word after the last blank moves", std::string(70, 'x') + " abcdef",
       rub_out + rub_out + rub_out + rub_out + rub_out + rub_out + "\r\nabcdef"},
      {"Enter ends a line with the line feed", "hello\r", "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peer().TakeSent();
    testing::PeerScript script(t_);
    script.Type(c.typed).Then(3s, [this] { keyboard().PushAscii(kCtrlQ); });
    Chat(board());
    const std::string sent = peer().TakeSent();
    const std::string echo = c.typed.back() == '\r' ? "\r" : std::string(1, c.typed.back());
    // The echo of the last key, the line handling, then the sysop's ^Q.
    const std::string expected = echo + c.sent_after_echo + "\x11";
    EXPECT_NE(sent.find(expected), std::string::npos) << sent;
    EXPECT_FALSE(board().line.chat_line_start);
  }
}

TEST_F(ConsoleKeysTest, BreakInChatsInsideThePromptAndTheSecondCtrlQAnswersIt) {
  board().line.chat_available = false;
  bool chat_on_during = false;
  script_.SysopKey(1s, scan::F(8))
      .Then(1s, [&] { chat_on_during = board().line.chat_available && board().line.break_in; })
      .Type("hi")
      .SysopTypes(std::string(1, kCtrlQ))
      .SysopTypes(std::string(1, kCtrlQ));
  EXPECT_EQ(AskKey(board(), "Command? "), kCtrlQ);
  EXPECT_TRUE(chat_on_during);
  EXPECT_FALSE(board().line.chat_available);
  EXPECT_FALSE(board().line.break_in);
  const std::string sent = peer().TakeSent();
  EXPECT_NE(sent.find("ADA LOVELACE, this is the SYSOP breaking in!\r\n"), std::string::npos);
  EXPECT_NE(sent.find("hi"), std::string::npos);
  EXPECT_NE(t_.Transcript().find("Sysop - press ^Q twice to exit."), std::string::npos);
}

using ConsoleKeysDeathTest = ConsoleKeysTest;

TEST_F(ConsoleKeysDeathTest, F10DuringACallSendsHangUpAndResetAndExitsWithZero) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  board().config.modem_hangup = "+++ATH0{";
  board().config.modem_reset = "ATZ{";
  EXPECT_EXIT(
      {
        // What the modem is sent goes to stderr, where the test reads it after the exit.
        peer().set_on_send([](std::uint8_t byte) { std::fputc(byte, stderr); });
        script_.SysopKey(1s, scan::F(10));
        GetKey(board(), false);
      },
      ::testing::ExitedWithCode(0), "\\+\\+\\+ATH0\r.*ATZ\r");
}

}  // namespace
}  // namespace virl
