// The file sections' own work: a keyword search over 20 sections of 1000 list lines each
// (the board reads every line of every list), and loading and saving a full index of 1000
// entries. The search's output is timed on the 2400 bps line as well: `line_ms` is how long
// the bytes it sent take on the wire, beside the board's own milliseconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "files/file_entry_codec.h"
#include "files/file_index.h"
#include "files/file_menu.h"
#include "files/list_line.h"
#include "platform/dos_text_file.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"

namespace virl {
namespace {

constexpr int kSections = 20;
constexpr int kLinesPerList = 1000;
constexpr double kBitsPerByte = 10.0;
constexpr double kLineSpeed = 2400.0;

struct FilesBoard {
  FilesBoard() {
    BoardConfig& config = t.board().config;
    config.file_sections = kSections;
    config.upload_level = 5;
    config.private_file_level = 8;
    config.user_path = "USERS\\";
    t.directory().Write("USERS/.keep", "");
    for (int n = 1; n <= kSections; ++n) {
      const std::string folder = "S" + std::to_string(n);
      config.file_section_names[static_cast<std::size_t>(n)] = "Section " + std::to_string(n);
      config.file_section_paths[static_cast<std::size_t>(n)] = folder + "\\";
      std::vector<std::string> lines = ListHeader("Section " + std::to_string(n));
      for (int i = 0; i < kLinesPerList; ++i) {
        // One line of each list holds the keyword.
        const std::string name =
            (i == kLinesPerList / 2 ? "ZQX" : "F") + std::to_string(i) + ".ZIP";
        lines.push_back(ListLine(name, 1000u * static_cast<unsigned>(i), 0x5A210000,
                                 "An ordinary description of a file"));
      }
      t.directory().Write(folder + "/DIR" + std::to_string(n) + ".BBS", JoinTextLines(lines));
    }
    t.board().caller.access_level = 9;
    t.board().caller.name = "BENCH CALLER";
    t.CallerOnLine();
  }

  testing::TestBoard t;
  testing::CurrentDirectory inside{t.directory().path()};
};

void BM_KeywordSearch20SectionsOf1000Lines(benchmark::State& state) {
  FilesBoard b;
  Board& board = b.t.board();
  double line_seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The caller answers each match prompt and the closing one with Enter, a second apart.
    for (int key = 1; key <= kSections + 1; ++key) {
      b.t.schedule().At(b.t.clock().Now() + std::chrono::seconds(key),
                        [&b] { b.t.peer().InjectByte('\r'); });
    }
    state.ResumeTiming();
    KeywordSearch(board, "ZQX");
    state.PauseTiming();
    line_seconds += static_cast<double>(b.t.peer().TakeSent().size()) * kBitsPerByte / kLineSpeed;
    state.ResumeTiming();
  }
  state.counters["line_ms"] =
      benchmark::Counter(line_seconds * 1000.0 / static_cast<double>(state.iterations()));
  state.counters["lines_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSections * (kLinesPerList + 4),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeywordSearch20SectionsOf1000Lines)->Unit(benchmark::kMillisecond);

struct IndexBoard {
  IndexBoard() {
    std::string bytes;
    for (int i = 1; i <= static_cast<int>(kMaxFileEntries); ++i) {
      const FileEntryBytes record =
          EncodeFileEntry({CountedString<14>("FILE" + std::to_string(i) + ".ZIP"), 1, 0});
      bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    t.directory().Write("FILES.BBS", bytes);
  }
  testing::TestBoard t;
  testing::CurrentDirectory inside{t.directory().path()};
};

void BM_LoadFullIndex(benchmark::State& state) {
  IndexBoard b;
  for (auto _ : state) {
    LoadFileIndex(b.t.board());
    if (b.t.board().file_index.entries.size() != kMaxFileEntries) state.SkipWithError("short");
    state.PauseTiming();
    b.t.board().file_index.entries.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadFullIndex)->Unit(benchmark::kMillisecond);

// The save replaces FILES.BBS atomically: written, synced to the disk, renamed.
void BM_SaveFullIndex(benchmark::State& state) {
  IndexBoard b;
  for (auto _ : state) {
    state.PauseTiming();
    LoadFileIndex(b.t.board());
    state.ResumeTiming();
    SaveFileIndex(b.t.board());
  }
}
BENCHMARK(BM_SaveFullIndex)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace virl
