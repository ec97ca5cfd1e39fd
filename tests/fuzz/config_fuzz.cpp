// VIRL.CNF read at start-up as the board reads it: the file through the DOS text reader, every
// line through the settings' rules, the notices onto the local screen.
#include "board/load_config.h"
#include "fuzz/fuzz_board.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  virl::fuzz::FuzzBoard fuzz;
  virl::fuzz::WriteFile("VIRL.CNF", virl::fuzz::AsText(data, size));
  virl::LoadConfig(fuzz.board());
  return 0;
}
