// The found record copied into the caller's working values at logon.
#pragma once

#include "board/board.h"

namespace virl {

// Copies board.users.buffer into board.caller (all but the name, which the logon typed);
// minutes_today starts at 0 when the record's last call was on another day. A damaged
// line-feed byte, backspace byte or screen type is not taken: the caller keeps the default.
void LoadCaller(Board& board);

}  // namespace virl
