// MESSAGES.BBS: the index loaded once at start-up and written back whole. Writes go through
// an atomic rewrite, so a crash leaves the old index or the new one, never a mix.
#pragma once

#include <string>

#include "board/board.h"

namespace virl {

// message_path + "MESSAGES.BBS".
std::string MessageIndexName(const Board& board);

// Reads up to 1000 headers; a missing file is an empty base whose next message is number 1.
// next_number is one more than the last entry's number. A renumbering cut short by a crash
// is finished first. Clears `changed`.
void LoadMessageIndex(Board& board);
// Writes entries 1 .. count (and any records past the first 1000 that were never loaded);
// clears `changed`.
void SaveMessageIndex(Board& board);
// The same write with `changed` and `unsaved` left as they are: a stored message goes to
// the disk with its entry at once, and what the menu saves on the way out still follows.
void WriteMessageIndex(Board& board);
// Writes only the entries not marked deleted; the index in memory is left alone.
void SaveLiveEntries(Board& board);

// The bytes of `headers` in file order.
std::string EncodeMessageIndex(const std::vector<MessageHeader>& headers);

}  // namespace virl
