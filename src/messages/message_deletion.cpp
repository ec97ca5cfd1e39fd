/*
 * Marks messages deleted or undeleted in the loaded index, and renames thread keys by rewriting
 * matching subjects. Marking or renaming sets index.changed; the header comments say packing later
 * removes what is marked. Thread operations match on the subject field that holds the thread key.
 */
#include "messages/message_deletion.h"

#include <chrono>
#include <string>

#include "messages/message_names.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

using std::chrono::milliseconds;

}  // namespace

void MarkDeleted(Board& board, int position) {
  if (position < 1) return;
  MessageIndex& index = board.messages.index;
  index.at(position).deleted = 1;
  SendLine(board, "Msg #" + std::to_string(index.at(position).number) + " Deleted");
  index.changed = true;
  board.machine.Pause(milliseconds(1000));
}

void MarkUndeleted(Board& board, int position) {
  if (position < 1) return;
  MessageIndex& index = board.messages.index;
  index.at(position).deleted = 0;
  index.changed = true;
  SendLine(board, "Msg #" + std::to_string(index.at(position).number) + " Undeleted");
  board.machine.Pause(milliseconds(100));
}

void DeleteThread(Board& board, std::string_view key) {
  MessageIndex& index = board.messages.index;
  for (int i = 1; i <= index.count; ++i) {
    if (index.at(i).subject != key) continue;
    // A message with replies also marks every message whose subject is its own thread key, made
    // from its number. This reaches only one level down, and a message may be marked, and
    // announced, more than once.
    if (index.at(i).reply > 0) {
      const CountedString<9> own_key = ThreadKey(index.at(i).number);
      for (int j = 1; j <= index.count; ++j) {
        if (index.at(j).subject == own_key.view()) MarkDeleted(board, j);
      }
    }
    MarkDeleted(board, i);
  }
  board.machine.Pause(milliseconds(1000));
}

void RestoreThread(Board& board, std::string_view key) {
  MessageIndex& index = board.messages.index;
  for (int i = 1; i <= index.count; ++i) {
    // Restoring follows only the given key, not replies keyed by message numbers.
    if (index.at(i).subject == key) MarkUndeleted(board, i);
  }
  board.machine.Pause(milliseconds(1500));
}

void RenameThread(Board& board, std::string_view old_key, std::string_view new_key) {
  MessageIndex& index = board.messages.index;
  for (int i = 1; i <= index.count; ++i) {
    if (index.at(i).subject == old_key) index.at(i).subject = new_key;
  }
  index.changed = true;
}

}  // namespace virl
