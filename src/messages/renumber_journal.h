// Renumbering renames text files one by one; a crash in the middle would leave an index whose
// numbers name the wrong texts. So before the first rename the renumbered index is written
// beside the old one as MESSAGES.NEW (the journal); the renames follow, then the new index
// replaces the old and the journal goes. Old and new index side by side say exactly which
// file must get which name, so a start-up that finds the journal finishes the job.
#pragma once

#include <string>

#include "board/board.h"

namespace virl {

// message_path + "MESSAGES.NEW".
std::string RenumberJournalName(const Board& board);

// Starts a renumbering: the journal holds the index as it is in memory now (numbers and
// thread keys already changed), while MESSAGES.BBS still holds the old numbers.
void WriteRenumberJournal(Board& board);
// Renames every text file whose number the journal changes, then puts the journal in place
// of MESSAGES.BBS. Nothing happens without a journal. A file that cannot get its new name
// stops the board, unless `recovering` from a crash, when renames already done (the old name
// gone or the new one there) are passed over; so it is safe to repeat at any point.
void FinishRenumbering(Board& board, bool recovering);

}  // namespace virl
