// Whether the board shows its local screen on the sysop's terminal or runs without one (under
// a service manager, in CI, with output piped to a file).
#pragma once

#include <string_view>

namespace virl {

enum class ConsoleMode { kCurses, kHeadless };

// Headless when VIRL_CONSOLE says "none" (any case) or either standard stream is not a
// terminal; the curses screen otherwise.
ConsoleMode ChooseConsoleMode(std::string_view virl_console_env, bool stdout_is_tty,
                              bool stdin_is_tty);

// The same decision for this process: its VIRL_CONSOLE and its standard input and output.
ConsoleMode ChooseConsoleModeForThisProcess();

}  // namespace virl
