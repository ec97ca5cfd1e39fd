// One call, from the moment a caller is present until he is gone.
#pragma once

#include "board/board.h"

namespace virl {

// The logon (once per call), then the main menu again and again. A maintenance logon goes
// to the sysop menu instead and hangs up when it is left. Returns when the caller is gone:
// signed off, out of time, thrown off, carrier lost or the local call ended.
void RunCall(Board& board);

}  // namespace virl
