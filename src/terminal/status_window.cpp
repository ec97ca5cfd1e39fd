/*
 * Repaints the three foot rows in full on each call: a light-blue rule, the caller line from
 * CallerLine with a yellow PAGED after it when the caller has paged, and the three coloured
 * console toggles. When sysop_window is off, nothing is written.
 */
#include "terminal/status_window.h"

#include <string>

#include "terminal/console_window.h"
#include "terminal/printable_text.h"

namespace virl {
namespace {

constexpr std::size_t kMaxWidth = 79;
constexpr std::size_t kSpeedDigits = 4;
constexpr int kRuleRow = 23;
constexpr int kCallerRow = 24;
constexpr int kToggleRow = 25;
constexpr std::uint8_t kDoubleLine = 0xCD;

// Only shortens; a shorter text comes back as it is, with no padding.
std::string CutTo(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

// Name, masked password, level, phone and speed, as one line of at most 79 characters.
std::string CallerLine(const Board& board) {
  const CallerState& caller = board.caller;
  // The password is never shown in clear on the local screen, only its length.
  std::string text =
      CutTo(" NAME: " + PrintableText(caller.name.view()) + "  PWD: " + std::string(caller.password.size(), '*'),
            kMaxWidth);
  text += "  LEV: " + std::string(1, LevelDigit(caller.access_level));
  text += "  TEL: " + PrintableText(caller.phone.view());
  // A speed of 2400 fills its four places exactly, giving "  2400  "; a longer number keeps only
  // its first four characters.
  text += "  " + CutTo(std::to_string(board.line.connect_speed), kSpeedDigits) + "  ";
  return CutTo(std::move(text), kMaxWidth);
}

}  // namespace

void DrawStatusLine(Board& board) {
  const LineState& line = board.line;
  if (!line.sysop_window) return;

  WriteAt(board, 1, kRuleRow, attribute::kLightBlue,
          std::string(78, static_cast<char>(kDoubleLine)));

  const std::string caller_line = CallerLine(board);
  WriteAt(board, 1, kCallerRow, attribute::kWhite, caller_line);
  // Columns are 1-based, so a caller line of 60 characters puts PAGED at column 62, with one blank
  // between them.
  if (line.paged) {
    WriteAt(board, static_cast<int>(caller_line.size()) + 2, kCallerRow, attribute::kYellow,
            "PAGED");
  }

  // Each label is padded to 11 characters and the gaps are filled with black blanks. Columns 1–11,
  // 12–13, 14–24, 25–28 and 29–39 are therefore overwritten in full, so a shorter label never
  // leaves part of an older one behind.
  WriteAt(board, 1, kToggleRow, attribute::kRed,
          line.chat_available ? " CHAT ON   " : " CHAT OFF  ");
  WriteAt(board, 12, kToggleRow, attribute::kBlack, "  ");
  WriteAt(board, 14, kToggleRow, attribute::kYellow,
          line.printer_echo ? "PRINTER ON " : "PRINTER OFF");
  WriteAt(board, 25, kToggleRow, attribute::kBlack, "    ");
  WriteAt(board, 29, kToggleRow, attribute::kGreen, line.howdy ? "HOWDY ON   " : "HOWDY OFF  ");
}

}  // namespace virl
