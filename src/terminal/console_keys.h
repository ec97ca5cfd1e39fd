// The sysop's function and ALT keys, wherever the board waits: one table of keys, each with
// the state it acts in (always, no caller present, caller present) and its routine.
#pragma once

#include <cstdint>

#include "board/board.h"

namespace virl {

// Carries out the console key with scan code `scan`; other keys do nothing.
void ConsoleKeys(Board& board, std::uint8_t scan);

}  // namespace virl
