// The mail check at the end of the logon.
#pragma once

#include "board/board.h"

namespace virl {

// "Checking Your Mailbox - " and the scan for unread mail to the caller.
void CheckMailbox(Board& board);

}  // namespace virl
