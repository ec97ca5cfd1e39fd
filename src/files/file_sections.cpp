/*
 * Derives section roles from the configured count: sections run from 1 to SectionCount. With three
 * or more sections, the last one is private and the one before it is for uploads. Visibility and
 * the secured rule compare the caller's level with private_file_level and upload_level against
 * those numbers. Paths join a section's directory prefix to a name that passed IsValidFileName.
 */
#include "files/file_sections.h"

#include <algorithm>

#include "files/file_index.h"
#include "files/file_names.h"
#include "platform/dos_file.h"

namespace virl {
namespace {

constexpr int kFewestWithRoles = 3;

}  // namespace

int SectionCount(const BoardConfig& config) {
  // Slot 0 of the section paths is never used, so the count stops one below kSectionSlots.
  return std::min(static_cast<int>(config.file_sections), static_cast<int>(kSectionSlots) - 1);
}

int UploadSection(const BoardConfig& config) {
  return SectionCount(config) < kFewestWithRoles ? 0 : SectionCount(config) - 1;
}

int PrivateFileSection(const BoardConfig& config) {
  return SectionCount(config) < kFewestWithRoles ? 0 : SectionCount(config);
}

int HighestVisibleSection(const Board& board) {
  const BoardConfig& config = board.config;
  if (SectionCount(config) < kFewestWithRoles) return SectionCount(config);
  const std::uint8_t level = board.caller.access_level;
  if (level >= config.private_file_level) return PrivateFileSection(config);
  if (level >= config.upload_level) return UploadSection(config);
  // With 5 sections, uploads is 4 and private is 5, so a caller below upload_level sees sections 1
  // to 3.
  return UploadSection(config) - 1;
}

bool IsSection(const BoardConfig& config, int n) {
  return n >= 1 && n <= SectionCount(config);
}

std::string_view SectionDirectory(const BoardConfig& config, int n) {
  if (!IsSection(config, n)) return {};
  // Section n indexes the slots directly.
  return config.file_section_paths[static_cast<std::size_t>(n)].view();
}

std::string SectionListName(int n) {
  return "DIR" + std::to_string(n) + ".BBS";
}

std::string SectionListPath(const BoardConfig& config, int n) {
  return std::string(SectionDirectory(config, n)) + SectionListName(n);
}

std::optional<std::string> SectionFilePath(const BoardConfig& config, std::string_view name,
                                           int n) {
  if (!IsSection(config, n) || !IsValidFileName(name)) return std::nullopt;
  // The prefix and the name are joined with no separator added.
  return std::string(SectionDirectory(config, n)) + std::string(name);
}

std::optional<std::string> SectionFilePath(const BoardConfig& config, std::string_view name, int n,
                                           std::size_t limit) {
  std::optional<std::string> path = SectionFilePath(config, name, n);
  // The limit applies to the whole path, directory included.
  if (path && path->size() > limit) return std::nullopt;
  return path;
}

bool FileInSection(Board& board, std::string_view name, int n) {
  const std::optional<std::string> path = SectionFilePath(board.config, name, n);
  if (!path) return false;
  const DosResult<DosFileInfo> info = board.machine.dos().FileInfo(*path);
  // A directory with that name does not count, and an actual open confirms the file can be read.
  if (!info.ok() || info.value().is_directory) return false;
  return board.machine.dos().Open(*path, OpenMode::kRead).ok();
}

bool IsSecured(const Board& board, std::string_view name) {
  const int k = FindFileEntry(board, name);
  if (k == 0) return false;
  const int section = board.file_index.entries[static_cast<std::size_t>(k - 1)].section;
  const BoardConfig& config = board.config;
  const std::uint8_t level = board.caller.access_level;
  // The section != 0 guards matter with fewer than three sections, where both roles are 0: an
  // entry in section 0 is then not secured.
  if (section == PrivateFileSection(config) && section != 0)
    return level < config.private_file_level;
  if (section == UploadSection(config) && section != 0) return level < config.upload_level;
  return false;
}

}  // namespace virl
