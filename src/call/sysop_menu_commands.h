// The routines behind the maintenance menu's keys, one file each (the three log displays share
// one file).
#pragma once

#include "board/board.h"

namespace virl {

void SysopBoardEvents(Board& board);   // B: the event lines, then the offer to delete them
void SysopComments(Board& board);      // S: the comment lines, likewise
void SysopCallLines(Board& board);     // L: the call lines, likewise
void SysopEditUser(Board& board);      // C
void SysopDosShell(Board& board);      // D
void SysopFiles(Board& board);         // F: straight to file maintenance
void SysopPurgeUsers(Board& board);    // K
void SysopMessages(Board& board);      // M
void SysopPackMessages(Board& board);  // P
void SysopRestoreUsers(Board& board);  // R
void SysopPrinterEcho(Board& board);   // T
void SysopListUsers(Board& board);     // U

}  // namespace virl
