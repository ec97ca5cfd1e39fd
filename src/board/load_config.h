// Reads VIRL.CNF from the current directory into the board's settings at start-up.
#pragma once

#include "board/board.h"

namespace virl {

inline constexpr std::string_view kConfigFileName = "VIRL.CNF";

// Fills board.config and the line's address and format. Without a readable settings file it
// says so on the local screen and ends the program with exit status 1.
void LoadConfig(Board& board);

}  // namespace virl
