// The F9 summary of the sysop's console keys, a box over the top six rows of the local
// screen. It is not saved under: the next screen clear or scroll takes it away.
#pragma once

#include "board/board.h"

namespace virl {

void ShowKeyHelp(Board& board);

}  // namespace virl
