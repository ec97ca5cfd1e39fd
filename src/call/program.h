// The program: its command line, the machine it runs on, and the board's start-up.
#pragma once

#include <span>
#include <string_view>

#include "board/board.h"

namespace virl {

// The whole program: answers --help and --version, otherwise sets up the machine in the
// current directory and starts the board. Returns the exit status when it returns at all.
int RunProgram(std::span<const std::string_view> arguments);

}  // namespace virl
