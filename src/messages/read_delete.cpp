/*
 * Handles the D command: marks the message deleted and, if it has a reply, asks whether to delete
 * the whole thread or give the replies a subject of their own.
 */
#include <chrono>
#include <string>

#include "messages/message_deletion.h"
#include "messages/message_names.h"
#include "messages/message_rights.h"
#include "messages/read_prompt_commands.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {

bool ReadDelete(Board& board, int position) {
  // The command needs the caller present and owning the message.
  if (!CallerPresent(board) || !CallerOwnsMessage(board, position)) return false;
  const MessageHeader& h = board.messages.index.at(position);
  // The key comes from the message number and is taken before the message is marked deleted.
  const CountedString<9> key = ThreadKey(h.number);
  MarkDeleted(board, position);
  if (h.reply > 0) {
    CallerColor(board, 'W');
    const char answer = AskKey(board, "Delete Replies (Y/N)? ");
    // Y deletes every message carrying the key. Any key other than Y, N or Enter leaves the
    // replies under the old key.
    if (answer == 'Y') {
      DeleteThread(board, key);
    } else if (answer == 'N' || answer == '\r') {
      // The replies stay, under a subject of their own instead of the deleted message's key.
      CallerColor(board, 'G');
      SendLine(board, "Reply Subject: " + key.str());
      CallerColor(board, 'Y');
      const CountedString<255> subject = ReadLine(board, "New Subject(14 Char Max): ", 14, true);
      // The new subject is read to at most 14 characters, the size of a subject.
      RenameThread(board, key, CountedString<14>(subject.view()));
    }
  }
  board.machine.Pause(std::chrono::milliseconds(500));
  // Returning false ends the prompt, so the scan moves on to the next message.
  return false;
}

}  // namespace virl
