// MESSAGES.BBS, and the renumbering journal MESSAGES.NEW a crash may have left beside it: the
// index loaded as at start-up (a journal finished first, text files renamed), each header
// decoded and written back as it decodes, the index saved and loaded again.
//
// Input: a flag byte (bit 0: a journal is there), two bytes giving where the journal's bytes
// begin, then the bytes of MESSAGES.BBS followed by those of MESSAGES.NEW.
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/fuzz_board.h"
#include "messages/message_header.h"
#include "messages/message_index_file.h"
#include "messages/message_names.h"
#include "messages/renumber_journal.h"

namespace {

using virl::kMessageHeaderSize;

void CheckRoundTrip(std::span<const std::uint8_t, kMessageHeaderSize> bytes) {
  const virl::MessageHeaderBytes once =
      virl::EncodeMessageHeader(virl::DecodeMessageHeader(bytes));
  const virl::MessageHeaderBytes twice =
      virl::EncodeMessageHeader(virl::DecodeMessageHeader(once));
  if (once != twice) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool journal = (data[0] & 1) != 0;
  const std::string_view rest = virl::fuzz::AsText(data + 3, size - 3);
  const std::size_t cut = journal ? (data[1] | (data[2] << 8)) % (rest.size() + 1) : rest.size();

  for (std::size_t at = 0; at + kMessageHeaderSize <= rest.size(); at += kMessageHeaderSize) {
    CheckRoundTrip(std::span<const std::uint8_t, kMessageHeaderSize>(data + 3 + at,
                                                                      kMessageHeaderSize));
  }

  virl::fuzz::FuzzBoard fuzz;
  virl::Board& board = fuzz.board();
  board.config.message_path = "MSGS\\";
  // A few texts for a journal's renames to find.
  for (int number = 1; number <= 4; ++number)
    virl::fuzz::WriteFile("MSGS/" + virl::MessageFileName(number).str(), "text\r\n");
  virl::fuzz::WriteFile("MSGS/MESSAGES.BBS", rest.substr(0, cut));
  if (journal) virl::fuzz::WriteFile("MSGS/MESSAGES.NEW", rest.substr(cut));

  virl::LoadMessageIndex(board);
  const virl::MessageIndex& index = board.messages.index;
  if (index.count < 0 || index.count > virl::kMaxMessages) std::abort();
  const int loaded = index.count;
  const std::string unloaded = index.unloaded_records;

  virl::SaveMessageIndex(board);
  virl::LoadMessageIndex(board);
  if (index.count != loaded || index.unloaded_records != unloaded) std::abort();
  virl::SaveLiveEntries(board);
  return 0;
}
