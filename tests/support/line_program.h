// A program of the caller's or the board's side (lrzsz, the transfer driver) started on a
// line: its standard input and output joined to given descriptors, as a terminal program or
// the board would run it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace virl::testing {

// Starts `argv` (looked up on PATH) in `directory`, reading `in` and writing `out`. Its
// standard error goes to /dev/null unless `keep_stderr`; the descriptors in `close_in_child`
// are closed in the child so that it holds no other end of the line. -1 when fork fails.
pid_t StartOnLine(const std::vector<std::string>& argv, int in, int out,
                  const std::filesystem::path& directory, bool keep_stderr = false,
                  std::initializer_list<int> close_in_child = {});

// Waits for `pid`: its exit code, or 128 plus the signal that ended it.
int ExitCode(pid_t pid);

}  // namespace virl::testing
