// The password check of a known user.
#pragma once

#include "board/board.h"

namespace virl {

// Loads the found record (board.users.buffer) into the caller, shows the last visit and
// asks for the password: four tries, the fifth pass hangs up. Sets `logged_on` in every case
// where the caller was still present at the start, also after a refused password.
void CheckPassword(Board& board);

}  // namespace virl
