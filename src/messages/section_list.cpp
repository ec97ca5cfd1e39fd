/*
 * Shows the display file of sections that suits the caller's access level.
 */
#include "messages/section_list.h"

#include "terminal/display_file.h"

namespace virl {

void ShowSectionList(Board& board) {
  const bool all = board.caller.access_level >= board.config.private_message_level;
  ShowDisplayFile(board, all ? "ECHO2" : "ECHO1", 'Y', false);
}

}  // namespace virl
