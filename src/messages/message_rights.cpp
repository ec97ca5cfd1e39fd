/*
 * Holds the access rules over the in-memory index, which is addressed by positions 1 through
 * count. Ownership decides both what a scan shows and whether the read prompt's delete and move
 * commands act.
 */
#include "messages/message_rights.h"

namespace virl {

bool CallerOwnsMessage(const Board& board, int position) {
  if (board.caller.access_level == kSysopLevel) return true;
  const MessageHeader& h = board.messages.index.at(position);
  // A to_user of 0 marks a message to all. It is checked before the record numbers, so even the
  // sender of such a message does not own it.
  if (h.to_user == 0) return false;
  return board.caller.record_number == h.from_user || board.caller.record_number == h.to_user;
}

bool MailboxDone(const Board& board, int position) {
  const MessageHeader& h = board.messages.index.at(position);
  return h.deleted != 0 || h.received != 0;
}

int PositionOfNumber(const Board& board, std::int32_t number) {
  const MessageIndex& index = board.messages.index;
  if (index.count == 0) return 0;
  // The first position whose number is at least the one asked for wins, which gives the right
  // place only while numbers rise with position.
  for (int position = 1; position <= index.count; ++position) {
    if (index.at(position).number >= number) return position;
  }
  return index.count + 1;
}

bool VisibleInScan(const Board& board, int position) {
  const MessageHeader& h = board.messages.index.at(position);
  const CallerState& caller = board.caller;
  if (h.is_private != 0 && !CallerOwnsMessage(board, position)) return false;
  // Sections numbered at or above private_message_area form the private area.
  if (h.section >= board.config.private_message_area &&
      caller.access_level < board.config.private_message_level) {
    return false;
  }
  if (h.deleted != 0 && caller.access_level != kSysopLevel) return false;
  if (board.messages.scan.mailbox_mode && MailboxDone(board, position)) return false;
  return true;
}

int HighestSection(const Board& board) {
  if (board.caller.access_level >= board.config.private_message_level)
    return board.config.message_sections;
  // For example, a private_message_area of 10 limits a caller below the private level to sections
  // 1 through 9.
  return board.config.private_message_area - 1;
}

}  // namespace virl
