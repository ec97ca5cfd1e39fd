/*
 * Checks how ChooseConsoleMode picks between curses and headless from the VIRL_CONSOLE value and
 * whether stdout and stdin are terminals, running a table of cases and naming the failing inputs
 * in the report.
 */
#include "platform/console_mode.h"

#include <gtest/gtest.h>

#include <string_view>

namespace virl {
namespace {

// One row of the table: the variable's text, the two terminal flags and the mode expected.
struct Case {
  std::string_view virl_console;
  bool stdout_is_tty;
  bool stdin_is_tty;
  ConsoleMode expected;
};

TEST(ChooseConsoleModeTest, CursesOnlyOnATerminalThatIsNotSwitchedOff) {
  constexpr ConsoleMode kCurses = ConsoleMode::kCurses;
  constexpr ConsoleMode kHeadless = ConsoleMode::kHeadless;
  // clang-format off
  const Case cases[] = {
      {"", true, true, kCurses},
      {"curses", true, true, kCurses},
      {"nonesuch", true, true, kCurses},
      {"non", true, true, kCurses},
      {"none", true, true, kHeadless},
      {"NONE", true, true, kHeadless},
      {"None", true, true, kHeadless},
      {"", false, true, kHeadless},  // output piped to a file
      {"", true, false, kHeadless},  // input from /dev/null, as under a service manager
      {"", false, false, kHeadless},
      {"none", false, false, kHeadless},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Curses needs both streams on a terminal and a value other than "none" in any letter case;
    // "nonesuch" and "non" show that only the whole word switches it off.
    EXPECT_EQ(ChooseConsoleMode(c.virl_console, c.stdout_is_tty, c.stdin_is_tty), c.expected)
        << "VIRL_CONSOLE=\"" << c.virl_console << "\" stdout tty " << c.stdout_is_tty
        << " stdin tty " << c.stdin_is_tty;
  }
}

}  // namespace
}  // namespace virl
