// The user editor: the caller's own data, or any user's record for the sysop.
#pragma once

#include <string_view>

#include "board/board.h"

namespace virl {

enum class EditMode {
  kOwn,    // the caller's own record: fields 1-10 change the caller and are saved at once
  kSysop,  // a record named at " User's Name: ": every field changes the stored record
};

// Shows the numbered fields (11-15 only to a level-9 caller), changes the chosen one and
// writes the record back after every choice, until Enter. `name` is the caller's own name in
// own mode; `from_registration` shows INFO above the fields and skips the screen clears.
void EditUser(Board& board, std::string_view name, EditMode mode, bool from_registration);

}  // namespace virl
