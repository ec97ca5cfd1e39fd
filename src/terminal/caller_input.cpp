/*
 * Turns what the caller and the sysop type into keys, edited lines, one-key answers and numbers.
 * GetKey waits in two-second rounds for the remote line or the local keyboard, and in between
 * handles sysop keys, the logon time limit and hang-ups. EditLine builds a line from GetKey with
 * rub-out and word wrap, and passes an unfinished word to the next line through board.editor.
 * ReadLine, AskKey and ReadNumber put a prompt in front of EditLine. A lost caller turns into a
 * carriage return, so every input loop ends.
 */
#include "terminal/caller_input.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "line/modem.h"
#include "line/serial_port.h"
#include "terminal/caller_output.h"
#include "terminal/console_keys.h"
#include "terminal/logon_limit.h"

namespace virl {
namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kDel = 127;
constexpr std::size_t kMaxPrompt = 80;
// Each wait for input lasts about two seconds; this many quiet ones in a row (a little over
// six minutes) end the call.
constexpr int kQuietWaitLimit = 180;
constexpr std::size_t kLineLength = 72;
// Past this length a blank ends the line, so that words are not cut at the right margin.
constexpr std::size_t kBlankEndsLineAfter = 68;

// The keys GetKey returns: 1, 2, 4 to 122 and DEL. For 0, 3 and 123 to 126 it waits again.
bool Accepted(std::uint8_t key) {
  return key == 1 || key == 2 || (key >= 4 && key <= 122) || key == kDel;
}

bool Printable(std::uint8_t ch) {
  return ch >= 32 && ch <= 126;
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

void SendByte(Board& board, std::uint8_t ch) {
  const char c = static_cast<char>(ch);
  SendText(board, std::string_view(&c, 1));
}

void SendLineEnd(Board& board) {
  // CR, then the caller's own line-feed character.
  const char line_end[] = {static_cast<char>(kCr), static_cast<char>(board.caller.linefeed_char)};
  SendText(board, std::string_view(line_end, sizeof line_end));
}

// Backspace, blank, backspace: takes one character off the caller's screen.
void SendRubOut(Board& board) {
  const char bs = static_cast<char>(board.caller.backspace_char);
  const char rub_out[] = {bs, ' ', bs};
  SendText(board, std::string_view(rub_out, sizeof rub_out));
}

void SendPrompt(Board& board, std::string_view prompt) {
  // Prompts longer than 80 characters are cut, and the bell follows only when the caller has asked
  // for it.
  SendText(board, prompt.substr(0, kMaxPrompt));
  if (board.caller.prompt_bell) SendByte(board, kBell);
}

// A signed decimal number after optional leading blanks, with nothing after it.
std::optional<int> ParseNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Empty text, or blanks and a sign with no digit, is no number; unlike ParseMinutes, trailing
  // blanks are refused by the loop below.
  if (i == text.size()) return std::nullopt;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Stops once past 32768 so the value cannot grow without bound; 32768 itself passes so that
    // "-32768" gives -32768, while "32768" is refused below.
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 32767) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

bool InputWaiting(Board& board) {
  return board.machine.keyboard().KeyWaiting() || RemoteCharWaiting(board);
}

// False both when two seconds pass with no input and when the caller has gone; GetKey counts each
// false as one quiet round.
bool WaitForInput(Board& board) {
  const bool waiting = board.machine.waiter().WaitFor(std::chrono::milliseconds(2000),
                                                      [&] { return InputWaiting(board); });
  return waiting && CallerPresent(board);
}

std::uint8_t GetKey(Board& board, bool echo) {
  const std::uint8_t backspace = board.caller.backspace_char;
  std::uint8_t key = 0;
  int quiet = 0;
  // In chat the caller's keys show in white and the sysop's in red.
  const auto in_chat = [&board] {
    return board.caller.screen_type > 1 && board.line.chat_line_start;
  };
  // In each round a remote key is read first, then a waiting local key replaces it, so the local
  // key wins when both are in.
  do {
    if (in_chat()) SetColor(board, 'W');
    if (WaitForInput(board)) {
      // Cleared first, so the key of an earlier round does not carry into this one.
      key = 0;
      ReadRemoteChar(board, key);
    } else {
      ++quiet;
    }
    BiosKeyboard& keyboard = board.machine.keyboard();
    if (keyboard.KeyWaiting()) {
      key = keyboard.ReadByte();
      if (in_chat()) SetColor(board, 'R');
      // The byte after a 0 is handed to the sysop's console keys; key stays 0, which Accepted
      // refuses, so the loop goes round again.
      if (key == 0) ConsoleKeys(board, keyboard.ReadByte());  // the scan code of an extended key
    }
    // Only quiet rounds move the count: keys that Accepted refuses do not reset it.
    if (quiet > kQuietWaitLimit) HangUp(board);
    LogonTimeUp(board);
    if (!CallerPresent(board)) {
      HangUp(board);
      // CR is accepted, so the loop ends and a line being edited is finished.
      key = kCr;
    }
    // Only the caller's backspace character keeps its top bit; every other key loses it, so 0xC1
    // becomes 'A'.
    if (key != backspace) key &= 0x7F;
  } while (!Accepted(key));

  // DEL counts as the caller's backspace from here on.
  if (key == kDel) key = backspace;
  if (echo) {
    SendByte(board, key);
    // An echoed backspace is followed by a blank and another backspace, so the character is erased
    // on the caller's screen.
    if (key == backspace) {
      const char erase[] = {' ', static_cast<char>(backspace)};
      SendText(board, std::string_view(erase, sizeof erase));
    }
  }
  return key;
}

CountedString<80> EditLine(Board& board, bool echo) {
  LineEditor& editor = board.editor;
  const std::uint8_t backspace = board.caller.backspace_char;
  std::string line;
  // A word carried over from a full line starts this one and is sent again so the caller sees it;
  // the carry is used only once.
  if (editor.carry_pending && editor.wrap_mode) {
    if (!editor.carried_word.empty()) {
      line = editor.carried_word.str();
      SendText(board, editor.carried_word);
    }
    editor.carry_pending = false;
    editor.carried_word = std::string_view{};
  }

  std::uint8_t c = 0;
  // The line ends on CR, on a blank once more than 68 characters are in, or when it reaches 72
  // characters.
  do {
    board.line.chat_line_start = false;
    c = GetKey(board, false);
    if (c == backspace) {
      if (!line.empty()) {
        line.pop_back();
        // The word in progress shrinks with the line, so a later wrap moves only what is left of
        // it.
        if (!editor.carried_word.empty()) {
          const std::string_view word = editor.carried_word;
          editor.carried_word = word.substr(0, word.size() - 1);
        }
        SendRubOut(board);
      }
    } else if (c == kCr) {
      // The line is done.
    } else if (Printable(c)) {
      if (line.size() < CountedString<80>::kCapacity) line.push_back(static_cast<char>(c));
      if (c == ' ') {
        editor.carried_word = std::string_view{};
      } else {
        // Each non-blank character extends the word in progress, and a blank starts a new one.
        editor.carried_word = editor.carried_word.str() + static_cast<char>(c);
      }
      // With echo off, each character shows as '*'.
      SendByte(board, echo ? c : '*');
    } else {
      SendByte(board, kBell);
    }
  } while (
      !(c == kCr || (line.size() > kBlankEndsLineAfter && c == ' ') || line.size() == kLineLength));

  if (c == kCr || c == ' ') editor.carried_word = std::string_view{};
  if (editor.wrap_mode && c != kCr && c != ' ') {
    // Filled in the middle of a word: the word leaves this line and starts the next one.
    const std::size_t n = std::min(editor.carried_word.size(), line.size());
    line.resize(line.size() - n);
    for (std::size_t i = 0; i < n; ++i)
      SendRubOut(board);
  }
  SendLineEnd(board);
  return CountedString<80>(line);
}

CountedString<255> ReadLine(Board& board, std::string_view prompt, int maxlen, bool echo) {
  SendPrompt(board, prompt);
  std::string pending(EditLine(board, echo).view());

  // A one-character answer is its first character, or CR when the line is empty, and nothing is
  // left pending.
  if (maxlen == 1) {
    board.editor.pending = std::string_view{};
    return CountedString<255>(
        std::string(1, pending.empty() ? static_cast<char>(kCr) : pending.front()));
  }
  // Positions count from 1; an answer without ';' ends one past its last character.
  const std::size_t semicolon = pending.find(';');
  long p = static_cast<long>(semicolon == std::string::npos ? pending.size() : semicolon) + 1;
  // With maxlen 4, "ab;cd" gives p 3 and returns "ab" while the whole text stays pending. "abcdef"
  // gives p 7, which is over 4, so the text is cut to "abcd" and that is returned.
  if (p > maxlen) {
    p = static_cast<long>(maxlen) + 1;
    pending.resize(static_cast<std::size_t>(std::max(maxlen, 0)));
  }
  board.editor.pending = pending;
  return CountedString<255>(pending.substr(0, static_cast<std::size_t>(std::max(p - 1, 0L))));
}

char AskKey(Board& board, std::string_view prompt) {
  // With hot keys, one unechoed keystroke is the answer, followed by a line end. Otherwise a
  // one-character line is read, and its first character or CR is the answer.
  if (board.caller.hotkeys) {
    FlushKeyboard(board);
    SendPrompt(board, prompt);
    const std::uint8_t key = GetKey(board, false);
    SendLineEnd(board);
    return Upper(static_cast<char>(key));
  }
  const CountedString<255> answer = ReadLine(board, prompt, 1, true);
  return Upper(answer.view().front());
}

std::int16_t ReadNumber(Board& board, std::int16_t max, std::int16_t star_value,
                        std::string_view prompt) {
  prompt = prompt.substr(0, kMaxPrompt);
  std::string limit = std::to_string(max);
  // The maximum is padded to four columns for the message; 50 shows as "  50".
  if (limit.size() < 4) limit.insert(0, 4 - limit.size(), ' ');

  CountedString<14> answer;
  std::optional<int> number;
  for (;;) {
    answer = ReadLine(board, prompt, 4, true).view();
    number = ParseNumber(answer);
    const int n = number.value_or(0);
    if (n > max) SendLine(board, std::string(" Number Too Large: ") + limit + " Maximum.");
    // The loop repeats on a negative number, a number above max, or text that is no number. It
    // ends on a valid number, "*", "?", an empty answer or a lost caller.
    if ((number && n >= 0 && n <= max) || answer == "*" || answer.empty() || answer == "?" ||
        !CallerPresent(board)) {
      break;
    }
  }
  if (answer == "?") return -1;
  if (answer == "*") return star_value;
  // An empty answer, or text that is no number when the caller is gone, gives 0.
  return static_cast<std::int16_t>(number.value_or(0));
}

CountedString<26> UpperCase(std::string_view text) {
  // The text is cut to 26 characters before converting, and only a to z change.
  std::string upper(text.substr(0, CountedString<26>::kCapacity));
  for (char& c : upper)
    c = Upper(c);
  return CountedString<26>(upper);
}

}  // namespace virl
