// The time a remote caller has to log on: from the answer until his password is accepted or
// his registration is done. Without it one key a minute at the name prompt would hold the
// only line for ever, since the inactivity limit never fires and the call's minutes only
// count from the end of the logon. The sysop's calls at the console have no such limit.
#pragma once

#include <string_view>

#include "board/board.h"
#include "platform/environment.h"

namespace virl {

inline constexpr std::string_view kLogonLimitNotice =
    "Sorry, your time to log on is up.  Please call again.";

// VIRL_LOGON_LIMIT: whole seconds, 0 for no limit; unset or unusable keeps 300.
std::chrono::seconds ReadLogonLimit(const EnvironmentLookup& environment);

// The clock starts for a remote call (a local one gets none).
void StartLogonLimit(Board& board);
// The caller is known: the limit no longer applies to this call.
void EndLogonLimit(Board& board);
// When the logon time is up, tells the caller so in one line, hangs up and returns true.
bool LogonTimeUp(Board& board);

}  // namespace virl
