/*
 * Chooses between the curses screen and headless running from a VIRL_CONSOLE value and whether
 * standard input and output are both terminals.
 */
#include "platform/console_mode.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace virl {

ConsoleMode ChooseConsoleMode(std::string_view virl_console_env, bool stdout_is_tty,
                              bool stdin_is_tty) {
  constexpr std::string_view kNone = "none";
  // Only ASCII capitals in the variable are lowered, and the whole ranges must match, so "NONE"
  // and "None" count but "nonex" and an empty value do not.
  const bool says_none = std::ranges::equal(virl_console_env, kNone, [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
  });
  if (says_none || !stdout_is_tty || !stdin_is_tty) return ConsoleMode::kHeadless;
  return ConsoleMode::kCurses;
}

ConsoleMode ChooseConsoleModeForThisProcess() {
  const char* env = std::getenv("VIRL_CONSOLE");
  return ChooseConsoleMode(env != nullptr ? env : "", isatty(STDOUT_FILENO) == 1,
                           isatty(STDIN_FILENO) == 1);
}

}  // namespace virl
