// The password check of a known user.
#pragma once

#include "board/board.h"

namespace virl {

// Loads the found record (board.users.buffer) into the caller, shows the last visit and
// asks for the password: four tries, the fifth pass hangs up. Sets `logged_on` only for the
// right password; a refused or abandoned one hangs up and logs one "logon failed for" line.
void CheckPassword(Board& board);

}  // namespace virl
