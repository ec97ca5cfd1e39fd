// Commits the entry the editor prepared: its text file, then its place in the index.
#pragma once

#include "board/board.h"
#include "messages/message_text.h"

namespace virl {

// Writes lines 1 .. line_count to the text file of next_number (a line starting with "."
// becomes one blank), then makes entry count + 1 part of the index and remembers its
// position. A caller who is gone stores nothing; `changed` is set either way.
void StoreMessageText(Board& board, const MessageText& text);

}  // namespace virl
