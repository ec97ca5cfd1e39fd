// The built board running as its own process, headless, on a scratch copy of a board
// directory, with COM1 on a loopback telnet port. Its local console can be read as it goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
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
  const std::string& console() const { return console_text_; }
  // The board's scratch directory: what the board wrote can be read back here.
  const ScratchDir& directory() const { return dir_; }

  bool Running() const;
  // CPU time used so far, in seconds (the scheduler's count, in nanoseconds).
  double CpuSeconds() const;

 private:
  ScratchDir dir_;
  pid_t pid_ = -1;
  int console_ = -1;
  std::string console_text_;
};

}  // namespace virl::testing
