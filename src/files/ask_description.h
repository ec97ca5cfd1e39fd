// The one-line description of a file, typed under a ruler of 40 columns.
#pragma once

#include <string>

#include "board/board.h"

namespace virl {

// Asks until the answer is not empty (or the caller is gone) and returns it blank-filled to
// exactly 40 characters, in the case it was typed.
std::string AskDescription(Board& board);

}  // namespace virl
