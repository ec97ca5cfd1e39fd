// The sysop's shell: his own terminal in a local call, RCTTY.BAT over the line in a remote
// one. Style 1 is the maintenance menu's, style 2 the file maintenance's; they differ in the
// first line and in how a failure to start is reported on the console.
#pragma once

#include "board/board.h"

namespace virl {

void SysopShell(Board& board, int style);

}  // namespace virl
