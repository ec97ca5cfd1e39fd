/*
 * Rewrites one section's DIRn.BBS through an atomic writer and acts on every line of the named
 * file. Withdraw drops the line, rename replaces its key columns with the new name, and edit asks
 * for a new description. Every line kept is written with CRLF. After the first write error no more
 * is written and nothing is committed.
 */
#include <optional>
#include <string>

#include "files/ask_description.h"
#include "files/file_error.h"
#include "files/file_sections.h"
#include "files/list_line.h"
#include "files/list_reader.h"
#include "files/section_text.h"
#include "files/sysop_file_menu.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

// The line with a new description in columns 39 to 78, or unchanged when the sysop says N.
std::string EditedDescription(Board& board, const std::string& line) {
  // Everything before the description column is kept in front of the new description, so the name
  // and the other columns stay as they were.
  const std::string prefix = BlankFilled(line, kDescriptionColumn);
  // A line that ends before the description column has no current description.
  const std::string current =
      line.size() > kDescriptionColumn ? line.substr(kDescriptionColumn, kDescriptionLength) : "";
  SendBlankLines(board, 1);
  SendLine(board, "Current: " + current);
  const std::string description = AskDescription(board);
  const char answer = AskKey(board, "Accept New Description? (Y/N) ");
  // A caller gone in the middle answered nothing.
  if (answer == 'N' || !CallerPresent(board)) return line;
  return prefix + description;
}

}  // namespace

void EditListLine(Board& board, std::string_view name, std::string_view new_name,
                  std::string_view section_text, ListEdit mode) {
  const int n = SectionNumber(section_text);
  // A section text that maps to no configured section leaves every list untouched.
  if (!IsSection(board.config, n)) return;
  const std::string list = SectionListPath(board.config, n);
  std::optional<ListReader> reader = ListReader::Open(board, list);
  if (!reader) return;
  DosResult<AtomicFileWriter> rewrite = board.machine.dos().StartRewrite(list);
  if (!rewrite.ok()) {
    ReportFileError(board, list, rewrite.error());
    return;
  }
  AtomicFileWriter& writer = rewrite.value();
  // The padded key is used only in the removal message.
  const std::string key = BlankFilled(name, kListKeyLength);
  bool found = false;
  int error = kDosOk;
  while (std::optional<std::string> line = reader->Next()) {
    std::string out = *line;
    // Every matching line is acted on, not just the first one.
    if (IsLineOf(*line, name)) {
      found = true;
      if (mode == ListEdit::kWithdraw) continue;
      if (mode == ListEdit::kRename)
        out = BlankFilled(new_name, kListKeyLength) + line->substr(kListKeyLength);
      if (mode == ListEdit::kEdit) out = EditedDescription(board, *line);
    }
    if (error == kDosOk) error = writer.Write(out + "\r\n");
  }
  // "File Not Found" goes to the local console, not the caller. Withdraw never reports this, and
  // its removal message is sent even when no line matched.
  if (!found && mode != ListEdit::kWithdraw) board.machine.console().WriteLine("File Not Found");
  if (mode == ListEdit::kWithdraw) SendLine(board, key + " Removed From " + list);
  // Commit runs only when every write succeeded, so any error is reported once here.
  if (error == kDosOk) error = writer.Commit();
  if (error != kDosOk) ReportFileError(board, list, error);
}

}  // namespace virl
