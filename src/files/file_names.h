// File names as the board stores them: upper-case DOS names of a base of 1 to 8 characters
// and an optional dot with an extension of up to 3, made of A-Z, 0-9, '-' and '_'. Nothing
// else reaches the disk, so no name can point outside its section's directory.
#pragma once

#include <string_view>

#include "board/board.h"
#include "board/counted_string.h"

namespace virl {

bool IsValidFileName(std::string_view name);

// "File Name: " until the answer is a valid name or empty (the caller's way out); the answer
// is upper-cased.
CountedString<12> AskFileName(Board& board);

}  // namespace virl
