/*
 * Replaces whole files through a uniquely named temporary beside the target. Create makes the
 * temporary with mkostemp and gives it the target's permissions, and Write appends at a running
 * offset. Commit flushes, closes and renames the temporary over the target, then removes leftover
 * temporaries and syncs the directory. A writer owns its temporary until the rename succeeds, and
 * destruction, move-assignment or any failure before then unlinks it. RewriteFileAtomically runs
 * the whole sequence for one buffer.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/disk_step.h"
#include "platform/dos_text_file.h"

namespace virl {
namespace {

// mkostemp needs the template to end in six X's, which it replaces in place.
constexpr std::string_view kUniqueSuffix = "XXXXXX";

std::filesystem::path DirectoryOf(const std::filesystem::path& file) {
  std::filesystem::path directory = file.parent_path();
  // A bare file name has an empty parent, and "." makes open and directory_iterator use the
  // current directory.
  return directory.empty() ? std::filesystem::path(".") : directory;
}

int SyncDirectory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno, IoDirection::kWrite);
  int error = kDosOk;
  // An EINVAL from fsync on the directory is not counted as an error.
  if (::fsync(fd) != 0 && errno != EINVAL) error = DosErrorFromErrno(errno, IoDirection::kWrite);
  ::close(fd);
  return error;
}

// Temporaries of `target` that an earlier run left when it stopped mid-rewrite.
void RemoveStrayTemporaries(const std::filesystem::path& target) {
  const std::string name = target.filename().string();
  std::error_code ec;
  // An error opening or advancing the iterator ends the sweep quietly, and failed unlinks are
  // ignored.
  for (std::filesystem::directory_iterator it(DirectoryOf(target), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (IsAtomicTemporaryOf(it->path().filename().string(), name)) {
      ::unlink(it->path().c_str());
    }
  }
}

}  // namespace

bool IsAtomicTemporaryOf(std::string_view entry_name, std::string_view target_name) {
  // The name must be '.', the target, '.', then six alphanumerics. For "MSG1" that is 12
  // characters, as in ".MSG1.a1B2c3".
  if (entry_name.size() != target_name.size() + 2 + kUniqueSuffix.size()) return false;
  if (entry_name.front() != '.' || entry_name.substr(1, target_name.size()) != target_name ||
      entry_name[1 + target_name.size()] != '.') {
    return false;
  }
  for (const char c : entry_name.substr(entry_name.size() - kUniqueSuffix.size())) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

DosResult<AtomicFileWriter> AtomicFileWriter::Create(const std::filesystem::path& target,
                                                     NewFileAccess access) {
  using Result = DosResult<AtomicFileWriter>;
  const std::filesystem::path directory = DirectoryOf(target);
  std::string pattern =
      (directory / ("." + target.filename().string() + "." + std::string(kUniqueSuffix))).string();
  // mkostemp fills in pattern, so pattern afterwards holds the real temporary name given to the
  // writer.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // A missing directory becomes the DOS "path not found" error, not a generic write error.
    if (error == ENOENT || error == ENOTDIR) return Result::Failure(kDosPathNotFound);
    return Result::Failure(DosErrorFromErrno(error, IoDirection::kWrite));
  }
  // Building the writer before fchmod means that the failure return below unlinks the temporary
  // through the destructor.
  AtomicFileWriter writer(target, pattern, DosFile::Adopt(fd, true));

  struct stat st {};
  mode_t mode = access == NewFileAccess::kOwnerOnly ? 0600 : 0644;
  // An existing regular target passes on its permission bits, so 0640 stays 0640. With no target,
  // or a target that is a directory, the file gets 0600 or 0644.
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
  if (::fchmod(fd, mode) != 0) {
    return Result::Failure(DosErrorFromErrno(errno, IoDirection::kWrite));
  }
  return writer;
}

AtomicFileWriter::~AtomicFileWriter() {
  Abandon();
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      file_(std::move(other.file_)),
      written_(other.written_) {}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
  if (this != &other) {
    // An uncommitted rewrite already held here is discarded before the other's is taken over.
    Abandon();
    target_ = std::move(other.target_);
    temporary_ = std::exchange(other.temporary_, {});
    file_ = std::move(other.file_);
    written_ = other.written_;
  }
  return *this;
}

void AtomicFileWriter::Abandon() {
  if (temporary_.empty()) return;
  // Replacing file_ with a default DosFile closes the temporary before it is unlinked.
  file_ = DosFile();
  ::unlink(temporary_.c_str());
  temporary_.clear();
}

int AtomicFileWriter::Write(std::span<const std::uint8_t> bytes) {
  if (temporary_.empty()) return kDosFileNotOpen;
  const int error = file_.WriteAt(written_, bytes);
  // The offset moves only on success, so the next write lands where the failed one would have.
  if (error == kDosOk) written_ += bytes.size();
  return error;
}

int AtomicFileWriter::Write(std::string_view bytes) {
  return Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

int AtomicFileWriter::Commit() {
  if (temporary_.empty()) return kDosFileNotOpen;
  int error = file_.Flush();
  if (error == kDosOk) error = file_.Close();
  if (error == kDosOk) BeforeDiskStep("rename", target_);
  if (error == kDosOk && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = DosErrorFromErrno(errno, IoDirection::kWrite);
  }
  if (error != kDosOk) {
    Abandon();
    return error;
  }
  // After the rename the writer is finished. Abandon does nothing, and Write or Commit return
  // kDosFileNotOpen.
  temporary_.clear();
  // The sweep runs after the rename, so this rewrite's own temporary no longer exists under a
  // matching name.
  RemoveStrayTemporaries(target_);
  // The rename is durable only once the directory is; a failure here is still reported,
  // though the new content is already in place.
  return SyncDirectory(DirectoryOf(target_));
}

int RewriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                          NewFileAccess access) {
  DosResult<AtomicFileWriter> writer = AtomicFileWriter::Create(target, access);
  if (!writer.ok()) return writer.error();
  // On a failed write the writer leaves scope uncommitted, and its temporary is removed.
  if (const int error = writer.value().Write(bytes); error != kDosOk) return error;
  return writer.value().Commit();
}

int RewriteTextFileAtomically(const std::filesystem::path& target,
                              const std::vector<std::string>& lines, NewFileAccess access) {
  return RewriteFileAtomically(target, JoinTextLines(lines), access);
}

}  // namespace virl
