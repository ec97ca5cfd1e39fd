#include "users/save_caller.h"

namespace virl {

// Until callers log on there is no record behind the caller on the line, so there is
// nothing to write back.
void SaveCaller(Board& board) {
  (void)board;
}

}  // namespace virl
