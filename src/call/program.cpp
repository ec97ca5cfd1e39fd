/*
 * Reads the command line and then does one of four things: prints the usage, prints the version,
 * runs the settings check, or builds the machine and runs the board. Only a single recognised
 * argument is handled; any other argument list prints the usage to standard error and returns
 * status 2. With no arguments, the console mode is chosen for this process, the transcript goes to
 * standard output, and a Board is built on the Machine before RunBoard.
 */
#include "call/program.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "board/settings_check.h"
#include "call/call_cycle.h"
#include "platform/console_mode.h"

namespace virl {
namespace {

constexpr std::string_view kUsage =
    "Usage: virl [--help | --version | --check]\n"
    "\n"
    "Runs the bulletin board in the current directory, which holds its VIRL.CNF.\n"
    "The board takes no arguments; it runs until the sysop presses F10 on its console.\n"
    "--check lists the settings that keep the board from serving callers and exits 1\n"
    "when there is one, 0 when there is none.\n"
    "Settings come from VIRL.CNF and from VIRL_* environment variables (see README.md).\n";

// The same list the waiting screen shows, for the board in the current directory.
int CheckBoard() {
  // CheckConfigFile works through DOS services over the process environment and returns one text
  // per problem; an empty list gives status 0.
  const std::vector<std::string> problems = CheckConfigFile(DosServices(ProcessEnvironment()));
  if (problems.empty()) {
    std::puts("VIRL.CNF: nothing keeps the board from serving callers.");
    return 0;
  }
  std::puts("Settings in VIRL.CNF that keep the board from serving callers:");
  for (const std::string& problem : problems)
    std::printf("- %s\n", problem.c_str());
  return 1;
}

}  // namespace

int RunProgram(std::span<const std::string_view> arguments) {
  if (!arguments.empty()) {
    // -h is accepted as the short form of --help.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
      // kUsage views a string literal, so data() is null-terminated, as fputs needs.
      std::fputs(kUsage.data(), stdout);
      return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
      std::printf("virl %s\n", VIRL_VERSION);
      return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--check") return CheckBoard();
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
