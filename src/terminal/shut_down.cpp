#include "terminal/shut_down.h"

#include <chrono>

#include "files/file_index.h"
#include "line/modem.h"
#include "line/serial_port.h"
#include "terminal/caller_output.h"

namespace virl {

// The call in progress is not saved; the file index, when loaded, is written back first.
void ShutDown(Board& board) {
  if (board.file_index.loaded) SaveFileIndex(board);
  SendBlankLines(board, 1);
  SendModemString(board, board.config.modem_hangup);
  SendModemString(board, board.config.modem_reset);
  HangUp(board);
  board.machine.Pause(std::chrono::milliseconds(500));
  ClosePort(board);
  board.machine.Pause(std::chrono::milliseconds(500));
  board.machine.Halt(Machine::kExitShutDown);
}

}  // namespace virl
