#include <array>
#include <string>

#include "files/file_sections.h"
#include "files/section_files.h"
#include "platform/atomic_file.h"
#include "platform/dos_file.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

constexpr std::size_t kCopyBuffer = 4096;

bool SameDrive(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty()) return from.empty() == to.empty();
  return from.front() == to.front();
}

// Copies `from` to the new file `to`; on any failure the partial copy is removed. The copy
// is written under a scratch name and renamed into place once whole, so not even a crash
// leaves a file cut short under the real name. The source is not touched.
bool CopyFile(DosServices& dos, const std::string& from, const std::string& to) {
  DosResult<DosFile> source = dos.Open(from, OpenMode::kRead);
  if (!source.ok()) return false;
  DosResult<AtomicFileWriter> target = dos.StartRewrite(to);
  if (!target.ok()) return false;
  std::array<std::uint8_t, kCopyBuffer> buffer{};
  std::uint64_t offset = 0;
  bool written = true;
  for (;;) {
    const DosResult<std::size_t> read = source.value().ReadAt(offset, buffer);
    if (!read.ok()) {
      written = false;
      break;
    }
    if (read.value() == 0) break;
    if (target.value().Write(std::span<const std::uint8_t>(buffer.data(), read.value())) !=
        kDosOk) {
      written = false;
      break;
    }
    offset += read.value();
  }
  return written && target.value().Commit() == kDosOk;
}

}  // namespace

bool MoveFileBetweenSections(Board& board, std::string_view name, int from, int to) {
  const BoardConfig& config = board.config;
  const std::string_view from_dir = SectionDirectory(config, from);
  const std::string_view to_dir = SectionDirectory(config, to);
  SendLine(board, "From: " + std::string(from_dir) + std::string(name) +
                      " To: " + std::string(to_dir) + std::string(name));
  const auto source = SectionFilePath(config, name, from);
  const auto target = SectionFilePath(config, name, to);
  if (!source || !target) return false;

  DosServices& dos = board.machine.dos();
  if (SameDrive(from_dir, to_dir)) return dos.Rename(*source, *target) == kDosOk;
  // A file of that name in the target directory is never overwritten.
  if (dos.FileInfo(*target).ok()) return false;
  if (!CopyFile(dos, *source, *target)) return false;
  // Should the source refuse to go, the file is in both places rather than in none.
  dos.Erase(*source);
  return true;
}

}  // namespace virl
