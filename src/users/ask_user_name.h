// A name typed at a prompt and looked up in the user file.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/board.h"

namespace virl {

// ReadLine(prompt, 28, echo on), upper-cased, then FindUserByName. An empty answer or "?"
// gives 0 without a search and sets board.users.name_answer_empty or name_answer_query.
std::int16_t AskUserName(Board& board, std::string_view prompt);

}  // namespace virl
