// The built board in a real terminal, driven by the sysop's keys through tmux: the waiting
// screen's toggles, the key help, a local call with the status window, F4, ALT-T and F10.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/loopback.h"
#include "support/scratch_dir.h"
#include "support/tmux_session.h"

namespace virl {
namespace {

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

TEST(SysopConsoleEndToEnd, TheSysopsKeysRunTheBoardFromItsTerminal) {
  if (!testing::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  testing::ScratchDir board_dir;
  std::filesystem::copy(VIRL_DEMO_DIR, board_dir.path(), std::filesystem::copy_options::recursive);
  const std::string com1 =
      "VIRL_COM1=telnet:127.0.0.1:" + std::to_string(testing::FreeLoopbackPort());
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

  // F5 ends the wait with a local call; the status window sits at the foot of the screen.
  tmux.SendKeys({"F5"});
  ASSERT_TRUE(tmux.Shows("CHAT OFF"));
  const std::string call = tmux.Screen();
  EXPECT_TRUE(Contains(call, "NAME:")) << call;
  EXPECT_TRUE(Contains(call, "HOWDY ON")) << call;

  // F4 and ALT-T read the sysop's own keys while the caller's prompt waits.
  tmux.SendKeys({"F4"});
  ASSERT_TRUE(tmux.Shows("New Access For User (0-9)"));
  tmux.Type("5");
  ASSERT_TRUE(tmux.Shows("The New Access Level Is:  5"));
  tmux.SendKeys({"M-t"});
  ASSERT_TRUE(tmux.Shows("How much more time?"));
  tmux.Type("10");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.Shows("SYSOP added 10 minutes"));

  tmux.SendKeys({"F10"});
  EXPECT_EQ(tmux.WaitForExit(), "0\n");
}

}  // namespace
}  // namespace virl
