// The message base as the caller meets it: a one-key menu of scans, Review and entry.
#pragma once

#include "board/board.h"

namespace virl {

// Refuses callers below the message level; otherwise the menu until Enter. A changed index
// is saved on the way out however the menu ended.
void MessageMenu(Board& board);

}  // namespace virl
