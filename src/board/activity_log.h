// BOARDREC.BBS in the user directory: one line per event and per finished call, appended as
// things happen, and the callers' comments. The first character of a line tells its kind:
// '_' an event, '*' a finished call, '.' a comment line.
#pragma once

#include <string>
#include <string_view>

#include "board/board.h"

namespace virl {

// The kinds of line; the numbers are those the rest of the board passes.
enum class LogEvent {
  kUploaded = 1,
  kLogoff = 2,
  kDownloaded = 3,
  kViewed = 5,
  kRestrictedArea = 6,
  kPagedSysop = 10,
  kComment = 11,
  kLookedFor = 13,
  kListRead = 19,
  // A known name whose password was never given: refused, or the caller left at the prompt.
  kLogonFailed = 20,
  // A name refused at logon while it is locked out after failed logons.
  kLogonLocked = 21,
};

// The log's DOS file name: the user directory followed by BOARDREC.BBS.
std::string ActivityLogName(const Board& board);

// Appends the line of `kind` (creating the log when missing, readable by its owner only: it
// holds what callers wrote for the sysop); `text` is cut to 25
// characters, the line to 80. kLogoff writes the call line and fills the caller's name with
// dots to 26 characters, which it keeps for the rest of the call cycle.
void WriteLogEntry(Board& board, std::string_view text, LogEvent kind);

}  // namespace virl
