#include "terminal/add_time.h"

#include <cstdint>
#include <limits>

#include "terminal/console_window.h"
#include "terminal/local_keyboard.h"

namespace virl {

std::optional<std::uint16_t> ParseMinutes(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t first_digit = i;
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    if (value > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
  }
  if (i == first_digit) return std::nullopt;
  while (i < text.size() && text[i] == ' ')
    ++i;
  if (i != text.size()) return std::nullopt;
  // Minutes cannot be taken away here: a negative grant counts as no number at all.
  if (negative && value != 0) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

void AddTime(Board& board) {
  board.caller.added_minutes = 0;
  SavedRegion covered;  // the box stays up, so what it covers is not put back
  OpenBox(board, 1, 1, 24, 3, covered);
  WriteAt(board, 3, 2, attribute::kWhite, "How much more time? ");
  board.caller.added_minutes = ParseMinutes(ReadLocalLine(board)).value_or(0);
}

}  // namespace virl
