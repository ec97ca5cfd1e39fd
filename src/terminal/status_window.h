// The sysop's status window: three lines at the foot of the local screen with the caller's
// particulars and the state of the console toggles.
#pragma once

#include "board/board.h"

namespace virl {

// Draws rows 23 to 25 when the sysop keeps the window on; otherwise leaves the screen alone.
// The caller's password shows as one '*' per character.
void DrawStatusLine(Board& board);

}  // namespace virl
