// The local screen's ANSI console: whatever bytes a display file or the line brings must
// leave the cursor on the screen and the screen whole. The first byte chooses where the input
// is cut in two, so sequences split between writes are tried as well.
#include <cstdlib>

#include "fuzz/fuzz_board.h"
#include "platform/ansi_console.h"
#include "platform/video_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes = virl::fuzz::AsText(data + 1, size - 1);
  const std::size_t cut = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);

  virl::VideoMemory screen;
  virl::AnsiConsole console(screen);
  int bells = 0;
  console.set_bell_handler([&bells] { ++bells; });
  console.Write(bytes.substr(0, cut));
  for (const char ch : bytes.substr(cut)) console.Write(static_cast<std::uint8_t>(ch));

  if (screen.cursor_row() < 0 || screen.cursor_row() >= virl::VideoMemory::kRows ||
      screen.cursor_column() < 0 || screen.cursor_column() >= virl::VideoMemory::kColumns) {
    std::abort();
  }
  console.Reset();
  if (console.attribute() != 0x07) std::abort();
  return 0;
}
