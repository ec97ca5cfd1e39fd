// The framed header block of one message: number, section, date, addressee, sender, subject
// and the status flags.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"

namespace virl {

// Draws the header of the entry at `position` (count + 1 for the one the editor prepares).
// Shows nothing for a message of a private section below the private level.
void ShowMessageHeader(Board& board, int position);

// The name of user record `number`: "SYSOP" for 0, "UNKNOWN" when no record has it.
std::string MessageUserName(Board& board, std::int16_t number);

}  // namespace virl
