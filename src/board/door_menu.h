// The doors menu: the DOORS screen, a door's number, its drop file and its batch file, over
// and over until the caller leaves the menu.
#pragma once

#include <string>

#include "board/board.h"

namespace virl {

// The command processor's argument line of door `number`: "/C DOOR7.BAT REMOTE ".
std::string DoorArguments(int number, bool local);

void DoorMenu(Board& board);

}  // namespace virl
