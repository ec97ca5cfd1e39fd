/*
 * Sysop P asks for confirmation, clears the screen without the sysop window, then packs the
 * messages.
 */
#include "call/sysop_menu_commands.h"
#include "messages/pack_messages.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {

void SysopPackMessages(Board& board) {
  if (AskKey(board, "Are You Sure? (Y/N)? ") != 'Y') return;
  ClearCallerScreen(board, false);
  PackMessages(board);
}

}  // namespace virl
