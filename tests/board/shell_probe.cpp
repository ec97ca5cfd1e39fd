// The sysop's shell in a local call on a real terminal, for shell_e2e_test: the full-screen
// console shows a line, the shell takes the terminal (style 1), and when it ends the console
// is drawn again with "BACK FROM THE SHELL" under it. Any key then ends the probe.
#include <cstdio>

#include "board/board.h"
#include "board/sysop_shell.h"
#include "platform/machine.h"
#include "terminal/caller_output.h"

int main() {
  using namespace virl;
  MachineOptions options;
  options.console = ConsoleMode::kCurses;
  Machine machine(options);
  if (machine.front_end() == nullptr) {
    std::fputs("shell_probe: no full-screen console on this terminal\n", stderr);
    return 2;
  }
  Board board(machine);
  board.line.local_mode = true;
  board.caller.access_level = kSysopLevel;
  SysopShell(board, 1);
  SendLine(board, "BACK FROM THE SHELL");
  machine.keyboard().Flush();
  machine.waiter().WaitUntil(Waiter::kForever, [&] { return machine.keyboard().KeyWaiting(); });
  return 0;
}
