// The built board running as its own process, headless, on a scratch copy of a board
// directory, with COM1 on a loopback telnet port. Its local console can be read as it goes;
// it is read all the time, so a board that shows a lot (a transfer's bytes) never stalls on it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/scratch_dir.h"

namespace virl::testing {

class BoardProcess {
 public:
  // Copies `board_dir` to a scratch folder and starts `binary` there, with `environment`
  // set besides the port and the headless console.
  BoardProcess(const std::filesystem::path& binary, const std::filesystem::path& board_dir,
               std::uint16_t telnet_port,
               const std::vector<std::pair<std::string, std::string>>& environment = {});
  ~BoardProcess();  // kills the board
  BoardProcess(const BoardProcess&) = delete;
  BoardProcess& operator=(const BoardProcess&) = delete;

  // Waits until the local console has shown `text` `times` times in all.
  bool ConsoleShows(std::string_view text, int times = 1);
  std::string console() const;
  // The board's scratch directory: what the board wrote can be read back here.
  const ScratchDir& directory() const { return dir_; }

  bool Running() const;
  // CPU time used so far, in seconds (the scheduler's count, in nanoseconds).
  double CpuSeconds() const;

 private:
  void ReadConsole();

  ScratchDir dir_;
  pid_t pid_ = -1;
  int console_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable shown_;
  std::string console_text_;
  bool ended_ = false;  // the console closed
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace virl::testing
