/*
 * Handles the M command: asks for a section up to HighestSection until a valid one is given or the
 * caller leaves, and lists the sections on the list answer.
 */
#include "messages/message_rights.h"
#include "messages/read_prompt_commands.h"
#include "messages/section_list.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {

// Moving manages the message, so it is for its owners, as deleting is.
bool ReadMove(Board& board, int position) {
  if (!CallerOwnsMessage(board, position)) return false;
  const int highest = HighestSection(board);
  while (CallerPresent(board)) {
    const std::int16_t section =
        ReadNumber(board, static_cast<std::int16_t>(highest), 0, "Which Section (List = ?): ");
    ClearCallerScreen(board, board.line.sysop_window);
    if (section == -1) {
      ShowSectionList(board);
      SendBlankLines(board, 1);
      CallerColor(board, 'W');
    }
    // Zero or any number out of range asks again.
    if (section >= 1 && section <= highest) {
      board.messages.index.at(position).section = static_cast<std::uint8_t>(section);
      board.messages.index.changed = true;
      break;
    }
  }
  // Returns true even when the caller left, and ReadMessage then stops at its own presence check.
  return true;
}

}  // namespace virl
