// The sysop's maintenance menu, reached with # from the main menu or by a maintenance logon:
// one table of one-key commands under the SYSOP1 screen.
#pragma once

#include <span>

#include "board/board.h"

namespace virl {

struct SysopMenuCommand {
  char key;
  void (*run)(Board& board);
};

// Every command of the menu; Enter, which leaves it, is not one of them.
std::span<const SysopMenuCommand> SysopMenuCommands();

// Shows SYSOP1 and carries out the key answered, until Enter or the caller is gone.
void SysopMenu(Board& board);

}  // namespace virl
