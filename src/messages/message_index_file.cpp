/*
 * Reads MESSAGES.BBS into the index at start-up and writes it back whole. Entries gathers
 * positions 1 to count, optionally without deleted ones. WriteIndex encodes them and appends the
 * raw records beyond the first 1000 before an atomic rewrite. The three save functions differ only
 * in which entries are written and which flags are cleared.
 */
#include "messages/message_index_file.h"

#include <vector>

#include "messages/renumber_journal.h"

namespace virl {
namespace {

std::vector<MessageHeader> Entries(const MessageIndex& index, bool live_only) {
  std::vector<MessageHeader> headers;
  headers.reserve(static_cast<std::size_t>(index.count));
  for (int position = 1; position <= index.count; ++position) {
    // Only SaveLiveEntries drops deleted entries, and only from the file.
    if (live_only && index.at(position).deleted != 0) continue;
    headers.push_back(index.at(position));
  }
  return headers;
}

void WriteIndex(Board& board, const std::vector<MessageHeader>& headers) {
  CheckDos(board.machine.dos().RewriteFileAtomically(
      MessageIndexName(board), EncodeMessageIndex(headers) + board.messages.index.unloaded_records));
}

}  // namespace

std::string MessageIndexName(const Board& board) {
  return board.config.message_path.str() + "MESSAGES.BBS";
}

std::string EncodeMessageIndex(const std::vector<MessageHeader>& headers) {
  std::string bytes;
  bytes.reserve(headers.size() * kMessageHeaderSize);
  for (const MessageHeader& header : headers) {
    const MessageHeaderBytes encoded = EncodeMessageHeader(header);
    bytes.append(encoded.begin(), encoded.end());
  }
  return bytes;
}

void LoadMessageIndex(Board& board) {
  // Runs before the read so that the index loaded is the renumbered one.
  FinishRenumbering(board, true);
  MessageIndex& index = board.messages.index;
  index.count = 0;
  index.changed = false;
  index.unsaved = false;
  index.next_number = 1;
  index.unloaded_records.clear();

  DosResult<DosFile> opened = board.machine.dos().Open(MessageIndexName(board), OpenMode::kRead);
  // A file that cannot be opened leaves an empty base whose next number is 1.
  if (!opened.ok()) return;
  const DosFile& file = opened.value();
  const std::uint64_t size = OrDie(file.Size());
  // For example, 2705 bytes give 100 records, and the 5 trailing bytes are ignored.
  const std::uint64_t records = size / kMessageHeaderSize;  // a short tail is ignored

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records * kMessageHeaderSize));
  CheckDos(file.ReadExactAt(0, bytes));
  for (std::uint64_t r = 0; r < records; ++r) {
    const auto* first = bytes.data() + r * kMessageHeaderSize;
    if (index.count < kMaxMessages) {
      ++index.count;
      index.at(index.count) =
          DecodeMessageHeader(std::span<const std::uint8_t, kMessageHeaderSize>(first, kMessageHeaderSize));
    } else {
      // These records are kept as raw bytes, never decoded, and are only written back.
      index.unloaded_records.append(reinterpret_cast<const char*>(first), kMessageHeaderSize);
    }
  }
  // Only loaded entries count here: records past the first 1000 do not raise next_number.
  if (index.count > 0) index.next_number = index.at(index.count).number + 1;
}

void SaveMessageIndex(Board& board) {
  WriteIndex(board, Entries(board.messages.index, false));
  board.messages.index.changed = false;
  board.messages.index.unsaved = false;
}

void WriteMessageIndex(Board& board) {
  WriteIndex(board, Entries(board.messages.index, false));
}

void SaveLiveEntries(Board& board) {
  WriteIndex(board, Entries(board.messages.index, true));
}

}  // namespace virl
