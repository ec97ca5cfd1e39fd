/*
 * Builds and recognises section list lines: the size in K, blank-filled fields, the four header
 * lines, and the 12-column name key that IsLineOf compares.
 */
#include "files/list_line.h"

#include <algorithm>

#include "terminal/clock.h"

namespace virl {
namespace {

constexpr std::uint64_t kBlock = 128;
constexpr std::uint64_t kBlocksPerK = 8;
constexpr int kLargestShown = 9999;
constexpr std::size_t kSizeWidth = 4;
constexpr std::size_t kDateWidth = 8;
constexpr char kDoubleLine = '\xCD';

}  // namespace

int SizeInK(std::uint64_t bytes) {
  const std::uint64_t blocks = bytes / kBlock;
  // Rounds up: 1100 bytes is 8 whole blocks, exactly 1 K; 1152 bytes is 9 blocks, 2 K. Zero bytes
  // gives 0, which the clamp shows as 1.
  const std::uint64_t k = (blocks + kBlocksPerK - 1) / kBlocksPerK;
  return static_cast<int>(std::clamp<std::uint64_t>(k, 1, kLargestShown));
}

std::string BlankFilled(std::string_view text, std::size_t width) {
  std::string filled(text.substr(0, width));
  filled.resize(width, ' ');
  return filled;
}

std::string ListLine(std::string_view name, std::uint64_t bytes, std::uint32_t packed_date,
                     std::string_view description) {
  std::string size = std::to_string(SizeInK(bytes));
  // Right-aligns the size in four columns; SizeInK never exceeds 9999, so the insert count never
  // underflows.
  size.insert(0, kSizeWidth - size.size(), ' ');
  return BlankFilled(name, kListKeyLength) + "  " + size + "K Bytes   " +
         BlankFilled(FormatFileDate(packed_date, false).view(), kDateWidth) + "  " +
         BlankFilled(description, kDescriptionLength);
}

std::vector<std::string> ListHeader(std::string_view section_title) {
  const std::string rule(kListLineLength, kDoubleLine);
  return {rule,
          std::string(16, ' ') + "<><>  " + std::string(section_title) + " FILES SECTION  <><>",
          rule, std::string(19, ' ')};
}

bool IsLineOf(std::string_view line, std::string_view name) {
  // Lines shorter than 12 characters never match. The blank fill keeps "A.TXT" from matching a
  // line for "A.TXT.BAK".
  return line.substr(0, kListKeyLength) == BlankFilled(name, kListKeyLength);
}

}  // namespace virl
