// The two lines every caller sees first at logon, set at every call cycle.
#pragma once

#include "board/counted_string.h"

namespace virl {

struct Banner {
  CountedString<80> line_1;
  CountedString<80> line_2;
};

}  // namespace virl
