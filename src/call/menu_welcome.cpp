/*
 * Main-menu W shows WELCOME and RULES, and shows HOWDY only while the console's howdy toggle is
 * on.
 */
#include "call/main_menu_commands.h"
#include "terminal/display_file.h"

namespace virl {

void MenuWelcome(Board& board) {
  ShowDisplayFile(board, "WELCOME", 'C', true);
  ShowDisplayFile(board, "RULES", 'R', true);
  if (board.line.howdy) ShowDisplayFile(board, "HOWDY", 'Y', true);
}

}  // namespace virl
