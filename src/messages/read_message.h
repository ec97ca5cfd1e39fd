// A message shown in full, then the read prompt: continue, quit the scan, reply, see the
// replies, delete, move, and for the sysop change the sender's level, restore and toggle
// private.
#pragma once

#include "board/board.h"

namespace virl {

// Shows the entry at `position` with its text and holds the read prompt; the key answered
// stays in board.messages.read.last_answer.
void ReadMessage(Board& board, int position);

}  // namespace virl
