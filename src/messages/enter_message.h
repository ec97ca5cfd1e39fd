// A new message from start to finish: addressing, the header it will have, the text typed or
// uploaded, and the line editor until it is stored or dropped.
#pragma once

#include "board/board.h"

namespace virl {

// `upload` adds the warning about uploads of more than 40 lines; nothing else differs. A
// reply takes its addressee, subject and first section from board.messages.presets.
void EnterMessage(Board& board, bool upload);

}  // namespace virl
