// The reset at the start of the run and of every call cycle: the banner lines are set, DOS
// break checking goes off, the per-call flags of the line, the editor and the caller go back
// to their starting values, and the caller counter is read again from VIRL.DAT, so that a
// call which never completed its logon does not count.
#pragma once

#include "board/board.h"

namespace virl {

void PrepareCycle(Board& board);

}  // namespace virl
