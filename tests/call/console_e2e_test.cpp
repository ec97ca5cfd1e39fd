// The built board in a real terminal, driven by the sysop's keys through tmux: the waiting
// screen's toggles, the key help, a local logon with the status window, F4 making the caller
// a sysop, ALT-T, the sign-off and F10.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/loopback.h"
#include "support/scratch_dir.h"
#include "support/text_search.h"
#include "support/tmux_session.h"
#include "users/user_record.h"

namespace virl {
namespace {

using testing::Contains;

// Whether `prompt` shows on a line below the last line holding `anchor`: the screen still
// shows earlier prompts, so a new one is told by what it follows.
::testing::AssertionResult PromptAfter(const testing::TmuxSession& tmux, const std::string& anchor,
                                       const std::string& prompt) {
  const auto holds = [&](const std::string& screen) {
    const std::size_t at = screen.rfind(anchor);
    return at != std::string::npos &&
           screen.find(prompt, screen.find('\n', at)) != std::string::npos;
  };
  const std::string screen = testing::TmuxSession::WaitFor([&] { return tmux.Screen(); }, holds);
  if (holds(screen)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no \"" << prompt << "\" after \"" << anchor << "\" in\n"
                                       << screen;
}

// Types `text` a key at a time, each once the one before has been echoed: the board takes
// away a key that waits while it is still writing, as it does with a caller's.
void TypeKeys(const testing::TmuxSession& tmux, const std::string& text) {
  for (const char c : text) {
    const std::string before = tmux.Screen();
    tmux.Type(std::string(1, c));
    testing::TmuxSession::WaitFor([&] { return tmux.Screen(); },
                                  [&](const std::string& screen) { return screen != before; });
  }
}

// A user registered earlier, level 5 (so no RULES screen at logon).
void RegisteredUser(const testing::ScratchDir& board_dir) {
  UserRecord sam;
  sam.name = "SAM SYSOP";
  sam.password = "SECRET";
  sam.access_level = 5;
  sam.record_number = 1;
  sam.active = 1;
  sam.hotkeys = 1;
  sam.novice = kNoviceUser;
  sam.clear_screen_code = "\f";
  sam.backspace_char = 8;
  sam.linefeed_char = 10;
  sam.screen_type = 1;
  sam.last_call_stamp = "12-1-26 9:5";
  const UserRecordBytes bytes = EncodeUserRecord(sam);
  board_dir.Write("USERS/USERIDS.BBS", std::string(bytes.begin(), bytes.end()));
}

TEST(SysopConsoleEndToEnd, TheSysopsKeysRunTheBoardFromItsTerminal) {
  if (!testing::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  testing::ScratchDir board_dir;
  std::filesystem::copy(VIRL_DEMO_DIR, board_dir.path(), std::filesystem::copy_options::recursive);
  const std::string com1 =
      "VIRL_COM1=telnet:127.0.0.1:" + std::to_string(testing::FreeLoopbackPort());
  RegisteredUser(board_dir);
  testing::TmuxSession tmux;
  ASSERT_TRUE(
      tmux.Start(VIRL_BINARY, {}, board_dir.path().string(), {com1}, 80, 25, "screen-256color"));
  ASSERT_TRUE(tmux.Shows("Awaiting Caller: CTS ON - DSR ON - XONXOFF ON"));

  // ALT-C switches CTS handshaking and writes the waiting screen again.
  tmux.SendKeys({"M-c"});
  ASSERT_TRUE(tmux.Shows("Awaiting Caller: CTS OFF - DSR ON - XONXOFF ON"));

  tmux.SendKeys({"F9"});
  ASSERT_TRUE(tmux.Shows("F1 = TOGGLE CHAT ON/OFF"));
  const std::string help = tmux.Screen();
  EXPECT_TRUE(Contains(help, "ALT-T = ADD MORE TIME")) << help;
  EXPECT_TRUE(Contains(help, "╒═══")) << help;

  // F2: no HOWDY screen. F5 ends the wait with a local call and its logon.
  tmux.SendKeys({"F2"});
  tmux.SendKeys({"F5"});
  ASSERT_TRUE(tmux.Shows("ENTERING LOCAL"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(PromptAfter(tmux, "ENTERING LOCAL", "What Is Your First & Last Name?"));
  // The name and the password arrive in one go each, as a paste does: the keyboard hands
  // them to the board a key at a time, and none is lost.
  tmux.Type("Sam Sysop\r");
  ASSERT_TRUE(PromptAfter(tmux, "Sam Sysop", "Password    ?"));
  tmux.Type("secret\r");
  ASSERT_TRUE(tmux.Shows("Press Enter To Continue"));  // the WELCOME screen
  tmux.SendKeys({"Enter"});

  // The main menu, with the status window at the foot of the screen.
  ASSERT_TRUE(tmux.Shows("Select Option:"));
  ASSERT_TRUE(tmux.Shows("CHAT OFF"));
  const std::string call = tmux.Screen();
  EXPECT_TRUE(Contains(call, "NAME: SAM SYSOP  PWD: ******  LEV: 5")) << call;
  EXPECT_TRUE(Contains(call, "HOWDY OFF")) << call;
  EXPECT_FALSE(Contains(call, "SECRET")) << call;

  // F4 and ALT-T read the sysop's own keys while the caller's prompt waits: the caller
  // becomes a sysop, which his record keeps after the call.
  tmux.SendKeys({"F4"});
  ASSERT_TRUE(tmux.Shows("New Access For User (0-9)"));
  tmux.Type("9");
  ASSERT_TRUE(tmux.Shows("The New Access Level Is:  9"));
  tmux.SendKeys({"M-t"});
  ASSERT_TRUE(tmux.Shows("How much more time?"));
  TypeKeys(tmux, "10");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.Shows("SYSOP added 10 minutes"));

  // Signing off ends the local call and the board waits again.
  tmux.Type("S");
  ASSERT_TRUE(tmux.Shows("Disconnect, are you sure (Y/N)?"));
  tmux.Type("Y");
  ASSERT_TRUE(PromptAfter(tmux, "Disconnect, are you sure", "Leave any comments (Y/N)?"));
  tmux.Type("N");
  ASSERT_TRUE(tmux.Shows("Awaiting Caller:"));
  const std::string users = board_dir.Read("USERS/USERIDS.BBS");
  ASSERT_EQ(users.size(), kUserRecordSize);
  EXPECT_EQ(users[27], 9) << "the new level is saved at the end of the call";

  tmux.SendKeys({"F10"});
  EXPECT_EQ(tmux.WaitForExit(), "0\n");
}

// F6 at the real console: the sysop's password, the maintenance menu at once, and Enter there
// ends the local call: the board waits for the next caller.
TEST(SysopConsoleEndToEnd, F6LeadsIntoMaintenanceAndEnterEndsTheLocalCall) {
  if (!testing::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  testing::ScratchDir board_dir;
  std::filesystem::copy(VIRL_DEMO_DIR, board_dir.path(), std::filesystem::copy_options::recursive);
  const std::string com1 =
      "VIRL_COM1=telnet:127.0.0.1:" + std::to_string(testing::FreeLoopbackPort());
  UserRecord sysop;
  sysop.name = "SYSOP";
  sysop.password = "SECRET";
  sysop.access_level = 9;
  sysop.record_number = 1;
  sysop.active = 1;
  sysop.screen_type = 1;
  sysop.linefeed_char = 10;
  const UserRecordBytes bytes = EncodeUserRecord(sysop);
  board_dir.Write("USERS/USERIDS.BBS", std::string(bytes.begin(), bytes.end()));

  testing::TmuxSession tmux;
  ASSERT_TRUE(
      tmux.Start(VIRL_BINARY, {}, board_dir.path().string(), {com1}, 80, 25, "screen-256color"));
  ASSERT_TRUE(tmux.Shows("Awaiting Caller:"));
  tmux.SendKeys({"F6"});
  ASSERT_TRUE(tmux.Shows("ENTERING LOCAL"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(PromptAfter(tmux, "ENTERING LOCAL", "Password    ?"));
  tmux.Type("secret\r");
  ASSERT_TRUE(tmux.Shows("Select Option or Press (ENTER) To Exit:"));
  const std::string menu = tmux.Screen();
  EXPECT_TRUE(Contains(menu, "SYSOP MAINTENANCE")) << menu;
  EXPECT_FALSE(Contains(menu, "What Is Your First & Last Name?")) << menu;
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.Shows("Awaiting Caller:"));
  EXPECT_TRUE(Contains(board_dir.Read("USERS/BOARDREC.BBS"), "* LOG *  :  SYSOP"));

  tmux.SendKeys({"F10"});
  EXPECT_EQ(tmux.WaitForExit(), "0\n");
}

}  // namespace
}  // namespace virl
