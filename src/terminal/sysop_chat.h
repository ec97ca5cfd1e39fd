// The split-line chat between the sysop and the caller, and the sysop breaking in for one.
#pragma once

#include "board/board.h"

namespace virl {

// Both sides type and see everything; lines break at a blank after 72 characters, and a
// word running past 76 moves to the next line. Ends at ^Q or when the caller is gone.
void Chat(Board& board);
// F8: the sysop interrupts whatever the caller is doing and chats.
void BreakIn(Board& board);

}  // namespace virl
