#include "call/main_menu.h"
#include "call/main_menu_commands.h"

namespace virl {

// Experts see only the short menu; H gives them the full screen and takes the key answered
// there as the command. Everyone else sees the full screen already.
void MenuHelp(Board& board) {
  if (!board.caller.expert) return;
  RunMainMenuCommand(board, AskFullMenu(board));
}

}  // namespace virl
