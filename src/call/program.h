// The program: its command line, the machine it runs on, and the board's start-up.
#pragma once

#include <span>
#include <string_view>

#include "board/board.h"

namespace virl {

inline constexpr std::string_view kNotYetRunningMessage =
    "Start-up complete. The serial line is not built yet: the board stops here.";

// Start-up in its order: the settings, then (as they are built) the line and the wait for
// a call. Ends the program.
[[noreturn]] void StartBoard(Board& board);

// The whole program: answers --help and --version, otherwise sets up the machine in the
// current directory and starts the board. Returns the exit status when it returns at all.
int RunProgram(std::span<const std::string_view> arguments);

}  // namespace virl
