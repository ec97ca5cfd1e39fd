// Password guessing held back: a name with too many failed remote calls in a while is refused
// for a time, with one line to the caller and one to the log. The sysop's own calls at the
// console are never counted nor refused, so nobody on the line can lock him out.
#pragma once

#include "board/board.h"
#include "platform/environment.h"
#include "users/logon_lockout_state.h"

namespace virl {

// The settings from VIRL_LOCKOUT_FAILURES, VIRL_LOCKOUT_WINDOW and VIRL_LOCKOUT_MINUTES (whole
// numbers; a missing or unusable value keeps the default: 3 calls, 60 minutes, 15 minutes).
LockoutSettings ReadLockoutSettings(const EnvironmentLookup& environment);

// Counts a failed call for the caller's name unless it was `local_call`; the last one allowed
// starts the lock.
void NoteFailedLogon(Board& board, bool local_call);

// True when the caller's name is locked: he has been told so, the log has its line and the
// line is hung up.
bool RefuseLockedName(Board& board);

}  // namespace virl
