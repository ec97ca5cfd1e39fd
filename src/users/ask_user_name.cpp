#include "users/ask_user_name.h"

#include "terminal/caller_input.h"
#include "users/find_user.h"

namespace virl {
namespace {

constexpr int kAnswerLength = 28;

}  // namespace

// Both flags are rewritten on every call, so they always describe the latest answer, and 0 comes
// back for either case without a search.
std::int16_t AskUserName(Board& board, std::string_view prompt) {
  const CountedString<26> name = UpperCase(ReadLine(board, prompt, kAnswerLength, true));
  board.users.name_answer_empty = name.empty();
  board.users.name_answer_query = name == "?";
  if (board.users.name_answer_empty || board.users.name_answer_query) return 0;
  return FindUserByName(board, name);
}

}  // namespace virl
