/*
 * Opens host files for the board and runs every operation on the descriptor through POSIX calls,
 * turning errno into DOS error numbers. Open picks flags and permission bits from the mode, then
 * checks what it opened with fstat, refusing directories and tightening owner-only files. Reads
 * and writes use pread and pwrite at explicit offsets and loop over short transfers and EINTR. A
 * failed write is cut back to the file's old size. A DosFile owns its descriptor: moves hand it
 * over and leave -1 behind, and the destructor or Close releases it.
 */
#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/disk_step.h"

namespace virl {
namespace {

// Every mode adds close-on-exec, so child processes do not inherit board files, and O_NOCTTY, so
// opening a terminal device never makes it the controlling terminal. Only kCreate truncates;
// kOpenOrCreate keeps existing content.
int OpenFlags(OpenMode mode) {
  constexpr int kAlways = O_CLOEXEC | O_NOCTTY;
  switch (mode) {
    case OpenMode::kRead:
      return kAlways | O_RDONLY;
    case OpenMode::kReadWrite:
      return kAlways | O_RDWR;
    case OpenMode::kCreate:
      return kAlways | O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::kOpenOrCreate:
      return kAlways | O_RDWR | O_CREAT;
  }
  // Reached only for a value outside the enumeration; it falls back to read-only.
  return kAlways | O_RDONLY;
}

// This mode only matters when O_CREAT makes a new file, and the umask still applies on top, e.g.
// 0644 with umask 022 stays 0644.
mode_t PermissionBits(NewFileAccess access) {
  return access == NewFileAccess::kOwnerOnly ? 0600 : 0644;
}

}  // namespace

// Tells a missing file from a missing directory by stat'ing the parent. A bare name like "X.DAT"
// has an empty parent, so it is checked against ".". A parent that exists but is not a directory
// also counts as path not found.
int DosNotFoundError(const std::filesystem::path& host_path) {
  std::filesystem::path directory = host_path.parent_path();
  if (directory.empty()) directory = ".";
  struct stat st {};
  if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  return kDosFileNotFound;
}

int DosErrorForPath(int errno_value, const std::filesystem::path& host_path,
                    IoDirection direction) {
  // Only ENOENT needs the path; every other errno maps the same way whatever the path is.
  if (errno_value == ENOENT) return DosNotFoundError(host_path);
  return DosErrorFromErrno(errno_value, direction);
}

DosResult<DosFile> DosFile::Open(const std::filesystem::path& host_path, OpenMode mode,
                                 NewFileAccess access) {
  // Read-only opens report errors as read failures; every other mode, including a failed create,
  // reports them as write failures.
  const IoDirection direction = mode == OpenMode::kRead ? IoDirection::kRead : IoDirection::kWrite;
  const int fd = ::open(host_path.c_str(), OpenFlags(mode), PermissionBits(access));
  if (fd < 0) return DosResult<DosFile>::Failure(DosErrorForPath(errno, host_path, direction));
  // The descriptor is wrapped at once, so every early return below closes it through the
  // destructor.
  DosFile file(fd, mode != OpenMode::kRead);

  // The check uses the descriptor rather than the path, so it tests the object that was actually
  // opened.
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return DosResult<DosFile>::Failure(DosErrorFromErrno(errno, direction));
  // The host opens directories for reading; DOS refuses them.
  if (S_ISDIR(st.st_mode)) return DosResult<DosFile>::Failure(kDosAccessDenied);
  // A private file made readable to others by an older run or by hand is closed up again;
  // when the board does not own it, the host's bits stand.
  if (access == NewFileAccess::kOwnerOnly && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) {
    (void)::fchmod(fd, st.st_mode & 0700);
  }
  return file;
}

// Default-constructed and moved-from files hold -1 and close nothing.
DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
}

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), writable_(other.writable_) {}

// Self-assignment is skipped because it would close the descriptor it is about to keep. Otherwise
// the current descriptor is closed silently before the other's is taken.
DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    writable_ = other.writable_;
  }
  return *this;
}

