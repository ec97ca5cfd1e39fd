// The figures the message menu shows, made once when it is entered.
#pragma once

#include <string>

#include "board/board.h"

namespace virl {

struct MessageFigures {
  std::string count;        // right-aligned in four characters
  std::string next_number;  // likewise
  std::string last_number;  // the number of the last message, likewise
  std::string level;        // the level the message base needs, one character
};

MessageFigures MakeMessageFigures(const Board& board);

}  // namespace virl
