// The sysop's maintenance menu, reached with # from the main menu or by a maintenance logon.
#pragma once

#include "board/board.h"

namespace virl {

// Returns when the sysop leaves the menu.
void SysopMenu(Board& board);

}  // namespace virl
