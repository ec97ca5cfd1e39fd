// The list of message sections a caller may choose from.
#pragma once

#include "board/board.h"

namespace virl {

// ECHO2 for callers at the private level, ECHO1 for the others, in yellow, no closing pause.
void ShowSectionList(Board& board);

}  // namespace virl
