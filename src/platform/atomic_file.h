// Replacing a whole file so that a crash at any moment leaves either the old content or the
// new, never a mix: the new content goes into a temporary file in the same directory
// (".NAME.XXXXXX"), which is synced and then renamed over the target.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_file.h"

namespace virl {

class AtomicFileWriter {
 public:
  // Starts a rewrite of `target`. A file that is replaced keeps its permission bits; a new one
  // gets those of `access`.
  static DosResult<AtomicFileWriter> Create(const std::filesystem::path& target,
                                            NewFileAccess access = NewFileAccess::kShared);

  // Abandons an uncommitted rewrite: the temporary goes, the target stays as it was.
  ~AtomicFileWriter();
  AtomicFileWriter(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Adds bytes to the new content.
  int Write(std::span<const std::uint8_t> bytes);
  int Write(std::string_view bytes);

  // Syncs the temporary, renames it over the target and syncs the directory. Temporaries of
  // the same target left by an earlier crash are removed afterwards (so two rewrites of one
  // file must not overlap). On failure the target is unchanged and the temporary is gone;
  // only a failed sync of the directory is reported after the new content is in place.
  int Commit();

  const std::filesystem::path& temporary_path() const { return temporary_; }

 private:
  AtomicFileWriter(std::filesystem::path target, std::filesystem::path temporary, DosFile file)
      : target_(std::move(target)), temporary_(std::move(temporary)), file_(std::move(file)) {}
  void Abandon();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  DosFile file_;
  std::uint64_t written_ = 0;
};

int RewriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                          NewFileAccess access = NewFileAccess::kShared);
// The lines with CR LF line ends.
int RewriteTextFileAtomically(const std::filesystem::path& target,
                              const std::vector<std::string>& lines,
                              NewFileAccess access = NewFileAccess::kShared);

// Whether `entry_name` is the name of a temporary that a rewrite of `target_name` makes.
bool IsAtomicTemporaryOf(std::string_view entry_name, std::string_view target_name);

}  // namespace virl
