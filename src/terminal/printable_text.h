// Texts from the board's files (names, addresses, subjects) as they may be shown: a damaged or
// hostile record must not drive the caller's terminal or the console with control codes.
#pragma once

#include <string>
#include <string_view>

namespace virl {

// The mark shown in place of a control byte.
inline constexpr char kControlMark = '?';

// `text` with every byte below 32 and DEL (127) shown as kControlMark; all else (code page 437
// graphics included) unchanged.
std::string PrintableText(std::string_view text);

}  // namespace virl
