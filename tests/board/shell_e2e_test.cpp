// The sysop's shell in a local call, on a real terminal under tmux: the shell gets the
// terminal and its keys, and after "exit" the full-screen console is back as it was.
#include <gtest/gtest.h>

#include <string>

#include "support/text_search.h"
#include "support/tmux_session.h"

namespace virl {
namespace {

using testing::Contains;

TEST(LocalSysopShell, TheShellTakesTheTerminalAndTheConsoleComesBackIntact) {
  if (!testing::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  testing::TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(VIRL_SHELL_PROBE, {}, ".", {"SHELL=/bin/sh"}, 80,
                         25, "screen-256color"));
  // The shell runs on the plain terminal, its prompt ending the screen ("$" or root's "#").
  const auto prompted = [](const std::string& screen) {
    const std::size_t last = screen.find_last_not_of(" \n");
    return last != std::string::npos && (screen[last] == '$' || screen[last] == '#');
  };
  ASSERT_TRUE(prompted(testing::TmuxSession::WaitFor([&] { return tmux.Screen(); }, prompted)))
      << tmux.Screen();
  // The shell has the terminal's keys: what it runs shows.
  tmux.Type("echo SHELL-WAS-$((40 + 2))\n");
  ASSERT_TRUE(tmux.Shows("SHELL-WAS-42"));
  tmux.Type("exit\n");

  // The console again: everything video memory holds, nothing the shell left behind.
  ASSERT_TRUE(tmux.Shows("BACK FROM THE SHELL"));
  const std::string screen = tmux.Screen();
  EXPECT_TRUE(Contains(screen, "Type EXIT < CR > To Return To VIRL\n")) << screen;
  EXPECT_FALSE(Contains(screen, "SHELL-WAS-")) << screen;

  tmux.Type("x");
  EXPECT_EQ(tmux.WaitForExit(), "0\n");
}

}  // namespace
}  // namespace virl
