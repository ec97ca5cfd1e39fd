// A new password typed twice.
#pragma once

#include "board/board.h"

namespace virl {

// Sets board.caller.password (asked until both entries match and are at least two
// characters; the sixth attempt hangs up) and logon_stamp.
void ChoosePassword(Board& board);

}  // namespace virl
