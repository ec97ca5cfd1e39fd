#include "users/check_mailbox.h"

#include <chrono>
#include <cstdint>

#include "terminal/caller_output.h"

namespace virl {

void CheckMailbox(Board& board) {
  CallerState& caller = board.caller;
  if (CallerPresent(board) && caller.record_number > 0) {
    CallerColor(board, 'P');
    SendBlankLines(board, 2);
    SendText(board, "Checking Your Mailbox - ");
    // Reading mail moves the reading position; the caller's own position must survive the
    // mailbox scan so the message menu offers what he has not read.
    const std::uint16_t kept_last_read = caller.last_message_read;
    // There is no message base yet, so the scan always comes back empty. The scan over the
    // whole base for unreceived messages to caller.record_number (mailbox mode on while it
    // runs, the index saved after it, the subject preset cleared before it) replaces these
    // two lines once the base exists.
    SendLine(board, "Sorry, no new mail");
    board.machine.Pause(std::chrono::milliseconds(1000));
    caller.last_message_read = kept_last_read;
  }
  SendBlankLines(board, 1);
}

}  // namespace virl
