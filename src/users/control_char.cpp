/*
 * Turns one byte of a clear-screen code into printable text for field 7 of the user editor.
 */
#include "users/control_char.h"

#include <string>

#include "terminal/caller_output.h"

namespace virl {
namespace {

constexpr std::uint8_t kHighBit = 0x80;
constexpr std::uint8_t kDel = 127;

}  // namespace

CountedString<14> ControlCharText(std::uint8_t byte) {
  const auto b = static_cast<std::uint8_t>(byte & ~kHighBit);
  if (b == kDel) return "<DEL>";
  // Byte 27 gives "^[" since 27 + 64 is 91, '['; byte 155 gives the same text once bit 7 is
  // cleared.
  if (b < ' ') return CountedString<14>(std::string{'^', static_cast<char>(b + '@')});
  return CountedString<14>(std::string(1, static_cast<char>(b)));
}

void ShowControlChar(Board& board, std::uint8_t byte) {
  SendText(board, ControlCharText(byte));
  if ((byte & kHighBit) != 0) SendText(board, "(WITH 8TH BIT SET)");
}

}  // namespace virl
