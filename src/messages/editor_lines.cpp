/*
 * Helpers of the message line editor: listing numbered lines, asking for a line number, and
 * deleting, patching or retyping one line of a MessageText. The delete and replace helpers take
 * the number AskLineNumber gives and do nothing for 0, so an empty or out-of-range answer leaves
 * the text as it was.
 */
#include <string>

#include "messages/message_editor.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

constexpr int kAnswerLength = 80;

// Pads to two columns: 7 gives " 7", and 12 stays "12".
std::string Width2(int value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 1, ' ');
  return text;
}

}  // namespace

void ListLines(Board& board, const MessageText& text, int first, int last) {
  SendBlankLines(board, 1);
  if (first <= 0 || last <= 0 || !CallerPresent(board)) return;
  for (int n = first; n <= last && CallerPresent(board); ++n) {
    SendText(board, Width2(n) + ": ");
    SendLine(board, text.line(n));
  }
  SendBlankLines(board, 1);
}

int AskLineNumber(Board& board, int line_count, bool single) {
  SendBlankLines(board, 1);
  const std::string prompt = single ? "Which line? (1 - " + Width2(line_count) + ")? "
                                    : std::string("Start at what line number? ");
  const std::int16_t n = ReadNumber(board, static_cast<std::int16_t>(line_count), 0, prompt);
  // Zero, a negative answer or a caller who has gone all give 0, which the line helpers take as no
  // line.
  if (n <= 0 || !CallerPresent(board)) return 0;
  return n;
}

void DeleteLine(Board& board, MessageText& text, int n) {
  CallerColor(board, 'W');
  SendBlankLines(board, 1);
  ListLines(board, text, n, n);
  // For 0, ListLines has already printed nothing.
  if (!CallerPresent(board) || n == 0) return;
  CallerColor(board, 'C');
  SendBlankLines(board, 1);
  if (AskKey(board, "Delete (Y/N)? ") != 'Y') return;
  for (int i = n; i < text.line_count; ++i)
    text.line(i) = text.line(i + 1);
  text.line(text.line_count) = std::string_view{};
  --text.line_count;
  SendLine(board, "Line deleted");
}

void ReplaceInLine(Board& board, MessageText& text, int n) {
  if (n == 0 || !CallerPresent(board)) return;
  CallerColor(board, 'W');
  SendBlankLines(board, 1);
  ListLines(board, text, n, n);
  SendBlankLines(board, 1);
  CallerColor(board, 'C');
  const std::string old_text(
      ReadLine(board, "Enter the string to replace: ", kAnswerLength, true).view());
  const std::string new_text(
      ReadLine(board, "Enter the new replacement: ", kAnswerLength, true).view());
  std::string line(text.line(n).view());
  // An empty search string counts as not found, so nothing is inserted at the start of the line;
  // only the first occurrence is replaced.
  const std::size_t at = old_text.empty() ? std::string::npos : line.find(old_text);
  if (at != std::string::npos) {
    line.replace(at, old_text.size(), new_text);
    text.line(n) = line;  // cut at 80
    ListLines(board, text, n, n);
  } else {
    SendLine(board, "Old string not found");
  }
  SendBlankLines(board, 1);
}

void ReplaceLine(Board& board, MessageText& text, int n) {
  if (n == 0 || !CallerPresent(board)) return;
  SendBlankLines(board, 1);
  CallerColor(board, 'W');
  SendLine(board, "Old line:");
  ListLines(board, text, n, n);
  SendBlankLines(board, 1);
  SendLine(board, "New line - 76 char maximum:");
  SendText(board, "? ");
  text.line(n) = EditLine(board, true).view();
}

}  // namespace virl
