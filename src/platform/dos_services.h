// The DOS services the board calls, by file name as the board writes it: files, erase,
// rename, file stamps, free space, current directory, environment and the Ctrl-Break flag.
// The program makes one and hands it to whatever touches the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/environment.h"

namespace virl {

struct DosFileInfo {
  std::uint64_t size = 0;
  std::uint32_t packed_time = 0;  // last modification, local time (dos_date.h)
  bool is_directory = false;
};

class DosServices {
 public:
  // Drive roots are read from `environment` (see dos_path.h), which also answers
  // GetEnvironment.
  explicit DosServices(EnvironmentLookup environment = ProcessEnvironment());

  const DosPathMapper& paths() const { return paths_; }
  std::filesystem::path HostPath(std::string_view dos_name) const {
    return paths_.ToHost(dos_name);
  }

  DosResult<DosFile> Open(std::string_view name, OpenMode mode,
                          NewFileAccess access = NewFileAccess::kShared) const;
  DosResult<std::vector<std::string>> ReadTextFile(std::string_view name) const;
  int WriteTextFile(std::string_view name, const std::vector<std::string>& lines,
                    NewFileAccess access = NewFileAccess::kShared) const;
  int AppendTextFile(std::string_view name, const std::vector<std::string>& lines,
                     NewFileAccess access = NewFileAccess::kShared) const;
  DosResult<AtomicFileWriter> StartRewrite(std::string_view name,
                                           NewFileAccess access = NewFileAccess::kShared) const;
  int RewriteFileAtomically(std::string_view name, std::string_view bytes,
                            NewFileAccess access = NewFileAccess::kShared) const;
  int RewriteTextFileAtomically(std::string_view name, const std::vector<std::string>& lines,
                                NewFileAccess access = NewFileAccess::kShared) const;

  // Commits a file's data to the disk (DOS "commit file"), whoever wrote it.
  int CommitFile(std::string_view name) const;
  // For tests: every commit and atomic rewrite is noted here in order, as "commit NAME" and
  // "rewrite NAME".
  void set_trace(std::vector<std::string>* trace) { trace_ = trace; }

  // 2 when the file is missing (3 when its directory is), 5 for a directory or a file the
  // host will not let go.
  int Erase(std::string_view name) const;
  // Never replaces: 5 when `to` exists, 2 when `from` is missing.
  int Rename(std::string_view from, std::string_view to) const;
  DosResult<DosFileInfo> FileInfo(std::string_view name) const;
  // Bytes free to the board on drive `letter` ('A'..'Z'), or on the file system of the current
  // directory for 0. The full host figure: callers that show it as DOS did cap it themselves.
  DosResult<std::uint64_t> FreeSpace(char drive) const;
  // 3 when the directory is missing.
  int ChangeDirectory(std::string_view name) const;

  std::optional<std::string> GetEnvironment(const std::string& name) const;

  // DOS's BREAK setting: kept so the board can read back what it set; nothing acts on it.
  bool break_checking() const { return break_checking_; }
  void set_break_checking(bool on) { break_checking_ = on; }

 private:
  EnvironmentLookup environment_;
  DosPathMapper paths_;
  bool break_checking_ = false;
  std::vector<std::string>* trace_ = nullptr;
};

}  // namespace virl
