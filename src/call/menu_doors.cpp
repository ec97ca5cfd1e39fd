/*
 * Main-menu D enters the door menu only when MayEnterArea passes the configured door level.
 */
#include "board/door_menu.h"
#include "call/area_access.h"
#include "call/main_menu_commands.h"

namespace virl {

void MenuDoors(Board& board) {
  if (!MayEnterArea(board, board.config.door_level, "The Doors")) return;
  DoorMenu(board);
}

}  // namespace virl
