/*
 * Holds the main menu's key table and shows one of two menus: the two-line expert menu or the
 * MAINMENU screen, each with the caller's remaining time. AskMainMenu picks the menu from the
 * caller's expert flag. RunMainMenuCommand searches the table for the answered key and does
 * nothing when the key is not found.
 */
#include "call/main_menu.h"

#include <algorithm>
#include <array>

#include "call/main_menu_commands.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/clock.h"
#include "terminal/display_file.h"

namespace virl {
namespace {

// Keys are matched exactly as AskKey returns them; the expert menu lines do not list '#', which
// still reaches the sysop command.
constexpr std::array kCommands = {
    MainMenuCommand{'B', MenuBulletins}, MainMenuCommand{'C', MenuChangeData},
    MainMenuCommand{'D', MenuDoors},     MainMenuCommand{'F', MenuFiles},
    MainMenuCommand{'H', MenuHelp},      MainMenuCommand{'L', MenuLog},
    MainMenuCommand{'M', MenuMessages},  MainMenuCommand{'P', MenuPage},
    MainMenuCommand{'S', MenuSignOff},   MainMenuCommand{'U', MenuUsers},
    MainMenuCommand{'W', MenuWelcome},   MainMenuCommand{'#', MenuSysop},
};

// The sysop's time is never counted down here.
void ShowTimeRemaining(Board& board) {
  if (board.caller.access_level != kSysopLevel) TimeRemaining(board);
}

}  // namespace

std::span<const MainMenuCommand> MainMenuCommands() {
  return kCommands;
}

char AskMainMenu(Board& board) {
  return board.caller.expert ? AskExpertMenu(board) : AskFullMenu(board);
}

char AskExpertMenu(Board& board) {
  // Passes the sysop-window toggle, so the screen clear follows the console setting.
  ClearCallerScreen(board, board.line.sysop_window);
  CallerColor(board, 'C');
  SendBlankLines(board, 5);
  SendLine(board, "(B)ulletins (C)hange Data (D)oor (F)iles (H)elp (L)og");
  SendLine(board, "(M)essages (P)age Sysop  (S)ign Off (U)sers (W)elcome");
  SendBlankLines(board, 1);
  CallerColor(board, 'Y');
  ShowTimeRemaining(board);
  SendBlankLines(board, 1);
  CallerColor(board, 'W');
  return AskKey(board, "Select Option: ");
}

char AskFullMenu(Board& board) {
  CallerColor(board, 'C');
  ShowDisplayFile(board, "MAINMENU", 'C', false);
  CallerColor(board, 'Y');
  // The single space indents the time line to match the leading space of the prompt below it.
  SendText(board, " ");
  ShowTimeRemaining(board);
  CallerColor(board, 'W');
  return AskKey(board, " Select Option: ");
}

void RunMainMenuCommand(Board& board, char key) {
  // A caller who has left since the menu was shown runs nothing, so no command starts on a dead
  // line.
  if (!CallerPresent(board)) return;
  // The projection compares each entry's key with `key`; end() means the key has no command.
  const auto command = std::ranges::find(kCommands, key, &MainMenuCommand::key);
  if (command != kCommands.end()) command->run(board);
}

}  // namespace virl
