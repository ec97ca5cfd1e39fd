/*
 * Packs the message base in stages: the deleted texts are erased, the live entries saved and the
 * index reloaded. If the sysop asks for it, RenumberMessages then gives each entry its position as
 * number and writes TEMP.FIL. RenumberThreadKeys reads TEMP.FIL back to carry the thread subjects
 * over. The journal is written next, and FinishRenumbering renames the files and installs the new
 * index. Step calls the optional after_pack_step hook between stages.
 */
#include "messages/pack_messages.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "messages/message_deletion.h"
#include "messages/message_index_file.h"
#include "messages/message_names.h"
#include "messages/renumber_journal.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

using std::chrono::milliseconds;

// Each line of the list reads "O<old>.MSG*O<new>.MSG".
constexpr std::string_view kRenumberList = "TEMP.FIL";
constexpr std::size_t kListLineLength = 80;
constexpr std::size_t kNumberDigits = 5;

void Step(Board& board) {
  if (board.messages.after_pack_step) board.messages.after_pack_step();
}

void LocalNotice(Board& board, std::string_view text) {
  board.machine.console().WriteLine(text);
  board.machine.Pause(milliseconds(3000));
}

// The digits of `text` from `from` up to the next ".", at most five of them.
std::optional<std::string> NumberBefore(std::string_view text, std::size_t from) {
  const std::size_t dot = text.find('.', from);
  // Empty digits, more than five digits or a missing dot give nothing. For example, in
  // "O17.MSG*O3.MSG" starting at 1 the dot is at 3, giving "17"; starting at star + 2 = 9 the dot
  // is at 10, giving "3".
  if (dot == std::string_view::npos || dot == from || dot - from > kNumberDigits)
    return std::nullopt;
  const std::string_view digits = text.substr(from, dot - from);
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::string(digits);
}

}  // namespace

void PackMessages(Board& board) {
  EraseDeletedTexts(board);
  // The index is reloaded after saving, so positions match the entries that were kept.
  SaveLiveEntries(board);
  Step(board);
  LoadMessageIndex(board);
  // Only Y renumbers; any other key leaves the numbers as they are.
  if (AskKey(board, "Re-number Messages (Y/N)? ") == 'Y') {
    RenumberMessages(board);
    RenumberThreadKeys(board);
    // The renamed texts and the renumbered index reach the disk together.
    WriteRenumberJournal(board);
    // False means live mode: each rename goes through CheckDos rather than being passed over.
    FinishRenumbering(board, false);
  }
  // The index is saved and reloaded whether or not renumbering ran.
  SaveMessageIndex(board);
  Step(board);
  LoadMessageIndex(board);
}

void EraseDeletedTexts(Board& board) {
  SendLine(board, "Packing Messages!");
  const MessageIndex& index = board.messages.index;
  for (int position = 1; position <= index.count; ++position) {
    const MessageHeader& h = index.at(position);
    if (h.deleted == 0) continue;
    // An erase that fails is reported on the local screen and skipped, with no Step for that
    // entry.
    if (board.machine.dos().Erase(MessageTextName(board, h.number)) != kDosOk) {
      LocalNotice(board, "CAN'T FIND " + MessageFileName(h.number).str());
      continue;
    }
    Step(board);
  }
}

void RenumberMessages(Board& board) {
  MessageIndex& index = board.messages.index;
  std::vector<std::string> renamings;
  for (int position = 1; position <= index.count; ++position) {
    // Positions start at 1, so the k-th live message becomes number k. For example, message 17 at
    // position 3 gives the line "O17.MSG*O3.MSG".
    const std::int16_t number = index.at(position).number;
    if (number != position)
      renamings.push_back(MessageFileName(number).str() + "*" + MessageFileName(position).str());
  }
  // The list is written before any number changes in memory, because it needs the old numbers.
  CheckDos(board.machine.dos().RewriteTextFileAtomically(kRenumberList, renamings));
  Step(board);

  SendLine(board, "Re-Numbering Messages!");
  for (int position = 1; position <= index.count; ++position) {
    MessageHeader& h = index.at(position);
    if (h.number == position) continue;
    SendLine(board, "Renamed " + MessageFileName(h.number).str() + " to " +
                        MessageFileName(position).str());
    // Only the index entry changes here; the text files are renamed later, from the journal
    // compared with the old index.
    h.number = static_cast<std::int16_t>(position);
    board.machine.Pause(milliseconds(500));
  }
}

void RenumberThreadKeys(Board& board) {
  ClearCallerScreen(board, false);
  const DosResult<std::vector<std::string>> list = board.machine.dos().ReadTextFile("temp.fil");
  if (!list.ok()) {
    LocalNotice(board, "CAN'T FIND TEMP.FIL");
    return;
  }
  for (const std::string& whole : list.value()) {
    const std::string_view line = std::string_view(whole).substr(0, kListLineLength);
    const std::size_t star = line.find('*');
    // Lines not shaped like "O…*O…" are skipped.
    if (!line.starts_with('O') || star == std::string_view::npos ||
        line.substr(star + 1, 1) != "O") {
      continue;
    }
    const std::optional<std::string> old_number = NumberBefore(line, 1);
    const std::optional<std::string> new_number = NumberBefore(line, star + 2);
    if (!old_number || !new_number) continue;
    // For example, every subject "MSG 17" becomes "MSG 3".
    RenameThread(board, "MSG " + *old_number, "MSG " + *new_number);
    board.machine.Pause(milliseconds(500));
  }
}

}  // namespace virl
