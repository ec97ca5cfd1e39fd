// The main menu: one table of one-key commands, the two ways of showing it and the dispatch
// of the key answered.
#pragma once

#include <cstdint>
#include <span>

#include "board/board.h"

namespace virl {

struct MainMenuCommand {
  char key;
  void (*run)(Board& board);
};

// Every command of the main menu, the hidden sysop key included.
std::span<const MainMenuCommand> MainMenuCommands();

// Shows the menu the caller's expert setting calls for, with his remaining time, and returns
// the key answered, upper-cased.
char AskMainMenu(Board& board);
// The two-line menu of expert callers.
char AskExpertMenu(Board& board);
// The MAINMENU screen of everyone else, also shown to experts by H.
char AskFullMenu(Board& board);

// Carries out the command of `key`; a key that is no command, or a caller who is gone, does
// nothing.
void RunMainMenuCommand(Board& board, char key);

}  // namespace virl
