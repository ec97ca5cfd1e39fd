#include "users/choose_clear_code.h"

#include <string>
#include <string_view>

#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

constexpr char kEsc = '\x1b';
// Typed in option 6 in front of the other characters, it stands for the ESC byte.
constexpr std::string_view kEscWord = "ESC";

// The menu until a listed option is picked; '\0' when the caller is gone first.
char AskCodeOption(Board& board) {
  for (;;) {
    SendLine(board, "Choose the character(s) that we can send to clear your screen.");
    SendLine(board, "If you just want the screen to scroll choose CTRL-J or CTRL-L.");
    SendBlankLines(board, 1);
    SendLine(board, "(1). IBM/COMPATIBLE  \"ESC[2J\"  (2).  ESC-E  (3).  CTRL-J");
    const char key = AskKey(board, "(4). CTRL-L  (5). CTRL-K  OR  (6). SOME OTHER CODE?  ");
    if (!CallerPresent(board)) return '\0';
    if (key >= '1' && key <= '6') return key;
  }
}

// The characters are kept as typed: a '^' stays a '^'.
std::string ReadOwnCode(Board& board) {
  const CountedString<255> answer = ReadLine(
      board, "Limit of four characters (ESC = \"ESC\" (1 CHAR) AND CTRL = ^), : ", 6, true);
  const std::string_view typed = answer.view();
  if (typed.starts_with(kEscWord)) return kEsc + std::string(typed.substr(kEscWord.size()));
  return std::string(typed.substr(0, 4));
}

std::string CodeForOption(Board& board, char option) {
  switch (option) {
    case '1':
      return std::string{kEsc} + "[2J";
    case '2':
      return std::string{kEsc} + "E";
    case '3':
      return "\n";
    case '4':
      return "\f";
    case '5':
      return "\v";
    default:
      return ReadOwnCode(board);
  }
}

}  // namespace

void ChooseClearCode(Board& board, bool for_record) {
  for (;;) {
    const char option = AskCodeOption(board);
    if (option == '\0') return;
    const std::string code = CodeForOption(board, option);
    // A line lost in the middle of option 6 leaves a partial answer: keep the old code.
    if (!CallerPresent(board)) return;

    if (for_record) {
      board.users.buffer.clear_screen_code = code;
      return;
    }
    board.caller.clear_screen_code = code;
    ClearCallerScreen(board, board.line.sysop_window);
    if (AskKey(board, "Did that clear your screen (Y/N)? ") == 'Y' || !CallerPresent(board)) {
      return;
    }
  }
}

}  // namespace virl
