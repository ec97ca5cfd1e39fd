#include "terminal/caller_output.h"

#include <string>

#include "line/serial_port.h"
#include "terminal/caller_input.h"
#include "terminal/status_window.h"

namespace virl {
namespace {

constexpr std::size_t kMaxText = 80;
constexpr std::uint8_t kCr = 13;

std::string_view FirstOf(std::string_view text) {
  return text.substr(0, kMaxText);
}

// The bright-on-black ANSI sequence of a colour letter; empty for an unknown letter.
std::string_view ColorSequence(char letter) {
  switch (letter) {
    case 'R':
      return "\x1b[0;1;31;40m";
    case 'G':
      return "\x1b[0;1;32;40m";
    case 'Y':
      return "\x1b[0;1;33;40m";
    case 'B':
      return "\x1b[0;1;34;40m";
    case 'P':
      return "\x1b[0;1;35;40m";
    case 'C':
      return "\x1b[0;1;36;40m";
    case 'W':
      return "\x1b[0;1;37;40m";
    default:
      return {};
  }
}

}  // namespace

void SendText(Board& board, std::string_view text) {
  text = FirstOf(text);
  // A key typed while output is going out is taken away, so that it cannot answer a prompt
  // the caller has not seen yet.
  if (InputWaiting(board)) {
    board.line.chat_line_start = false;
    GetKey(board, false);
  }
  if (!CallerPresent(board)) return;
  for (const char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (!board.line.local_mode) SendRemoteChar(board, ch);
    LocalDisplayChar(board, ch);
  }
}

void SendLine(Board& board, std::string_view text) {
  text = FirstOf(text);
  FlushKeyboard(board);
  // In a local call nobody reads the line, so a stray byte (a modem response) goes here.
  if (board.line.local_mode) {
    std::uint8_t stray = 0;
    ReadRemoteChar(board, stray);
  }
  SendText(board, text);
  const char line_end[] = {static_cast<char>(kCr), static_cast<char>(board.caller.linefeed_char)};
  SendText(board, std::string_view(line_end, sizeof line_end));
  if (board.line.printer_echo) board.machine.printer().PrintLine(text);
}

void SendBlankLines(Board& board, int count) {
  for (int i = 0; i < count; ++i)
    SendLine(board, " ");
}

void ClearCallerScreen(Board& board, bool with_window) {
  board.machine.console().ClearScreen();
  if (with_window) DrawStatusLine(board);
  for (const char c : board.caller.clear_screen_code.view())
    SendRemoteOnly(board, static_cast<std::uint8_t>(c));
  SendRemoteOnly(board, kCr);
}

void SetColor(Board& board, char letter) {
  for (const char c : ColorSequence(letter)) {
    const auto ch = static_cast<std::uint8_t>(c);
    SendRemoteOnly(board, ch);
    LocalDisplayChar(board, ch);
  }
}

void CallerColor(Board& board, char letter) {
  if (board.caller.screen_type > 1) SetColor(board, letter);
}

void SendRemoteOnly(Board& board, std::uint8_t ch) {
  if (!board.line.local_mode) SendRemoteChar(board, ch);
}

void LocalDisplayChar(Board& board, std::uint8_t ch) {
  board.machine.console().WriteChar(ch);
}

void FlushKeyboard(Board& board) {
  board.machine.keyboard().Flush();
}

bool CallerPresent(Board& board) {
  return board.line.local_mode || CarrierDetect(board);
}

}  // namespace virl
