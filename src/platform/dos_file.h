// An open file as the board's run-time sees one: a POSIX descriptor that closes itself, with
// every operation answering a DOS error number instead of throwing. Offsets are explicit, so
// fixed-size records are read and written where they live.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/dos_error.h"

namespace virl {

enum class OpenMode {
  kRead,          // an existing file, read only
  kReadWrite,     // an existing file
  kCreate,        // created, or emptied when it exists; read/write
  kOpenOrCreate,  // created when missing, kept when it exists; read/write
};

// Permission bits of a file the board creates (before the umask). The user file and other
// files with private data are kOwnerOnly.
enum class NewFileAccess { kShared, kOwnerOnly };

class DosFile {
 public:
  static DosResult<DosFile> Open(const std::filesystem::path& host_path, OpenMode mode,
                                 NewFileAccess access = NewFileAccess::kShared);

  // Takes over an open descriptor.
  static DosFile Adopt(int fd, bool writable) { return DosFile(fd, writable); }

  DosFile() = default;  // not open
  ~DosFile();
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  bool is_open() const { return fd_ >= 0; }

  // Reads up to `buffer.size()` bytes at `offset`; fewer only at the end of the file.
  DosResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const;
  // Reads exactly `buffer.size()` bytes; running into the end is a disk read error.
  int ReadExactAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const;
  // Writes all of `bytes` at `offset`, growing the file as needed.
  int WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) const;
  int WriteAt(std::uint64_t offset, std::string_view bytes) const;
  // Writes at the current end of the file.
  int Append(std::span<const std::uint8_t> bytes) const;
  int Append(std::string_view bytes) const { return Append(AsBytes(bytes)); }

  DosResult<std::uint64_t> Size() const;
  int Truncate(std::uint64_t size) const;
  // Commits the file's data to the disk (DOS "commit file").
  int Flush() const;
  // Closes now and reports a late write error; the destructor closes silently.
  int Close();

  int fd() const { return fd_; }

 private:
  DosFile(int fd, bool writable) : fd_(fd), writable_(writable) {}
  static std::span<const std::uint8_t> AsBytes(std::string_view text);

  int fd_ = -1;
  bool writable_ = false;
};

// The DOS error for a host path that does not exist: "path not found" when its directory is
// missing too, else "file not found".
int DosNotFoundError(const std::filesystem::path& host_path);

// DosErrorFromErrno, with ENOENT told apart as DosNotFoundError does.
int DosErrorForPath(int errno_value, const std::filesystem::path& host_path, IoDirection direction);

}  // namespace virl
