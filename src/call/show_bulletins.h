// The bulletin menu.
#pragma once

#include "board/board.h"

namespace virl {

// Shows the BULLET screen and the bulletin chosen by number, again and again, until the
// caller answers with Enter, 0, "?" or a number out of range.
void ShowBulletins(Board& board);

}  // namespace virl
