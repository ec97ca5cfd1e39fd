/*
 * Reads the characters of an upload for the message editor from the line or the local keyboard,
 * keeping only those the editor accepts. It echoes raw text to both the remote and the local
 * screen. GetUploadChar waits until an accepted character or the backspace arrives, and hangs up
 * after a long silence.
 */
#include "line/modem.h"
#include "line/serial_port.h"
#include "messages/message_editor.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kDel = 127;
// Quiet waits of about two seconds each: a little over six minutes without a character.
constexpr int kQuietWaitLimit = 180;

bool Accepted(std::uint8_t c) {
  // Bytes 1 to 127 pass except 3, 10 and 123 to 126; 0 is refused too.
  return c >= 1 && c <= 127 && c != 3 && c != 10 && (c < 123 || c > 126);
}

void EchoChar(Board& board, std::uint8_t c) {
  SendRemoteOnly(board, c);
  LocalDisplayChar(board, c);
}

}  // namespace

std::uint8_t GetUploadChar(Board& board, bool echo) {
  const std::uint8_t backspace = board.caller.backspace_char;
  BiosKeyboard& keyboard = board.machine.keyboard();
  int quiet = 0;
  std::uint8_t c = 0;
  do {
    c = 0;
    if (WaitForInput(board)) {
      ReadRemoteChar(board, c);
    } else {
      ++quiet;
    }
    // A local key replaces a remote character read in the same pass.
    if (keyboard.KeyWaiting()) {
      c = keyboard.ReadByte();
      if (c == 0) keyboard.ReadByte();  // an extended key's scan code is no character
    }
    if (quiet > kQuietWaitLimit) HangUp(board);
    // Once the caller is gone, including by the hang-up just above, Enter is returned at once.
    if (!CallerPresent(board)) return kEnter;
    // The caller's backspace byte is kept whole even with its high bit set. Other bytes lose bit
    // 7, so 0xC1 becomes 'A'.
    if (c != backspace) c &= 0x7F;
  } while (!Accepted(c) && c != backspace);

  if (c == kDel) c = backspace;
  if (echo) {
    EchoChar(board, c);
    // Space and backspace after the echoed backspace rub out the character on screen.
    if (c == backspace) {
      EchoChar(board, ' ');
      EchoChar(board, backspace);
    }
  }
  return c;
}

void EchoRaw(Board& board, std::string_view text) {
  for (const char c : text.substr(0, 255))
    EchoChar(board, static_cast<std::uint8_t>(c));
}

void EchoRawLine(Board& board, std::string_view text) {
  EchoRaw(board, text);
  EchoChar(board, board.caller.linefeed_char);
  EchoChar(board, '\r');
}

}  // namespace virl
