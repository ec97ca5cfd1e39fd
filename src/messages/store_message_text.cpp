#include "messages/store_message_text.h"

#include <string>
#include <vector>

#include "messages/message_index_file.h"
#include "messages/message_names.h"
#include "terminal/caller_output.h"

namespace virl {

void StoreMessageText(Board& board, const MessageText& text) {
  MessageIndex& index = board.messages.index;
  index.changed = true;
  if (!CallerPresent(board)) return;

  std::vector<std::string> lines;
  for (int n = 1; n <= text.line_count; ++n) {
    const std::string_view line = text.line(n);
    lines.emplace_back(line.starts_with('.') ? std::string_view(" ") : line);
  }
  CheckDos(board.machine.dos().RewriteTextFileAtomically(
      MessageTextName(board, index.next_number), lines));
  ++index.next_number;
  ++index.count;
  index.last_stored_position = index.count;
  // Stored means on the disk: an index held until the menu is left would lose the message
  // to a crash in between.
  WriteMessageIndex(board);
}

}  // namespace virl
