// Turns file names as the board writes them ("C:\BOARD\USERS\USERIDS.BBS", "MSGS\O17.MSG")
// into host paths.
//
// - Backslashes and slashes both separate components; empty components and "." are dropped,
//   and trailing dots are dropped as DOS drops them ("NAME." is "NAME").
// - A drive letter maps through VIRL_DRIVE_<letter> (a host directory, relative ones taken
//   from the start directory); without it the drive's root is the directory the process was
//   in when the mapper was made.
// - "X:\a\b" and "\a\b" (drive C) start at the drive's root. Their ".." components are
//   resolved by name and stop at the root, as "C:\.." is "C:\" in DOS, so such a name never
//   leaves its drive. Symbolic links inside a drive are followed as the host has them.
// - "X:a" and plain names are relative to the process's current directory; their ".." is
//   left to the host, since the board chose that directory itself.
// - Each component that does not exist as written matches an entry of its directory that
//   differs only in ASCII letter case (the first in byte order when several do); one that
//   matches nothing keeps the name as written, so new files get the board's spelling.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/environment.h"

namespace virl {

class DosPathMapper {
 public:
  explicit DosPathMapper(EnvironmentLookup environment);

  std::filesystem::path ToHost(std::string_view dos_name) const;

  // The host directory of drive `letter` ('A'..'Z', either case).
  std::filesystem::path DriveRoot(char letter) const;

  const std::filesystem::path& start_directory() const { return start_directory_; }

 private:
  EnvironmentLookup environment_;
  std::filesystem::path start_directory_;
};

// The entry of `directory` named `name`: `name` itself when it exists, else one that differs
// only in letter case; nothing when neither does.
std::optional<std::string> FindEntryIgnoringCase(const std::filesystem::path& directory,
                                                 const std::string& name);

}  // namespace virl
