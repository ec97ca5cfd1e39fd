// The commands of the read prompt, one file each. Each returns whether the message is shown
// again (true) or the prompt ends (false).
#pragma once

#include "board/board.h"

namespace virl {

bool ReadChangeLevel(Board& board, int position);    // C, sysop only
bool ReadDelete(Board& board, int position);         // D, the message's owners
bool ReadUndelete(Board& board, int position);       // U, sysop only
bool ReadPublicPrivate(Board& board, int position);  // P, sysop only
bool ReadSeeReplies(Board& board, int position);     // S
bool ReadReply(Board& board, int position);          // R
bool ReadMove(Board& board, int position);           // M, the message's owners

}  // namespace virl
