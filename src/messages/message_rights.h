// Who may see and manage a message, and where a number sits in the index.
#pragma once

#include <cstdint>

#include "board/board.h"

namespace virl {

// The sysop always; otherwise the sender or the addressee of a message to one user (a
// message to ALL belongs to nobody but the sysop).
bool CallerOwnsMessage(const Board& board, int position);
// Deleted or already received: the mail check passes it over.
bool MailboxDone(const Board& board, int position);
// The first position whose number is at least `number`; count + 1 past the last; 0 for an
// empty index.
int PositionOfNumber(const Board& board, std::int32_t number);
// Whether a scan may show the caller this entry: private only to its owners, private
// sections only from their level, deleted only to the sysop, and in the mail check nothing
// already done.
bool VisibleInScan(const Board& board, int position);
// The highest section the caller may choose: every section from the private level, else the
// public ones.
int HighestSection(const Board& board);

}  // namespace virl
