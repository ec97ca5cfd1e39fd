// The user listing.
#pragma once

#include "board/board.h"

namespace virl {

// Every active user, paged (20 at a time, 10 with the extra line a sysop sees), then the
// total; logs the listing.
void ListUsers(Board& board);

}  // namespace virl
