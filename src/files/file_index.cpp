/*
 * Loads FILES.BBS into board.file_index as decoded records, rewrites it atomically from the table,
 * and finds entries by exact name. Records past the 1000-entry table are kept as raw bytes and
 * appended after the encoded entries on every write. The loaded flag lets WriteFileIndex overwrite
 * the file only from a loaded table. SaveFileIndex writes, then empties the table and clears the
 * flag.
 */
#include "files/file_index.h"

#include <algorithm>
#include <span>

#include "files/file_entry_codec.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"

namespace virl {

std::string FileIndexName(const Board& board) {
  return board.config.main_path.str() + "FILES.BBS";
}

namespace {

void WriteIndexFile(const Board& board) {
  const FileIndex& index = board.file_index;
  std::string bytes;
  // The reserve is the exact final size: one record per entry plus the raw tail.
  bytes.reserve(index.entries.size() * kFileEntrySize + index.records_past_limit.size());
  for (const FileEntry& entry : index.entries) {
    const FileEntryBytes record = EncodeFileEntry(entry);
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  bytes += index.records_past_limit;
  CheckDos(board.machine.dos().RewriteFileAtomically(FileIndexName(board), bytes));
}

}  // namespace

void LoadFileIndex(Board& board) {
  FileIndex& index = board.file_index;
  index.entries.clear();
  index.records_past_limit.clear();
  DosResult<DosFile> opened = board.machine.dos().Open(FileIndexName(board), OpenMode::kRead);
  if (opened.ok()) {
    const DosFile& file = opened.value();
    const std::uint64_t size = OrDie(file.Size());
    std::string bytes(size, '\0');
    const std::size_t read = OrDie(
        file.ReadAt(0, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size())));
    // The read may return fewer bytes than the reported size, so the buffer is cut to what
    // arrived.
    bytes.resize(read);
    // Only whole records count, up to kMaxFileEntries. For example, 1810 bytes give 100 records,
    // and the last 10 bytes are dropped.
    const std::size_t records = std::min(read / kFileEntrySize, kMaxFileEntries);
    index.entries.reserve(records);
    for (std::size_t k = 0; k < records; ++k) {
      const auto* record = reinterpret_cast<const std::uint8_t*>(bytes.data()) + k * kFileEntrySize;
      index.entries.push_back(
          DecodeFileEntry(std::span<const std::uint8_t, kFileEntrySize>(record, kFileEntrySize)));
    }
    // Only a table that is full can have records behind it; a broken last record of a
    // shorter file is not a record.
    if (records == kMaxFileEntries)
      index.records_past_limit = bytes.substr(records * kFileEntrySize);
  }
  // Any open failure leaves an empty table that still counts as loaded, so a later write replaces
  // the file with whatever entries were added.
  index.loaded = true;
  board.line.xon_xoff = false;
}

void SaveFileIndex(Board& board) {
  WriteIndexFile(board);
  FileIndex& index = board.file_index;
  index.entries.clear();
  // The table's memory is released too, not just its contents.
  index.entries.shrink_to_fit();
  index.records_past_limit.clear();
  index.loaded = false;
  board.line.xon_xoff = true;
}

void WriteFileIndex(Board& board) {
  // A table never loaded would replace the whole index with the few entries added to it.
  if (board.file_index.loaded) WriteIndexFile(board);
}

int FindFileEntry(const Board& board, std::string_view name) {
  if (name.empty()) return 0;
  const auto& entries = board.file_index.entries;
  const auto found =
      std::ranges::find(entries, name, [](const FileEntry& e) { return e.name.view(); });
  // The result is numbered from 1 to match FileIndex::entry, so the first entry gives 1. The name
  // must match exactly, case included.
  return found == entries.end() ? 0 : static_cast<int>(found - entries.begin()) + 1;
}

}  // namespace virl
