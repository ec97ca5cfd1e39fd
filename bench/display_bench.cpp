// The cost of the board's texts on the line: an ANSI screen sent byte for byte, and a long
// activity log typed through the call-line filter, both to an in-process peer on virtual
// time, so only the board's own work is measured.
#include <benchmark/benchmark.h>

#include <string>

#include "board/activity_log.h"
#include "line/serial_port.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "terminal/display_file.h"

namespace virl {
namespace {

// A caller on COM1 whose terminal takes everything at once.
struct DisplayBoard {
  DisplayBoard() {
    t.CallerOnLine();
    t.board().config.menu_path = "MENUS\\";
    t.board().config.user_path = "";
    t.board().text_display.no_closing_prompt = true;
    t.peer().set_on_send([this](std::uint8_t) { ++bytes; });
  }
  ~DisplayBoard() { ClosePort(t.board()); }

  testing::TestBoard t;
  testing::CurrentDirectory inside{t.directory().path()};
  std::size_t bytes = 0;
};

// A 22-line colour screen, about 4 KB: a colour change every few characters.
std::string AnsiScreen() {
  std::string screen;
  for (int row = 0; row < 22; ++row) {
    for (int cell = 0; cell < 13; ++cell)
      screen += "\x1b[0;1;3" + std::to_string(cell % 7 + 1) + ";40m\xDB\xB1 ";
    screen += "\r\n";
  }
  return screen;
}

void BM_ShowAnsiScreen(benchmark::State& state) {
  DisplayBoard d;
  d.t.board().caller.screen_type = 2;
  const std::string screen = AnsiScreen();
  d.t.directory().Write("MENUS/MAINMENU.ANS", screen);
  for (auto _ : state) {
    ShowDisplayFile(d.t.board(), "MAINMENU", 'C', false);
    d.t.machine().waiter().PollOnce();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * screen.size()));
  state.counters["sent_per_screen"] =
      static_cast<double>(d.bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShowAnsiScreen)->Unit(benchmark::kMicrosecond);

// A log of 10,000 event lines with a call line every tenth, shown without paging in the
// call-line filter: reading and filtering dominate, 1,000 lines go out.
void BM_TypeCallLinesOfALongLog(benchmark::State& state) {
  DisplayBoard d;
  std::string log;
  for (int i = 0; i < 10000; ++i) {
    log += i % 10 == 0
               ? "* LOG *  :  ADA LOVELACE.............. ON: 5-9-92 8:5    OFF: 5-9-92 9:7\r\n"
               : "_5-9-92  :  ADA LOVELACE VIEWED THE BULLETINS\r\n";
  }
  d.t.directory().Write("BOARDREC.BBS", log);
  for (auto _ : state) {
    TypeTextFile(d.t.board(), "BOARDREC.BBS", true, kCallLines);
    d.t.machine().waiter().PollOnce();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
  state.counters["lines_read_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 10000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TypeCallLinesOfALongLog)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace virl
