/*
 * Reviews message headers from a chosen number, five to a screen, passing over private messages
 * the caller does not own.
 */
#include "messages/message_rights.h"
#include "messages/scan_messages.h"
#include "messages/show_message_header.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

constexpr int kHeadersPerScreen = 5;

}  // namespace

void ReviewHeaders(Board& board) {
  if (!CallerPresent(board)) return;
  CallerColor(board, 'W');
  const MessageIndex& index = board.messages.index;
  // The upper bound is the highest number handed out, and the default is the message after the
  // last one read.
  const std::int16_t from = ReadNumber(board, static_cast<std::int16_t>(index.next_number - 1),
                                       static_cast<std::int16_t>(board.caller.last_message_read + 1),
                                       " Start scan at which message number? ");
  // Zero or the list answer (-1) leaves without listing anything.
  if (from <= 0) return;
  ClearCallerScreen(board, board.line.sysop_window);
  int shown = 0;
  for (int i = 1; i <= index.count; ++i) {
    const MessageHeader& h = index.at(i);
    // Once the caller is gone, every remaining entry is skipped.
    if (h.number < from || (h.is_private != 0 && !CallerOwnsMessage(board, i)) ||
        !CallerPresent(board)) {
      continue;
    }
    // Clearing is turned off for these headers so they stack on one screen, then turned back on
    // for normal reading.
    board.messages.read.clear_before_header = false;
    ShowMessageHeader(board, i);
    board.messages.read.clear_before_header = true;
    ++shown;
    if (shown < kHeadersPerScreen) continue;
    const char answer = AskKey(board, "Continue (Y/N)? ");
    // Any key other than Y, Enter or N neither clears the screen nor resets the count, so the
    // question comes again after each further header.
    if (answer == 'Y' || answer == '\r') {
      ClearCallerScreen(board, board.line.sysop_window);
      shown = 0;
    } else if (answer == 'N') {
      return;
    }
  }
  AskKey(board, "Press Enter To Continue ");
}

}  // namespace virl
