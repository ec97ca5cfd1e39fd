// replaced by the program runner
#include "board/run_external.h"

namespace virl {

int RunExternal(Board& /*board*/, std::string_view /*arguments*/, bool /*set_up_line*/) {
  return 2;
}

}  // namespace virl
