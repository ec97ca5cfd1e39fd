/*
 * Builds the sysop's line input on single keys taken from the machine's BIOS keyboard, echoing to
 * the DOS console by hand.
 */
#include "terminal/local_keyboard.h"

#include <string>

#include "platform/waiter.h"

namespace virl {
namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kDel = 127;
constexpr std::size_t kMaxLine = 79;

}  // namespace

std::uint8_t ReadLocalKey(Board& board) {
  BiosKeyboard& keyboard = board.machine.keyboard();
  board.machine.waiter().WaitUntil(Waiter::kForever, [&keyboard] { return keyboard.KeyWaiting(); });
  return keyboard.ReadByte();
}

CountedString<80> ReadLocalLine(Board& board) {
  DosConsole& console = board.machine.console();
  std::string line;
  for (;;) {
    const std::uint8_t key = ReadLocalKey(board);
    if (key == 0) {
      ReadLocalKey(board);  // the scan code of an extended key: not part of a line
    } else if (key == kCr) {
      // Enter echoes CR and LF to move the console cursor to a fresh line; neither byte goes into
      // the returned text.
      console.WriteChar(kCr);
      console.WriteChar(kLf);
      return CountedString<80>(line);
    } else if (key == kBackspace) {
      // A Backspace on an empty line is dropped with no echo, so the cursor never moves left of
      // where the line began.
      if (line.empty()) continue;
      line.pop_back();
      // Backspace, blank and backspace rub out the last echoed character on the console.
      console.WriteChar(kBackspace);
      console.WriteChar(' ');
      console.WriteChar(kBackspace);
    } else if (key >= ' ' && key != kDel && line.size() < kMaxLine) {
      line.push_back(static_cast<char>(key));
      console.WriteChar(key);
    }
  }
}

}  // namespace virl
