// The modem dialogue: command strings with their pause and CR escapes, the wait for a call
// with the sysop's waiting screen, answering and learning the connect speed from the numeric
// result code, hanging up, and taking the line off-hook for a local call.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/board.h"

namespace virl {

// Resets and initialises the modem, shows the waiting screen and returns when a call is
// connected, the sysop started a local call, or an answer gave no result code.
void WaitForCall(Board& board);
void ShowWaitingScreen(Board& board);
// Sends a command string: '~' pauses 500 ms, '{' sends CR, 50 ms after every character,
// then the modem delay and a CR.
void SendModemString(Board& board, std::string_view command);
// The line runs at `speed` from now on.
void SetSpeed(Board& board, std::uint16_t speed);
// A local call: the modem goes off-hook when a string for it is set.
void StartLocal(Board& board);
// Ends the call, remote or local.
void HangUp(Board& board);

}  // namespace virl
