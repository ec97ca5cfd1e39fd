// The board's outermost control: start-up in its fixed order, then the endless cycle of
// waiting for a call, running it, saving what it changed and recycling the line.
#pragma once

#include "board/board.h"

namespace virl {

// Start-up up to the first wait for a call: per-cycle reset, settings, caller defaults, the
// serial line. Stops the program when the settings or the serial port are missing.
void StartUp(Board& board);
// Caller defaults, fresh rings and the port opened at the speed for talking to the modem;
// stops the program with exit status 1 when no UART answers.
void OpenLine(Board& board);
// One turn of the cycle after a wait for a call: runs the call if a caller is there, saves
// it, closes the port, resets everything per call and reopens the port.
void ServeCall(Board& board);
// After a call in which the caller logged on: what the call changed is kept.
void EndOfCallSave(Board& board);
// Start-up, then the cycle for ever; only the sysop's F10 or a start-up failure ends it.
[[noreturn]] void RunBoard(Board& board);

}  // namespace virl