// Views the string's chars as bytes without copying; the span is only valid while the viewed text
// lives.
std::span<const std::uint8_t> DosFile::AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Loops because pread may return fewer bytes than asked, and EINTR retries at the same offset. A
// zero return means end of file, so the count falls short only there. If an error follows bytes
// already read, the whole call fails and those bytes are not counted.
DosResult<std::size_t> DosFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
  if (fd_ < 0) return DosResult<std::size_t>::Failure(kDosFileNotOpen);
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n =
        ::pread(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosResult<std::size_t>::Failure(DosErrorFromErrno(errno, IoDirection::kRead));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// A short count, e.g. 10 of 16 bytes near the end, becomes kDosDiskReadError rather than a partial
// success.
int DosFile::ReadExactAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
  const DosResult<std::size_t> read = ReadAt(offset, buffer);
  if (!read.ok()) return read.error();
  return read.value() == buffer.size() ? kDosOk : kDosDiskReadError;
}

// Files opened read-only are refused before the disk is touched. The size is recorded first so
// that a failure can shrink the file back.
int DosFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) const {
  if (fd_ < 0) return kDosFileNotOpen;
  if (!writable_) return kDosAccessDenied;
  BeforeDiskStep("write", fd_);
  // A write is all or nothing: one cut short (a full disk) must not leave part of a record or
  // of a line behind, or every later record would sit at the wrong offset.
  const DosResult<std::uint64_t> old_size = Size();
  if (!old_size.ok()) return old_size.error();
  // Shrinks only when the file grew, so bytes overwritten inside the old size stay changed. E.g.
  // old size 100 and a 50-byte write at 90 failing after 20 bytes leaves size 110, which is
  // truncated back to 100. A truncate failing other than by EINTR is ignored, and the original
  // error is returned.
  const auto cut_back = [&](int error) {
    const DosResult<std::uint64_t> size = Size();
    if (size.ok() && size.value() > old_size.value()) {
      while (::ftruncate(fd_, static_cast<off_t>(old_size.value())) != 0 && errno == EINTR) {
      }
    }
    return error;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return cut_back(DosErrorFromErrno(errno, IoDirection::kWrite));
    }
    // A pwrite that writes nothing would otherwise loop forever, so it counts as a write error.
    if (n == 0) return cut_back(kDosDiskWriteError);
    done += static_cast<std::size_t>(n);
  }
  return kDosOk;
}

int DosFile::WriteAt(std::uint64_t offset, std::string_view bytes) const {
  return WriteAt(offset, AsBytes(bytes));
}

// The end comes from fstat at call time, not from O_APPEND, and WriteAt's cut-back applies to the
// appended bytes.
int DosFile::Append(std::span<const std::uint8_t> bytes) const {
  const DosResult<std::uint64_t> size = Size();
  if (!size.ok()) return size.error();
  return WriteAt(size.value(), bytes);
}

// Reports the size the host sees now, including writes made through other descriptors.
DosResult<std::uint64_t> DosFile::Size() const {
  if (fd_ < 0) return DosResult<std::uint64_t>::Failure(kDosFileNotOpen);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    return DosResult<std::uint64_t>::Failure(DosErrorFromErrno(errno, IoDirection::kRead));
  }
  return static_cast<std::uint64_t>(st.st_size);
}

// Can shrink or extend the file; ftruncate fills an extension with zero bytes.
int DosFile::Truncate(std::uint64_t size) const {
  if (fd_ < 0) return kDosFileNotOpen;
  if (!writable_) return kDosAccessDenied;
  BeforeDiskStep("truncate", fd_);
  while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return DosErrorFromErrno(errno, IoDirection::kWrite);
  }
  return kDosOk;
}

// Needs only an open descriptor, so a read-only file can be flushed too.
int DosFile::Flush() const {
  if (fd_ < 0) return kDosFileNotOpen;
  if (::fsync(fd_) == 0) return kDosOk;
  // Devices and pipes have nothing to commit.
  if (errno == EINVAL || errno == EROFS) return kDosOk;
  return DosErrorFromErrno(errno, IoDirection::kWrite);
}

// The descriptor is cleared before close runs, so a second Close returns kDosFileNotOpen and the
// destructor does nothing. EINTR counts as success because the descriptor is gone either way.
int DosFile::Close() {
  if (fd_ < 0) return kDosFileNotOpen;
  // Linux releases the descriptor even when close fails, so it is never retried.
  const int result = ::close(std::exchange(fd_, -1));
  if (result == 0 || errno == EINTR) return kDosOk;
  return DosErrorFromErrno(errno, IoDirection::kWrite);
}

}  // namespace virl
