#include "call/area_access.h"
#include "call/main_menu_commands.h"
#include "files/file_menu.h"

namespace virl {

void MenuFiles(Board& board) {
  if (!MayEnterArea(board, board.config.file_level, "The File System")) return;
  // A caller comes in as a caller, never by the sysop's back door.
  board.file_section.sysop_entry = false;
  FileMenu(board);
}

}  // namespace virl
