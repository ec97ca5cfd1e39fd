/*
 * Starts a command shell for the sysop and reports on the local console when it fails to start. A
 * local call runs COMMAND.COM and leaves the line alone. A remote call runs RCTTY.BAT from the
 * main directory and reprograms the line afterwards.
 */
#include "board/sysop_shell.h"

#include <chrono>
#include <string>

#include "board/run_external.h"
#include "platform/dos_exec.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

void ReportError(Board& board, int style, int error) {
  DosConsole& console = board.machine.console();
  // Style 1 shows only the raw code and waits 5 s; style 2 names the not-found and no-memory cases
  // and waits for a key.
  if (style == 1) {
    console.WriteLine("DOSERROR = " + std::to_string(error));
    board.machine.Pause(std::chrono::milliseconds(5000));
    return;
  }
  if (error == kExecNotFound) {
    console.WriteLine("Can't Find Command.Com");
  } else if (error == kExecNoMemory) {
    console.WriteLine("Not Enough Memory");
  } else {
    console.WriteLine("DOSERROR = " + std::to_string(error));
  }
  AskKey(board, "Press Enter To Continue ");
}

}  // namespace

void SysopShell(Board& board, int style) {
  ClearCallerScreen(board, false);
  SendLine(board, style == 1 ? "Type EXIT < CR > To Return To VIRL"
                             : "Type EXIT <CR> to return to VIRL");
  const int error =
      board.line.local_mode
          ? RunExternal(board, "/C COMMAND.COM", false)
          : RunExternal(board, "/C " + std::string(board.config.main_path.view()) + "RCTTY.BAT",
                        true);
  if (error != kExecStarted) ReportError(board, style, error);
}

}  // namespace virl
