#include <string>

#include "messages/message_editor.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

constexpr std::uint8_t kEnter = 13;
// A line ends when a 73rd character comes: the word being typed moves to the next line.
constexpr std::size_t kTypedLineLength = 72;

std::string LinePrompt(int line) {
  std::string number = std::to_string(line);
  if (number.size() < 2) number.insert(0, 1, ' ');
  return number + ": ";
}

// Breaks the full buffer after its last blank (or, with no blank, after 72 characters): the
// line gets the front, the buffer keeps the word being typed.
MessageLine BreakLine(std::string& buffer) {
  const std::size_t blank = buffer.rfind(' ');
  const std::size_t cut = blank == std::string::npos ? kTypedLineLength : blank + 1;
  MessageLine line(std::string_view(buffer).substr(0, cut));
  buffer.erase(0, cut);
  return line;
}

}  // namespace

void EnterText(Board& board, MessageText& text, bool warn) {
  ClearCallerScreen(board, false);
  board.messages.entry.too_long = false;
  board.editor.carry_pending = false;

  SendBlankLines(board, 1);
  CallerColor(board, 'W');
  SendLine(board, " You may ASCII UPLOAD or TYPE the text: 40 lines of 72 characters maximum. A");
  SendLine(board, " blank line ends the entry. A blank ' ' at the start of line forces new line.");
  if (warn) {
    CallerColor(board, 'Y');
    SendLine(board,
             " WARNING! IF YOUR MESSAGE IS LONGER THAN 40 LINES THE MESSAGE WILL BE ABORTED!");
  }
  CallerColor(board, 'C');
  SendText(board, "[");
  CallerColor(board, 'G');
  SendText(board, std::string(78, '-'));
  CallerColor(board, 'C');
  SendLine(board, "]");
  CallerColor(board, 'W');

  const std::uint8_t backspace = board.caller.backspace_char;
  std::string buffer;
  ++text.line_count;
  EchoRaw(board, LinePrompt(text.line_count));
  for (;;) {
    std::uint8_t c = 0;
    while (buffer.size() <= kTypedLineLength) {
      c = GetUploadChar(board, true);
      if (c == kEnter) break;
      if (c == backspace) {
        if (!buffer.empty()) buffer.pop_back();
      } else {
        buffer.push_back(static_cast<char>(c));
      }
    }
    if (c == kEnter) {
      text.line(text.line_count) = buffer;
      if (buffer.empty()) {
        --text.line_count;  // an empty line ends the entry
        break;
      }
      buffer.clear();
    } else {
      text.line(text.line_count) = BreakLine(buffer);
      // The start of the word moves down: rub it out here.
      EchoRaw(board, std::string(buffer.size(), static_cast<char>(backspace)));
      EchoRaw(board, std::string(buffer.size(), ' '));
    }
    EchoRawLine(board, "");
    ++text.line_count;
    text.line(text.line_count) = std::string_view{};
    EchoRaw(board, LinePrompt(text.line_count) + buffer);
    if (text.line_count >= kMaxInputLines || !CallerPresent(board)) break;
  }

  // Trailing empty lines go; past 40 lines the text is refused.
  if (text.line_count > kMaxStoredLines) board.messages.entry.too_long = true;
  while (text.line_count > 0 && text.line(text.line_count).empty()) {
    --text.line_count;
    if (text.line_count > kMaxStoredLines) board.messages.entry.too_long = true;
  }
  const char line_end[] = {'\r', static_cast<char>(board.caller.linefeed_char)};
  SendLine(board, std::string_view(line_end, sizeof line_end));
}

}  // namespace virl
