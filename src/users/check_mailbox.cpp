#include "users/check_mailbox.h"

#include <cstdint>

#include "messages/message_index_file.h"
#include "messages/scan_messages.h"
#include "terminal/caller_output.h"

namespace virl {

void CheckMailbox(Board& board) {
  CallerState& caller = board.caller;
  if (CallerPresent(board) && caller.record_number > 0) {
    CallerColor(board, 'P');
    board.messages.presets.subject_preset = false;
    SendBlankLines(board, 2);
    SendText(board, "Checking Your Mailbox - ");
    // Reading mail moves the reading position; the caller's own position must survive the
    // mailbox scan so the message menu offers what he has not read.
    const std::uint16_t kept_last_read = caller.last_message_read;
    board.messages.scan.mailbox_mode = true;
    ScanMessages(board, 1, 0, caller.record_number, 0);
    board.messages.scan.mailbox_mode = false;
    // Reading marks messages received; those marks, and any other change not yet on disk, are
    // saved now. With nothing to save the index file is left as it is.
    const MessageIndex& index = board.messages.index;
    if (index.changed || index.unsaved) SaveMessageIndex(board);
    caller.last_message_read = kept_last_read;
  }
  SendBlankLines(board, 1);
}

}  // namespace virl
