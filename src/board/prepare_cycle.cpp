#include "board/prepare_cycle.h"

namespace virl {

void PrepareCycle(Board& board) {
  board.machine.dos().set_break_checking(false);
  board.line.local_mode = false;
  board.line.maintenance_logon = false;
  board.line.chat_line_start = false;
  board.editor.wrap_mode = false;
}

}  // namespace virl
