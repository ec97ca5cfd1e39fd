/*
 * Implements the board's DOS calls. Each name is mapped through the DosPathMapper, and the host
 * path goes to DosFile, the text and atomic file helpers, or a POSIX call, with failures
 * translated into DOS error numbers. When a trace vector is set, it collects commit and rewrite
 * events in call order.
 */
#include "platform/dos_services.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_date.h"
#include "platform/disk_step.h"
#include "platform/dos_text_file.h"
#include "platform/rename_no_replace.h"

namespace virl {

// paths_ is built from environment_ after the move, which works because environment_ is declared
// before paths_.
DosServices::DosServices(EnvironmentLookup environment)
    : environment_(std::move(environment)), paths_(environment_) {}

DosResult<DosFile> DosServices::Open(std::string_view name, OpenMode mode,
                                     NewFileAccess access) const {
  return DosFile::Open(HostPath(name), mode, access);
}

DosResult<std::vector<std::string>> DosServices::ReadTextFile(std::string_view name) const {
  return virl::ReadTextFile(HostPath(name));
}

int DosServices::WriteTextFile(std::string_view name, const std::vector<std::string>& lines,
                               NewFileAccess access) const {
  return virl::WriteTextFile(HostPath(name), lines, access);
}

int DosServices::AppendTextFile(std::string_view name, const std::vector<std::string>& lines,
                                NewFileAccess access) const {
  return virl::AppendTextFile(HostPath(name), lines, access);
}

DosResult<AtomicFileWriter> DosServices::StartRewrite(std::string_view name,
                                                      NewFileAccess access) const {
  return AtomicFileWriter::Create(HostPath(name), access);
}

int DosServices::RewriteFileAtomically(std::string_view name, std::string_view bytes,
                                       NewFileAccess access) const {
  // The trace entry is made before the rewrite runs, so it is recorded even when the rewrite
  // fails.
  if (trace_ != nullptr) trace_->push_back("rewrite " + std::string(name));
  return virl::RewriteFileAtomically(HostPath(name), bytes, access);
}

int DosServices::RewriteTextFileAtomically(std::string_view name,
                                           const std::vector<std::string>& lines,
                                           NewFileAccess access) const {
  return virl::RewriteTextFileAtomically(HostPath(name), lines, access);
}

// Opens a read-only descriptor of its own, fsyncs it and closes it. A missing file returns the
// not-found error from the open.
int DosServices::CommitFile(std::string_view name) const {
  if (trace_ != nullptr) trace_->push_back("commit " + std::string(name));
  DosResult<DosFile> file = DosFile::Open(HostPath(name), OpenMode::kRead);
  if (!file.ok()) return file.error();
  // fsync commits the file's data whichever descriptor wrote it.
  if (const int error = file.value().Flush(); error != kDosOk) return error;
  return file.value().Close();
}

// The name is mapped once, so the step hook and unlink see the same path. ENOENT becomes file or
// path not found.
int DosServices::Erase(std::string_view name) const {
  const std::filesystem::path path = HostPath(name);
  BeforeDiskStep("erase", path);
  if (::unlink(path.c_str()) == 0) return kDosOk;
  return DosErrorForPath(errno, path, IoDirection::kWrite);
}

// Both names go through the mapper, so each picks up the spelling of an existing entry that
// differs only in case.
int DosServices::Rename(std::string_view from, std::string_view to) const {
  return RenameNoReplace(HostPath(from), HostPath(to));
}

// stat follows symbolic links, so the size, time and directory flag describe the link's target.
DosResult<DosFileInfo> DosServices::FileInfo(std::string_view name) const {
  const std::filesystem::path path = HostPath(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return DosResult<DosFileInfo>::Failure(DosErrorForPath(errno, path, IoDirection::kRead));
  }
  DosFileInfo info;
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.packed_time = PackDosDateTime(st.st_mtime);
  info.is_directory = S_ISDIR(st.st_mode);
  return info;
}

// Drive 0 measures the file system holding the current directory, and a letter maps through
// DriveRoot. A root that is missing, or not a directory, reports kDosInvalidDrive. f_bavail counts
// blocks available to unprivileged users times the fragment size, e.g. 1000 blocks of 4096 bytes
// give 4096000.
DosResult<std::uint64_t> DosServices::FreeSpace(char drive) const {
  using Result = DosResult<std::uint64_t>;
  std::filesystem::path root = ".";
  if (drive != 0) {
    const bool letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
    if (!letter) return Result::Failure(kDosInvalidDrive);
    root = paths_.DriveRoot(drive);
  }
  struct statvfs fs {};
  if (::statvfs(root.c_str(), &fs) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Result::Failure(kDosInvalidDrive);
    return Result::Failure(DosErrorFromErrno(errno, IoDirection::kRead));
  }
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

// Changes the whole process's current directory, which unrooted names resolve against afterwards.
// Drive roots keep the start directory captured when the mapper was made.
int DosServices::ChangeDirectory(std::string_view name) const {
  if (::chdir(HostPath(name).c_str()) == 0) return kDosOk;
  if (errno == ENOENT || errno == ENOTDIR) return kDosPathNotFound;
  return DosErrorFromErrno(errno, IoDirection::kRead);
}

// Without a lookup function, every variable reads as unset.
std::optional<std::string> DosServices::GetEnvironment(const std::string& name) const {
  return environment_ ? environment_(name) : std::nullopt;
}

}  // namespace virl
