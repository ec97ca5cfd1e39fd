#include "call/area_access.h"
#include "call/closed_area.h"
#include "call/main_menu_commands.h"

namespace virl {

void MenuFiles(Board& board) {
  if (!MayEnterArea(board, board.config.file_level, "The File System")) return;
  // A caller comes in as a caller, never by the sysop's back door.
  board.file_section.sysop_entry = false;
  ClosedAreaNotice(board, "The file system");
}

}  // namespace virl
