// Everything said to the caller goes through here, and every character goes twice: down the
// line (unless the call is local) and onto the sysop's screen. A key typed while text is
// being sent is taken away, the local type-ahead is dropped at every line, and lines can be
// copied to the printer.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/board.h"

namespace virl {

// The first 80 characters of `text`, without a line end.
void SendText(Board& board, std::string_view text);
// The first 80 characters of `text`, CR and the caller's line-feed byte; printer copy.
void SendLine(Board& board, std::string_view text);
// `count` lines holding one blank each.
void SendBlankLines(Board& board, int count);
// Clears the local screen, redraws the status window when asked, sends the clear code.
void ClearCallerScreen(Board& board, bool with_window);
// One of R G Y B P C W; any other letter sends nothing.
void SetColor(Board& board, char letter);
// SetColor for callers whose screen shows colour (ANSI graphics or colour ASCII); nothing
// for a mono screen. What every routine that wants a colour calls.
void CallerColor(Board& board, char letter);
void SendRemoteOnly(Board& board, std::uint8_t ch);
void LocalDisplayChar(Board& board, std::uint8_t ch);
void FlushKeyboard(Board& board);
// Carrier, or a local call.
bool CallerPresent(Board& board);

}  // namespace virl
