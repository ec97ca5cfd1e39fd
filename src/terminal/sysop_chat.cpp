/*
 * Runs the chat over GetKey, keeping the current line and the word being typed only to decide
 * where lines break. Chat itself sends only line ends, rub-outs and words moved to a new line.
 * BreakIn wraps Chat, forcing chat on and setting break_in for its length, and restores both
 * afterwards.
 */
#include "terminal/sysop_chat.h"

#include <string>

#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kCtrlQ = 17;
// A blank after this many characters ends the line.
constexpr std::size_t kBlankBreaksAfter = 72;
// Past this many characters the word being typed moves to a new line.
constexpr std::size_t kWordMovesAfter = 76;
constexpr std::size_t kCapacity = 80;

// The line end is CR followed by the caller's own linefeed character.
void SendNewLine(Board& board) {
  const char line_end[] = {static_cast<char>(kCr), static_cast<char>(board.caller.linefeed_char)};
  SendText(board, std::string_view(line_end, sizeof line_end));
}

// Keys past 80 characters are dropped so neither buffer grows without bound.
void Append(std::string& text, std::uint8_t key) {
  if (text.size() < kCapacity) text.push_back(static_cast<char>(key));
}

}  // namespace

void Chat(Board& board) {
  const std::uint8_t backspace = board.caller.backspace_char;
  std::string line;
  std::string word;
  std::uint8_t key = 0;
  while (CallerPresent(board) && key != kCtrlQ) {
    key = GetKey(board, true);
    board.line.chat_line_start = false;
    // The key is compared with the caller's configured backspace character. It takes one character
    // off both the line and the word, each only if it has one.
    if (key == backspace) {
      if (!line.empty()) line.pop_back();
      if (!word.empty()) word.pop_back();
    } else {
      // A blank ends the word being typed; the blank itself counts only in the line.
      if (key == ' ') {
        word.clear();
      } else {
        Append(word, key);
      }
      Append(line, key);
    }
    // On CR, only the caller's linefeed is sent here, and both buffers start over.
    if (key == kCr) {
      // The next line starts afresh, in the colour of whoever types first.
      board.line.chat_line_start = true;
      const char linefeed = static_cast<char>(board.caller.linefeed_char);
      SendText(board, std::string_view(&linefeed, 1));
      line.clear();
      word.clear();
    }
    // For example, a blank typed as the 73rd character (size 73, over 72) ends the line at once
    // and both buffers are cleared.
    if (line.size() > kBlankBreaksAfter && key == ' ') {
      SendNewLine(board);
      line.clear();
      word.clear();
    }
    // For example, the 77th character of "hello" typed with no blank: "hello" is rubbed out with
    // five backspace-blank-backspace triples, a line end is sent, and the word is sent again. The
    // line then restarts holding those 5 characters.
    if (line.size() > kWordMovesAfter) {
      const char bs = static_cast<char>(backspace);
      const char rub_out[] = {bs, ' ', bs};
      for (std::size_t i = 0; i < word.size(); ++i)
        SendText(board, std::string_view(rub_out, sizeof rub_out));
      SendNewLine(board);
      SendText(board, word);
      line = word;
      word.clear();
    }
  }
  // Cleared on every way out, so the flag never outlasts the chat.
  board.line.chat_line_start = false;
}

void BreakIn(Board& board) {
  // Remembers whether chat was off so it can be switched off again afterwards; a chat that was
  // already on stays on.
  const bool chat_was_off = !board.line.chat_available;
  board.line.chat_available = true;
  ClearCallerScreen(board, false);
  SendLine(board, board.caller.name.str() + ", this is the SYSOP breaking in!");
  board.machine.console().WriteLine("Sysop - press ^Q twice to exit.");
  SendBlankLines(board, 2);
  board.line.break_in = true;
  Chat(board);
  if (chat_was_off) board.line.chat_available = false;
  board.line.break_in = false;
}

}  // namespace virl
