// The line editor's state that outlives one line: comment mode with its word carried over
// to the next line, and the typed line that the prompted input is splitting.
#pragma once

#include "board/counted_string.h"

namespace virl {

struct LineEditor {
  bool wrap_mode = false;      // a word running past the line's end moves to the next line
  bool carry_pending = false;  // the next line starts with carried_word
  CountedString<30> carried_word;
  CountedString<255> pending;
};

}  // namespace virl
