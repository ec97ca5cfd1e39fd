/*
 * Sysop M opens the same message menu that callers reach with M.
 */
#include "call/sysop_menu_commands.h"
#include "messages/message_menu.h"

namespace virl {

void SysopMessages(Board& board) {
  MessageMenu(board);
}

}  // namespace virl
