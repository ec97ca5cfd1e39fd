// The file system's working values: the transfer protocol chosen and whether the sysop came
// in from the maintenance menu. Never stored.
#pragma once

#include <cstdint>

#include "board/counted_string.h"

namespace virl {

struct FileSectionState {
  std::uint8_t protocol = 0;        // 0 while none is chosen
  CountedString<14> protocol_name;  // empty while none is chosen; the log's transfer lines
  bool sysop_entry = false;
};

}  // namespace virl
