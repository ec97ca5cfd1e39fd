#include "platform/rename_no_replace.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/disk_step.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"

namespace virl {
namespace {

int RenameError(int errno_value, const std::filesystem::path& from) {
  return DosErrorForPath(errno_value, from, IoDirection::kWrite);
}

}  // namespace

int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  BeforeDiskStep("rename", from);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return kDosOk;
  }
  if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
    return detail::RenameNoReplaceByLink(from, to);
  }
  if (errno == ENOENT) {
    // Either end may be missing: a missing source is "file not found", a missing target
    // directory "path not found".
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return DosNotFoundError(from);
    return kDosPathNotFound;
  }
  return RenameError(errno, from);
}

namespace detail {

int RenameNoReplaceByLink(const std::filesystem::path& from, const std::filesystem::path& to) {
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return RenameError(errno, from);

  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return kDosOk;
    const int error = RenameError(errno, from);
    ::unlink(to.c_str());  // back to one name, as before
    return error;
  }
  if (errno == EEXIST) return kDosAccessDenied;
  if (errno == ENOENT) return kDosPathNotFound;  // the source was there: the target's folder
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return RenameError(errno, from);

  if (::lstat(to.c_str(), &st) == 0) return kDosAccessDenied;
  if (::rename(from.c_str(), to.c_str()) == 0) return kDosOk;
  return RenameError(errno, from);
}

}  // namespace detail
}  // namespace virl
