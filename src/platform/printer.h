// LPT1: the sysop's printer, which on the host is a file the board appends to. The printer
// never stops the board: a line it cannot take (no file, write error, disk full) is dropped.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/environment.h"

namespace virl {

class Printer {
 public:
  // The file is VIRL_LPT1 (a host path; relative ones are taken from `board_directory`), else
  // LPT1.TXT in `board_directory`. It is opened for appending now and kept open for the run;
  // while it cannot be opened, each line tries again.
  Printer(const std::filesystem::path& board_directory, const EnvironmentLookup& environment);

  // Writes `text` and CR LF in one write, straight to the host (nothing is buffered here).
  void PrintLine(std::string_view text);

  bool is_open() const { return file_.is_open(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  void TryOpen();

  std::filesystem::path path_;
  DosFile file_;
};

}  // namespace virl
