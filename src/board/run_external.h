// One external program run through the command processor named by COMSPEC, with the line
// set up again afterwards when asked.
#pragma once

#include <string_view>

#include "board/board.h"

namespace virl {

// Returns the DOS error code of starting it: 0 started, 2 not found, 5 access denied,
// 8 no memory.
int RunExternal(Board& board, std::string_view arguments, bool set_up_line);

}  // namespace virl
