// The sign-off dialogue.
#pragma once

#include "board/board.h"

namespace virl {

// Asks whether the caller really wants to go and offers a comment; a yes hangs up, anything
// else returns to the menu with the caller still on the line.
void Goodbye(Board& board);

}  // namespace virl
