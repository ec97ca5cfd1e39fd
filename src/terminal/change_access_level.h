// F4: the sysop gives the caller on the line a new access level with one digit.
#pragma once

#include "board/board.h"

namespace virl {

// Opens a small box at the top left and reads one local key. A digit becomes the caller's
// access level and the box stays, showing it; anything else changes nothing, says so for
// two seconds and puts back the screen under the box.
void ChangeAccessLevel(Board& board);

}  // namespace virl
