/*
 * Handles the S command: scans from this message's position for entries whose subject is its
 * thread key, then ends the prompt.
 */
#include "messages/message_names.h"
#include "messages/read_prompt_commands.h"
#include "messages/scan_messages.h"

namespace virl {

bool ReadSeeReplies(Board& board, int position) {
  const CountedString<9> key = ThreadKey(board.messages.index.at(position).number);
  ScanReplies(board, position, 0, 0, 0, key);
  return false;
}

}  // namespace virl
