// DIR<n>.BBS: a file section's list read line by line as the listing, the search and the
// maintenance commands read it, each line shown on the local screen and matched against the
// names the index could hold.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "files/list_line.h"
#include "files/list_reader.h"
#include "fuzz/fuzz_board.h"
#include "terminal/caller_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  virl::fuzz::FuzzBoard fuzz;
  virl::Board& board = fuzz.board();
  fuzz.LocalCall();
  virl::fuzz::WriteFile("FILES/UTIL/DIR1.BBS", virl::fuzz::AsText(data, size));

  std::optional<virl::ListReader> list = virl::ListReader::Open(board, "FILES\\UTIL\\DIR1.BBS");
  if (!list) std::abort();
  std::size_t lines = 0;
  while (std::optional<std::string> line = list->Next()) {
    if (line->size() > virl::kListLineCapacity) std::abort();
    // Every line is its own entry's line; a name that no 12-column key holds matches nothing.
    virl::IsLineOf(*line, line->substr(0, std::min<std::size_t>(line->size(), 12)));
    virl::IsLineOf(*line, "README.TXT");
    virl::SendLine(board, *line);
    // Each line uses at least one byte of the file.
    if (++lines > size + 1) std::abort();
  }
  if (list->Next()) std::abort();  // the end stays the end
  return 0;
}
