/*
 * Main-menu M goes straight to the message menu, with no access check here.
 */
#include "call/main_menu_commands.h"
#include "messages/message_menu.h"

namespace virl {

void MenuMessages(Board& board) {
  MessageMenu(board);
}

}  // namespace virl
