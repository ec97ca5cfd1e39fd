// Code page 437, the PC's character set, and its Unicode equivalents. Video memory and the
// line carry CP437 bytes; terminals on the host speak UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace virl {

// The glyph a PC shows for a byte; control bytes 1..31 and 127 show as their graphic
// symbols, byte 0 as a blank.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte that shows `ch`, if code page 437 has it.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// Converts text byte by byte; control bytes (below 32 and 127) pass through unchanged so that
// line ends and escape sequences keep working.
std::string Cp437ToUtf8(std::string_view text);

void AppendUtf8(std::string& out, char32_t ch);

}  // namespace virl
