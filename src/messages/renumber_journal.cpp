#include "messages/renumber_journal.h"

#include <optional>
#include <vector>

#include "messages/message_index_file.h"
#include "messages/message_names.h"

namespace virl {
namespace {

// Every whole record's number, in file order; nothing when the file cannot be read.
std::optional<std::vector<std::int16_t>> NumbersIn(Board& board, const std::string& name,
                                                   std::string& bytes) {
  DosResult<DosFile> opened = board.machine.dos().Open(name, OpenMode::kRead);
  if (!opened.ok()) return std::nullopt;
  const std::uint64_t size = OrDie(opened.value().Size());
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(size));
  CheckDos(opened.value().ReadExactAt(0, raw));
  bytes.assign(raw.begin(), raw.end());
  std::vector<std::int16_t> numbers;
  for (std::size_t at = 0; at + kMessageHeaderSize <= raw.size(); at += kMessageHeaderSize) {
    numbers.push_back(DecodeMessageHeader(
                          std::span<const std::uint8_t, kMessageHeaderSize>(raw.data() + at,
                                                                            kMessageHeaderSize))
                          .number);
  }
  return numbers;
}

bool Exists(Board& board, const std::string& name) {
  return board.machine.dos().FileInfo(name).ok();
}

void Step(Board& board) {
  if (board.messages.after_pack_step) board.messages.after_pack_step();
}

}  // namespace

std::string RenumberJournalName(const Board& board) {
  return board.config.message_path.str() + "MESSAGES.NEW";
}

void WriteRenumberJournal(Board& board) {
  const MessageIndex& index = board.messages.index;
  std::vector<MessageHeader> headers(index.entries.begin() + 1,
                                     index.entries.begin() + 1 + index.count);
  CheckDos(board.machine.dos().RewriteFileAtomically(
      RenumberJournalName(board), EncodeMessageIndex(headers) + index.unloaded_records));
  Step(board);
}

void FinishRenumbering(Board& board, bool recovering) {
  std::string journal_bytes;
  std::string old_bytes;
  const auto renumbered = NumbersIn(board, RenumberJournalName(board), journal_bytes);
  if (!renumbered) return;
  const auto old_numbers = NumbersIn(board, MessageIndexName(board), old_bytes);

  if (old_numbers) {
    // Rising position order, as the renumbering itself went: a name is free by the time a
    // file is to take it, unless that file already has it.
    const std::size_t n = std::min(old_numbers->size(), renumbered->size());
    for (std::size_t p = 0; p < n; ++p) {
      const std::int16_t from = (*old_numbers)[p];
      const std::int16_t to = (*renumbered)[p];
      if (from == to) continue;
      const std::string old_name = MessageTextName(board, from);
      const std::string new_name = MessageTextName(board, to);
      // A live renumbering stops on a file that cannot get its new name; after a crash the
      // renames already done are passed over.
      if (!recovering || (Exists(board, old_name) && !Exists(board, new_name))) {
        CheckDos(board.machine.dos().Rename(old_name, new_name));
        Step(board);
      }
    }
  }
  CheckDos(board.machine.dos().RewriteFileAtomically(MessageIndexName(board), journal_bytes));
  Step(board);
  CheckDos(board.machine.dos().Erase(RenumberJournalName(board)));
  Step(board);
}

}  // namespace virl
