// F10: the board hangs up, resets the modem, closes the port and ends with exit code 0.
#pragma once

#include "board/board.h"

namespace virl {

[[noreturn]] void ShutDown(Board& board);

}  // namespace virl
