// Thinning out the user file: users below a level or long absent are made inactive, and with
// them every message they sent or received is marked deleted; inactive users can be brought
// back later. Sysops (level 9) are never touched.
#pragma once

#include "board/board.h"

namespace virl {

// The record in the shared buffer: "<name> - Inactivated", no longer active, and every message
// from or to its record number marked deleted.
void InactivateUser(Board& board);
// The level pass: "Delete By Access Level (Y/N) ? ", the minimum level to remain, the pass.
void PurgeByLevel(Board& board);
// The level pass, then the pass by days since the last call.
void PurgeUsers(Board& board);
// Every inactive record above level 0 becomes active again; messages stay deleted.
void RestoreUsers(Board& board);

}  // namespace virl
