// F7: the caller loses his access for good and the line is hung up.
#pragma once

#include "board/board.h"

namespace virl {

void ThrowOff(Board& board);

}  // namespace virl
