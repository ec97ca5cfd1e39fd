#include "users/reset_caller_state.h"

namespace virl {

void ResetCallerState(Board& board) {
  board.caller = CallerState{};
  board.line.printer_echo = false;
}

}  // namespace virl
