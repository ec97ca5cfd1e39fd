// The lines of a section list, DIR<n>.BBS: four header lines, then one 78-column line per
// file whose first 12 columns (the name, blank-filled) are its key.
//
//   README.TXT       2K Bytes   DEC 2026  A short description, blank-filled to 40
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace virl {

inline constexpr std::size_t kListLineLength = 78;
inline constexpr std::size_t kListKeyLength = 12;
inline constexpr std::size_t kDescriptionLength = 40;
inline constexpr std::size_t kDescriptionColumn = 38;  // from 0: columns 39 to 78
// Lines longer than this are cut when a list is read.
inline constexpr std::size_t kListLineCapacity = 79;
inline constexpr std::string_view kOwnListDescription = "LISTING OF FILES IN THIS FILES SECTION";

// Whole 128-byte blocks, eight to the K with a part counting whole, at least 1. Sizes of
// 10,000 K and more, which the four columns cannot hold, show as 9999.
int SizeInK(std::uint64_t bytes);
// `text` blank-filled (or cut) to `width`.
std::string BlankFilled(std::string_view text, std::size_t width);
// The entry line of a file of `bytes` bytes last changed at `packed_date` (DOS packed date
// and time).
std::string ListLine(std::string_view name, std::uint64_t bytes, std::uint32_t packed_date,
                     std::string_view description);
// The four lines a new list starts with.
std::vector<std::string> ListHeader(std::string_view section_title);
// Whether `line` is the entry line of `name`.
bool IsLineOf(std::string_view line, std::string_view name);

}  // namespace virl
