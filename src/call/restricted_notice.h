// The notice every area gives a caller whose access level is too low.
#pragma once

#include "board/board.h"

namespace virl {

// Three bells, "Unauthorized Action Requested - Restricted Access." and a 3 s pause.
void RestrictedNotice(Board& board);

}  // namespace virl
