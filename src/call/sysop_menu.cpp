/*
 * Holds the maintenance menu's key table. It loops: show SYSOP1, then run the answered key's
 * command, until Enter is pressed or the caller is gone. An unknown key just redraws the screen.
 */
#include "call/sysop_menu.h"

#include <algorithm>
#include <array>

#include "call/sysop_menu_commands.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"

namespace virl {
namespace {

// Enter arrives from AskKey as a carriage return, and only that key leaves the menu.
constexpr char kEnter = '\r';

constexpr std::array kCommands = {
    SysopMenuCommand{'B', SysopBoardEvents}, SysopMenuCommand{'S', SysopComments},
    SysopMenuCommand{'L', SysopCallLines},   SysopMenuCommand{'C', SysopEditUser},
    SysopMenuCommand{'D', SysopDosShell},    SysopMenuCommand{'F', SysopFiles},
    SysopMenuCommand{'K', SysopPurgeUsers},  SysopMenuCommand{'M', SysopMessages},
    SysopMenuCommand{'P', SysopPackMessages}, SysopMenuCommand{'R', SysopRestoreUsers},
    SysopMenuCommand{'T', SysopPrinterEcho}, SysopMenuCommand{'U', SysopListUsers},
};

}  // namespace

std::span<const SysopMenuCommand> SysopMenuCommands() {
  return kCommands;
}

void SysopMenu(Board& board) {
  // Checked before each redraw, so a command that drops the caller ends the loop.
  while (CallerPresent(board)) {
    ShowDisplayFile(board, "SYSOP1", 'C', false);
    CallerColor(board, 'W');
    const char key = AskKey(board, " Select Option or Press (ENTER) To Exit: ");
    if (key == kEnter) return;
    const auto command = std::ranges::find(kCommands, key, &SysopMenuCommand::key);
    // After any command, or after a key with no command, SYSOP1 is shown again.
    if (command != kCommands.end()) command->run(board);
  }
}

}  // namespace virl
