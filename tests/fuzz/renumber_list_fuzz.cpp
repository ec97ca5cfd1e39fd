// TEMP.FIL: the list of renamed message texts that a renumbering leaves, read back to carry
// each thread over to its message's new number.
#include <cstdlib>

#include "fuzz/fuzz_board.h"
#include "messages/message_names.h"
#include "messages/pack_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  virl::fuzz::FuzzBoard fuzz;
  virl::Board& board = fuzz.board();
  fuzz.LocalCall();
  board.config.message_path = "MSGS\\";
  virl::MessageIndex& index = board.messages.index;
  // Messages whose subjects are threads of several numbers, and one that is not a thread.
  const std::int16_t numbers[] = {3, 7, 12, 40, 41};
  for (const std::int16_t number : numbers) {
    ++index.count;
    index.at(index.count).number = number;
    index.at(index.count).subject = virl::ThreadKey(number - 1).view();
  }
  index.at(2).subject = "HELLO";
  virl::fuzz::WriteFile("TEMP.FIL", virl::fuzz::AsText(data, size));

  virl::RenumberThreadKeys(board);
  if (index.count != 5) std::abort();
  return 0;
}
