// The logon: a fresh connection becomes an identified caller, or is refused.
#pragma once

#include "board/board.h"

namespace virl {

// Greets the caller, checks the speed, asks the name, then checks the password of a known
// user or registers a new one; refuses level 0; shows the welcome screens and checks the
// mailbox. On return board.caller holds the caller and `logged_on` tells whether the
// end-of-call save must run. Returns at once when no caller is present.
void Logon(Board& board);

}  // namespace virl
