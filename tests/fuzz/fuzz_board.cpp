/*
 * Gives every fuzz input a fresh board in a private scratch directory. The first call makes the
 * directory with mkdtemp, makes it the current directory and registers its removal at normal exit;
 * each later call only empties it. FuzzBoard's constructor empties it first, then builds a machine
 * on a simulated clock fixed at one date, with an empty environment and no line backends, then a
 * board on that machine. Finally it swaps the run-time error handler for one that aborts.
 */
#include "fuzz/fuzz_board.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/dos_error.h"
#include "platform/environment.h"

namespace virl::fuzz {
namespace {

namespace fs = std::filesystem;

// Empty until the first EnterCleanWorkDirectory; that emptiness is how the function tells its
// first call from later ones.
fs::path& WorkDirectory() {
  static fs::path directory;
  return directory;
}

// Runs only through atexit, so only on a normal exit; errors go into ec because nothing is left to
// report them to.
void RemoveWorkDirectory() {
  std::error_code ec;
  if (!WorkDirectory().empty()) fs::remove_all(WorkDirectory(), ec);
}

// One fixed start time, so replaying an input sees the same date every time.
DateTime FuzzStartTime() {
  return DateTime{.year = 2026, .month = 12, .day = 12, .weekday = 6, .hour = 16};
}

}  // namespace

void EnterCleanWorkDirectory() {
  fs::path& directory = WorkDirectory();
  if (directory.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/virl-fuzz-XXXXXX";
    // mkdtemp overwrites the XXXXXX in place, so afterwards pattern holds the directory it
    // created.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("virl fuzz: mkdtemp");
      std::abort();
    }
    directory = pattern;
    if (chdir(directory.c_str()) != 0) {
      std::perror("virl fuzz: chdir");
      std::abort();
    }
    std::atexit(RemoveWorkDirectory);
    return;
  }
  std::error_code ec;
  // Removes only the contents, so the directory stays the current one for WriteFile's relative
  // paths; failures are ignored.
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, ec))
    fs::remove_all(entry.path(), ec);
}

void WriteFile(std::string_view relative, std::string_view bytes) {
  const fs::path path(relative);
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

FuzzBoard::FuzzBoard() : clock_(FuzzStartTime()) {
  EnterCleanWorkDirectory();
  MachineOptions options;
  options.clock = &clock_;
  options.environment = FixedEnvironment({});
  options.board_directory = WorkDirectory();
  options.line_backends = [](int) { return nullptr; };
  machine_ = std::make_unique<Machine>(options);
  board_ = std::make_unique<Board>(*machine_);
  // The machine's own handler would end the process quietly with the error's number; a
  // fuzzer must see it as a failure and keep the input.
  SetRuntimeErrorHandler([](int error) {
    std::fprintf(stderr, "virl fuzz: the board stopped with run-time error %d\n", error);
    std::abort();
  });
}

FuzzBoard::~FuzzBoard() = default;

void FuzzBoard::LocalCall() {
  board_->line.local_mode = true;
  board_->caller.screen_type = 2;
}

}  // namespace virl::fuzz
