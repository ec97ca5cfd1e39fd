// Everything the board keeps for the whole run: the machine it runs on, its settings and the
// state of the line. Every routine of the board works on one Board.
#pragma once

#include "board/board_config.h"
#include "call/line_state.h"
#include "platform/machine.h"

namespace virl {

struct Board {
  explicit Board(Machine& machine) : machine(machine) {}

  Machine& machine;
  BoardConfig config;
  LineState line;
};

}  // namespace virl
