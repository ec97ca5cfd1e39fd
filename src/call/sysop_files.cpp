#include "call/sysop_menu_commands.h"
#include "files/file_menu.h"

namespace virl {

// The file system entered by the sysop opens on its maintenance menu; a caller's later visit
// must not.
void SysopFiles(Board& board) {
  board.file_section.sysop_entry = true;
  FileMenu(board);
  board.file_section.sysop_entry = false;
}

}  // namespace virl
