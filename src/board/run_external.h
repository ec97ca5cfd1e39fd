// Running other programs while the caller stays on the line: through the command processor
// with an argument line (doors, the sysop's shells, the archive viewer), or a program run
// directly with its argument line split at blanks (the transfer driver).
#pragma once

#include <string_view>

#include "board/board.h"

namespace virl {

// Runs the command processor with `arguments` ("/C DOOR3.BAT REMOTE "); with `set_up_line`
// the serial line is programmed again afterwards. The DOS error code: 0 when the program
// started, 2 not found, 5 access denied, 8 out of memory.
int RunExternal(Board& board, std::string_view arguments, bool set_up_line);

// Runs `program` (a DOS file name) directly, with `arguments` split at blanks, for the call in
// progress; the line is left as it is. The DOS error code; `exit_status` gets the program's
// status as DOS reports it (0: a normal end with exit code 0).
int RunProgramDirectly(Board& board, std::string_view program, std::string_view arguments,
                       int& exit_status);

}  // namespace virl
