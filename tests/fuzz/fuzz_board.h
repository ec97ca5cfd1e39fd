// What the fuzz targets share: a private working directory for the process, files written
// into it, and a fresh board on a simulated machine for every input, so no input leaves
// anything behind for the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "board/board.h"
#include "platform/clock.h"
#include "platform/machine.h"

// The entry point libFuzzer calls; the replay program calls it too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace virl::fuzz {

// Makes a private directory under $TMPDIR (or /tmp) the current directory, once per process;
// it is removed when the process ends normally. Every later call only empties it.
void EnterCleanWorkDirectory();

// Writes `bytes` to `relative` inside the working directory, folders made as needed.
void WriteFile(std::string_view relative, std::string_view bytes);

// The input as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A board with no line, no terminal and no environment in an emptied working directory, on a
// clock that stands at a fixed date. A run-time error (the board's fatal stop) is reported and
// aborts, so the fuzzer keeps the input.
class FuzzBoard {
 public:
  FuzzBoard();
  ~FuzzBoard();
  FuzzBoard(const FuzzBoard&) = delete;
  FuzzBoard& operator=(const FuzzBoard&) = delete;

  Machine& machine() { return *machine_; }
  Board& board() { return *board_; }
  SimulatedClock& clock() { return clock_; }

  // A call at the console: the board's output goes to the local screen only.
  void LocalCall();

 private:
  SimulatedClock clock_;
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<Board> board_;
};

}  // namespace virl::fuzz
