// Packing: the messages marked deleted go for good, and the rest may be numbered 1, 2, 3 ...
// again with their threads carried over. TEMP.FIL in the board directory lists the renamings.
#pragma once

#include "board/board.h"

namespace virl {

// Erases the deleted texts, rewrites the index without them and reloads it, then offers
// "Re-number Messages (Y/N)? ".
void PackMessages(Board& board);
// The text file of every message marked deleted; a missing one is named on the local screen.
void EraseDeletedTexts(Board& board);
// Gives every message its position as number, listing the renamings in TEMP.FIL; the text
// files get their new names when the renumbering is committed.
void RenumberMessages(Board& board);
// Every thread key naming an old number in TEMP.FIL names the new number instead.
void RenumberThreadKeys(Board& board);

}  // namespace virl
