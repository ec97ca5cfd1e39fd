// The reset at the start of the run and of every call cycle: per-call flags of the line and
// the editor go back to their defaults and DOS break checking is switched off.
#pragma once

#include "board/board.h"

namespace virl {

void PrepareCycle(Board& board);

}  // namespace virl
