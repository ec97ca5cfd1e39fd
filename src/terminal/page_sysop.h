// The caller's page: the sysop's console rings until he answers with Ctrl-A and chats, or
// the caller is offered a comment instead.
#pragma once

#include "board/board.h"

namespace virl {

void PageSysop(Board& board);

}  // namespace virl
