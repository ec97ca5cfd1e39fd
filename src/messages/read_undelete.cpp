/*
 * Handles the U command: restores a deleted message for the sysop and, if it has a reply, offers
 * to restore the thread.
 */
#include "messages/message_deletion.h"
#include "messages/message_names.h"
#include "messages/read_prompt_commands.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {

bool ReadUndelete(Board& board, int position) {
  const MessageHeader& h = board.messages.index.at(position);
  if (board.caller.access_level != kSysopLevel || h.deleted == 0) return false;
  const CountedString<9> key = ThreadKey(h.number);
  MarkUndeleted(board, position);
  // With no reply the prompt ends; otherwise the message is shown again after the question.
  if (h.reply < 1) return false;
  CallerColor(board, 'W');
  if (AskKey(board, "Restore Replies (Y/N)? ") == 'Y') RestoreThread(board, key);
  return true;
}

}  // namespace virl
