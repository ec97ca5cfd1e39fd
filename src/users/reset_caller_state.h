// Puts the caller's working values back to their defaults at the start of every call cycle.
#pragma once

#include "board/board.h"

namespace virl {

void ResetCallerState(Board& board);

}  // namespace virl
