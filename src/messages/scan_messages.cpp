/*
 * Walks the index from a start position and reads each message that passes the filters and
 * VisibleInScan. ScanMessages and ScanReplies differ only in the subject key and the line shown
 * when nothing matched. ReadMessage leaves its answer in read.last_answer, and the scan stops on
 * Q.
 */
#include "messages/scan_messages.h"

#include <chrono>
#include <optional>

#include "messages/message_rights.h"
#include "messages/read_message.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

void Scan(Board& board, int start, std::int16_t from_user, std::int16_t to_user,
          std::uint8_t section, std::optional<std::string_view> key, std::string_view none) {
  const MessageIndex& index = board.messages.index;
  ReadState& read = board.messages.read;
  bool shown = false;
  // A start of 0 begins at position 1, and the loop ends as soon as the caller leaves.
  for (int i = start == 0 ? 1 : start; CallerPresent(board); ++i) {
    // A Q answered at the read prompt stops the whole scan.
    if (i > index.count || read.last_answer == 'Q' || index.count == 0) break;
    const MessageHeader& h = index.at(i);
    if (from_user != 0 && h.from_user != from_user) continue;
    if (to_user != 0 && h.to_user != to_user) continue;
    if (section != 0 && h.section != section) continue;
    // The subject must equal the key exactly.
    if (key && h.subject != *key) continue;
    if (!VisibleInScan(board, i)) continue;
    shown = true;
    ReadMessage(board, i);
  }
  // The "none" line is sent only to a caller still present who was shown nothing.
  if (CallerPresent(board) && !shown) SendLine(board, none);
  // The answer is reset so the next scan does not stop at once on an old Q.
  read.last_answer = ' ';
  board.machine.Pause(std::chrono::milliseconds(1000));
}

}  // namespace

void ScanMessages(Board& board, int start, std::int16_t from_user, std::int16_t to_user,
                  std::uint8_t section) {
  Scan(board, start, from_user, to_user, section, std::nullopt, "Sorry, no new mail");
}

void ScanReplies(Board& board, int start, std::int16_t from_user, std::int16_t to_user,
                 std::uint8_t section, std::string_view key) {
  Scan(board, start, from_user, to_user, section, key, " No replies - end of file");
}

}  // namespace virl
