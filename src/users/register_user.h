// Registration of a caller whose name is not on file.
#pragma once

#include "board/board.h"

namespace virl {

// Password, hotkeys, terminal, prompt bell, telephone and address; creates the record, sets
// `logged_on`, raises the level when the board auto-validates, and ends in the user editor.
// Returns early, without `logged_on`, when the caller is gone at a checkpoint.
void Register(Board& board);

}  // namespace virl
