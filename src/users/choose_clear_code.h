// The menu of codes that clear the caller's screen.
#pragma once

#include "board/board.h"

namespace virl {

// With `for_record` false, sets board.caller.clear_screen_code and lets the caller test it
// until he says it cleared his screen; with `for_record` true, sets clear_screen_code in
// board.users.buffer (four bytes at most).
void ChooseClearCode(Board& board, bool for_record);

}  // namespace virl
