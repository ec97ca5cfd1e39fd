#include "call/program.h"

#include <csignal>
#include <cstdio>

#include "call/call_cycle.h"
#include "platform/console_mode.h"

namespace virl {
namespace {

constexpr std::string_view kUsage =
    "Usage: virl [--help | --version]\n"
    "\n"
    "Runs the bulletin board in the current directory, which holds its VIRL.CNF.\n"
    "The board takes no arguments; it runs until the sysop presses F10 on its console.\n"
    "Settings come from VIRL.CNF and from VIRL_* environment variables (see README.md).\n";

}  // namespace

int RunProgram(std::span<const std::string_view> arguments) {
  if (!arguments.empty()) {
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
      std::fputs(kUsage.data(), stdout);
      return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
      std::printf("virl %s\n", VIRL_VERSION);
      return 0;
    }
    std::fputs(kUsage.data(), stderr);
    return 2;
  }

  // A reader that goes away (a printer FIFO, later a caller's socket) must not end the board.
  std::signal(SIGPIPE, SIG_IGN);

  MachineOptions options;
  options.console = ChooseConsoleModeForThisProcess();
  options.transcript = stdout;
  Machine machine(options);
  Board board(machine);
  RunBoard(board);
}

}  // namespace virl
