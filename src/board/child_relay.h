// A child program run for the call in progress. In a remote call it runs on a pseudo
// terminal that is relayed to and from the line: what it writes goes down the line and onto
// the local screen, what the caller types (and the sysop, at the console) goes to it, and the
// sysop's function keys keep working. In a local call it gets the sysop's terminal, and the
// full-screen console comes back afterwards. When carrier falls or the caller's time runs
// out, the child is hung up (SIGHUP, SIGKILL five seconds later) and reaped.
#pragma once

#include "board/board.h"
#include "platform/dos_exec.h"

namespace virl {

struct ChildOutcome {
  int dos_error = 0;    // 0 started, 2 not found, 5 access denied, 8 out of memory
  int exit_status = 0;  // as DOS reports it, once it ran
};

// With `alt_n_cancels` (a transfer) the sysop's ALT-N hangs the child up and sends the
// caller's program the cancel sequence.
ChildOutcome RunChildForCall(Board& board, const ExecPlan& plan, bool alt_n_cancels = false);

}  // namespace virl
