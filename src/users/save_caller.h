// Writes the caller on the line back to his record in the user file.
#pragma once

#include "board/board.h"

namespace virl {

void SaveCaller(Board& board);

}  // namespace virl
