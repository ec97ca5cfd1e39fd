// ALT-T: the sysop grants the caller extra minutes for this call.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "board/board.h"

namespace virl {

// Opens a box at the top left, asks how much more time and reads the number from the local
// keyboard into the caller's added minutes, replacing any earlier grant of the call. An
// entry that is not a number from 0 to 65535 grants nothing. The box stays on the screen.
void AddTime(Board& board);

// Blanks, an optional sign, digits and trailing blanks, as a count of minutes; none for
// anything else, a negative count or one beyond 16 bits.
std::optional<std::uint16_t> ParseMinutes(std::string_view text);

}  // namespace virl
