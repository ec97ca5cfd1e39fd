// One call, from the moment a caller is present until he is gone.
#pragma once

#include "board/board.h"

namespace virl {

// Returns when the caller is gone: signed off, thrown off, carrier lost or the local call
// ended.
void RunCall(Board& board);

}  // namespace virl
