// The routines behind the main menu's keys, one file each. Each is called only while the
// caller is on the line.
#pragma once

#include "board/board.h"

namespace virl {

void MenuBulletins(Board& board);   // B
void MenuChangeData(Board& board);  // C
void MenuDoors(Board& board);       // D
void MenuFiles(Board& board);       // F
void MenuHelp(Board& board);        // H
void MenuLog(Board& board);         // L
void MenuMessages(Board& board);    // M
void MenuPage(Board& board);        // P
void MenuSignOff(Board& board);     // S
void MenuUsers(Board& board);       // U
void MenuWelcome(Board& board);     // W
void MenuSysop(Board& board);       // #, shown in no menu

}  // namespace virl
