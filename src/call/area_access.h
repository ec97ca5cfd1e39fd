// The main menu's gate in front of an area that needs a minimum access level.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/board.h"

namespace virl {

// True when the caller's level reaches `level`. Otherwise the caller gets the restricted
// notice, "You Must Have An Access Level Of At Least <level> To Enter <area>" with the level
// as one digit, and a 4 s pause; nothing is logged.
bool MayEnterArea(Board& board, std::uint8_t level, std::string_view area);

}  // namespace virl
