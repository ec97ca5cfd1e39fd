// The notice for a part of the board that is not open to callers yet.
#pragma once

#include <string_view>

#include "board/board.h"

namespace virl {

// "<area> is not open yet." and a 1.5 s pause, then back to whoever called.
void ClosedAreaNotice(Board& board, std::string_view area);

}  // namespace virl
