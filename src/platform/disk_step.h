// The moment just before the board changes the disk: a write, a truncation, a rename or an
// erase. Tests that kill the board in the middle of its disk work (to prove that no moment
// can lose what was stored) set the hook and count these moments; the board never sets it,
// so all it costs is the test of a null pointer.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace virl {

// `what` is "write", "truncate", "rename" or "erase"; `path` the file it changes.
using DiskStepHook = void (*)(std::string_view what, const std::filesystem::path& path);

inline DiskStepHook disk_step_hook = nullptr;

inline void BeforeDiskStep(std::string_view what, const std::filesystem::path& path) {
  if (disk_step_hook != nullptr) disk_step_hook(what, path);
}

// For a file known only by its descriptor: the path names it through /proc/self/fd.
inline void BeforeDiskStep(std::string_view what, int fd) {
  if (disk_step_hook != nullptr)
    disk_step_hook(what, std::filesystem::path("/proc/self/fd") / std::to_string(fd));
}

}  // namespace virl
