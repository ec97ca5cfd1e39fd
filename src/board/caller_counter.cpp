#include "board/caller_counter.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_services.h"

namespace virl {
namespace {

constexpr std::string_view kCounterFile = "VIRL.DAT";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1A';
}

// One decimal integer, blanks and line ends around it allowed (the file may have been edited
// by hand); nothing when the text holds anything else or the number does not fit.
std::optional<std::int16_t> ParseCount(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && IsSpace(text[first]))
    ++first;
  std::size_t last = text.size();
  while (last > first && IsSpace(text[last - 1]))
    --last;
  text = text.substr(first, last - first);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int16_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::string ReadWholeFile(const DosFile& file) {
  const std::uint64_t size = OrDie(file.Size());
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  CheckDos(file.ReadExactAt(0, bytes));
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void ReadCallerCount(Board& board) {
  const DosServices& dos = board.machine.dos();
  DosResult<DosFile> file = dos.Open(kCounterFile, OpenMode::kRead);
  // Only a file that is not there starts from 0; one the board may not read (permissions,
  // a disk error) still holds the count, which a fresh "0" would destroy.
  if (file.error() == kDosFileNotFound) {
    CheckDos(dos.RewriteFileAtomically(kCounterFile, "0"));
    return;
  }
  if (!file.ok()) RuntimeError(file.error());
  board.caller_count = ParseCount(ReadWholeFile(file.value())).value_or(0);
}

void WriteCallerCount(Board& board) {
  CheckDos(
      board.machine.dos().RewriteFileAtomically(kCounterFile, std::to_string(board.caller_count)));
}

void FormatThousands(CountedString<80>& text) {
  std::string digits;
  for (const char c : text.view()) {
    if (c != ' ') digits.push_back(c);
  }
  // A sign stays in front: a comma goes only between digits ("-123", not "-,123").
  const std::size_t first_digit = (!digits.empty() && (digits[0] == '-' || digits[0] == '+'));
  // Positions are taken from the length before any comma goes in; going from the right end,
  // each comma lands left of the ones already placed.
  const std::size_t n = digits.size();
  for (std::size_t i = 3; i + first_digit < n; i += 3)
    digits.insert(n - i, 1, ',');
  text = digits;
}

}  // namespace virl
