// The scans: the index walked in position order, each message that passes the filters and
// that the caller may see read in full, until the end or a "Q" at the read prompt.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/board.h"

namespace virl {

// From `start` (0 is 1); a filter of 0 lets everything through. "Sorry, no new mail" when
// nothing was shown.
void ScanMessages(Board& board, int start, std::int16_t from_user, std::int16_t to_user,
                  std::uint8_t section);
// ScanMessages of the messages whose subject is `key`; " No replies - end of file" when
// there are none. A "Q" ends this scan only.
void ScanReplies(Board& board, int start, std::int16_t from_user, std::int16_t to_user,
                 std::uint8_t section, std::string_view key);
// " Begin with which message? ": the position to start at, or 0 for none chosen.
int AskStartMessage(Board& board);
// The headers alone, five to a screen, from a number asked for.
void ReviewHeaders(Board& board);
// A sender's (an addressee's) messages, from a start asked for; logged.
void ScanFromSender(Board& board);
void ScanToAddressee(Board& board);
// One section's messages, the section chosen from the list; logged.
void ScanSection(Board& board);

}  // namespace virl
