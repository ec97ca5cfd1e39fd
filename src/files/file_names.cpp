/*
 * Validates DOS-style file names and keeps asking for one until the answer is valid or empty.
 */
#include "files/file_names.h"

#include <algorithm>

#include "terminal/caller_input.h"

namespace virl {
namespace {

constexpr std::size_t kMaxName = 12;
constexpr std::size_t kMaxBase = 8;
constexpr std::size_t kMaxExtension = 3;

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

bool IsValidFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxName) return false;
  const std::size_t dot = name.find('.');
  // With no dot, substr(0, npos) is the whole name.
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  return !base.empty() && base.size() <= kMaxBase && extension.size() <= kMaxExtension &&
         std::ranges::all_of(base, IsNameChar) && std::ranges::all_of(extension, IsNameChar);
}

CountedString<12> AskFileName(Board& board) {
  for (;;) {
    const CountedString<26> answer =
        UpperCase(ReadLine(board, "File Name: ", static_cast<int>(kMaxName), true).view());
    if (answer.empty() || IsValidFileName(answer)) return CountedString<12>(answer.view());
  }
}

}  // namespace virl
