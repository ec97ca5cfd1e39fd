/*
 * Clears the caller's values and printer echo, and rebinds the user file's name.
 */
#include "users/reset_caller_state.h"

#include <string>

namespace virl {

void ResetCallerState(Board& board) {
  board.caller = CallerState{};
  board.line.printer_echo = false;
  board.users.file_name = board.config.user_path.str() + "USERIDS.BBS";
}

}  // namespace virl
