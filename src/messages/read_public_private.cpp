#include "messages/read_prompt_commands.h"

namespace virl {

// Deliberately leaves `changed` alone: the toggle reaches the disk with the next save.
bool ReadPublicPrivate(Board& board, int position) {
  if (board.caller.access_level != kSysopLevel) return false;
  MessageHeader& h = board.messages.index.at(position);
  h.is_private = h.is_private == 0 ? 1 : 0;
  board.messages.index.unsaved = true;
  return true;
}

}  // namespace virl
