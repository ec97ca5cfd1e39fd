// Everything the board keeps for the whole run: the machine it runs on, its settings, the
// state of the line and its driver, the caller on the line and the line editor. Every
// routine of the board works on one Board.
#pragma once

#include "board/board_config.h"
#include "call/line_state.h"
#include "line/serial_port_state.h"
#include "platform/machine.h"
#include "terminal/line_editor.h"
#include "users/caller_state.h"

namespace virl {

struct Board {
  explicit Board(Machine& machine) : machine(machine) {}
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  Machine& machine;
  BoardConfig config;
  LineState line;
  SerialPort serial;
  CallerState caller;
  LineEditor editor;
};

}  // namespace virl
