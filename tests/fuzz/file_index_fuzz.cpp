// FILES.BBS: the file index loaded as on the way into the file system, each entry decoded and
// written back as it decodes, looked up by name, saved and loaded again.
#include <cstdlib>
#include <span>

#include "files/file_entry_codec.h"
#include "files/file_index.h"
#include "fuzz/fuzz_board.h"

namespace {

using virl::kFileEntrySize;

void CheckRoundTrip(std::span<const std::uint8_t, kFileEntrySize> bytes) {
  const virl::FileEntryBytes once = virl::EncodeFileEntry(virl::DecodeFileEntry(bytes));
  const virl::FileEntryBytes twice = virl::EncodeFileEntry(virl::DecodeFileEntry(once));
  if (once != twice) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + kFileEntrySize <= size; at += kFileEntrySize)
    CheckRoundTrip(std::span<const std::uint8_t, kFileEntrySize>(data + at, kFileEntrySize));

  virl::fuzz::FuzzBoard fuzz;
  virl::Board& board = fuzz.board();
  virl::fuzz::WriteFile("FILES.BBS", virl::fuzz::AsText(data, size));
  virl::LoadFileIndex(board);
  const virl::FileIndex& index = board.file_index;
  if (index.entries.size() > virl::kMaxFileEntries) std::abort();
  const std::size_t loaded = index.entries.size();
  const std::string past = index.records_past_limit;
  // A few names from across the table (every one would cost a full table's worth of searches).
  const std::size_t stride = loaded / 16 + 1;
  for (std::size_t k = 0; k < loaded; k += stride) {
    const virl::FileEntry& entry = index.entries[k];
    const int found = virl::FindFileEntry(board, entry.name.view());
    if (!entry.name.empty() && (found < 1 || static_cast<std::size_t>(found) > k + 1)) std::abort();
  }
  virl::SaveFileIndex(board);
  virl::LoadFileIndex(board);
  if (index.entries.size() != loaded || index.records_past_limit != past) std::abort();
  return 0;
}
