/*
 * Copies the text and replaces control bytes one for one, so the length is unchanged.
 */
#include "terminal/printable_text.h"

namespace virl {

std::string PrintableText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = kControlMark;
  }
  return shown;
}

}  // namespace virl
