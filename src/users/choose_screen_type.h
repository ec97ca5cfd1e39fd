// The screen-type menu: mono, ANSI graphics or ASCII with colour.
#pragma once

#include "board/board.h"

namespace virl {

// Shown only when the board offers ANSI screens and the caller is present. With
// `for_record` false, sets board.caller.screen_type and then saves the caller (also when the
// menu was not shown); with `for_record` true, sets screen_type in board.users.buffer and
// saves nothing.
void ChooseScreenType(Board& board, bool for_record);

}  // namespace virl
