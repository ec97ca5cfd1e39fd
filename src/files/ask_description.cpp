/*
 * Prompts for a file description under a 40-column ruler, repeating while the answer is empty and
 * the caller is present, then pads the answer to the description length.
 */
#include "files/ask_description.h"

#include "files/list_line.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {

std::string AskDescription(Board& board) {
  CountedString<255> answer;
  do {
    SendBlankLines(board, 2);
    SendLine(board, "               1   5   10   15   20   25   30   35   40");
    SendLine(board, "40 space limit |...|....|....|....|....|....|....|....|");
    answer = ReadLine(board, "Description -> ", static_cast<int>(kDescriptionLength), true);
  } while (answer.empty() && CallerPresent(board));
  return BlankFilled(answer.view(), kDescriptionLength);
}

}  // namespace virl
