/*
 * Drops the sysop to a DOS command shell, directly in local mode or through RCTTY.BAT in the main
 * directory otherwise. A nonzero result from RunExternal is shown on the local console, followed
 * by a wait for Enter.
 */
#include <string>

#include "board/run_external.h"
#include "files/sysop_file_menu.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {

std::string ShellArguments(const Board& board) {
  if (board.line.local_mode) return "/C COMMAND.COM";
  return "/C " + board.config.main_path.str() + "RCTTY.BAT";
}

void FileMaintenanceShell(Board& board) {
  ClearCallerScreen(board, false);
  SendLine(board, "Type EXIT <CR> to return to VIRL");
  const int error = RunExternal(board, ShellArguments(board), !board.line.local_mode);
  if (error == 0) return;
  DosConsole& console = board.machine.console();
  // Codes 2 and 8 get their own messages; any other nonzero code is shown as a number.
  if (error == 2) {
    console.WriteLine("Can't Find Command.Com");
  } else if (error == 8) {
    console.WriteLine("Not Enough Memory");
  } else {
    console.WriteLine("DOSERROR = " + std::to_string(error));
  }
  AskKey(board, "Press Enter To Continue ");
}

}  // namespace virl
