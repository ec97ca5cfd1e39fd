#include <optional>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "files/file_sections.h"
#include "files/list_line.h"
#include "files/list_reader.h"
#include "files/section_files.h"
#include "files/section_text.h"
#include "files/sysop_file_menu.h"
#include "platform/dos_text_file.h"
#include "terminal/caller_output.h"

namespace virl {

bool MoveEntryToSection(Board& board, std::string_view name, std::string_view from_text,
                        std::string_view to_text) {
  const BoardConfig& config = board.config;
  const int from = SectionNumber(from_text);
  const int to = SectionNumber(to_text);
  if (!IsSection(config, from) || !IsSection(config, to)) return false;
  const std::string from_list = SectionListPath(config, from);
  std::optional<ListReader> reader = ListReader::Open(board, from_list);
  if (!reader) return false;

  // The file first: when it cannot go, list and index stay as they are.
  if (SectionDirectory(config, from) != SectionDirectory(config, to) &&
      !MoveFileBetweenSections(board, name, from, to) && FileInSection(board, name, from)) {
    SendLine(board, std::string(name) + " stays in section " + std::string(from_text));
    return false;
  }
  if (!FileInSection(board, SectionListName(to), to)) CreateSectionList(board, to);

  std::vector<std::string> kept_lines;
  std::optional<std::string> moved;
  while (std::optional<std::string> line = reader->Next()) {
    if (IsLineOf(*line, name)) {
      moved = std::move(*line);
    } else {
      kept_lines.push_back(std::move(*line));
    }
  }
  reader.reset();
  DosServices& dos = board.machine.dos();
  if (from == to) {
    // The line goes to the end of its own list.
    if (moved) kept_lines.push_back(*moved);
  } else if (moved) {
    // Added to the new list before it leaves the old one: a crash in between leaves it in
    // both lists, never in neither.
    const std::string to_list = SectionListPath(config, to);
    const int error = dos.AppendTextFile(to_list, {*moved});
    if (error != kDosOk) {
      ReportFileError(board, to_list, error);
      return true;
    }
  }
  const int error = dos.RewriteTextFileAtomically(from_list, kept_lines);
  if (error != kDosOk) ReportFileError(board, from_list, error);
  return true;
}

}  // namespace virl
