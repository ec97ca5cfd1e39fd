/*
 * Lets the caller pick one message section from a list and then scans that section from a start
 * they choose. A private section is scanned only when the caller's level is high enough. The list
 * is shown again until a number is read or the caller leaves, and any section above 0 is logged as
 * viewed whether or not it was scanned.
 */
#include <chrono>
#include <string>

#include "board/activity_log.h"
#include "call/restricted_notice.h"
#include "messages/message_figures.h"
#include "messages/message_rights.h"
#include "messages/scan_messages.h"
#include "messages/section_list.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {

void ScanSection(Board& board) {
  const MessageFigures figures = MakeMessageFigures(board);
  const int highest = HighestSection(board);
  std::int16_t section = -1;
  while (CallerPresent(board) && section == -1) {
    ShowSectionList(board);
    SendBlankLines(board, 1);
    CallerColor(board, 'W');
    section = ReadNumber(board, static_cast<std::int16_t>(highest), 0,
                         " Select Option or Press (ENTER) To Exit: ");
  }
  // A section of -1 (the caller left before choosing) or 0 ends here, with nothing shown or
  // logged.
  if (section <= 0) return;
  const std::string chosen = std::to_string(section);
  SendLine(board, " Total Messages: " + figures.count + "   Last Message: " + figures.last_number);

  const BoardConfig& config = board.config;
  // Sections at or above private_message_area are private. With the area at 10, section 12 needs
  // private_message_level and section 3 does not.
  const bool private_area = section >= config.private_message_area;
  if (!private_area || board.caller.access_level >= config.private_message_level) {
    const int start = AskStartMessage(board);
    // AskStartMessage gives 0 when no start was chosen. The section is the only filter set; sender
    // and addressee are 0, which lets everything through.
    if (start > 0) ScanMessages(board, start, 0, 0, static_cast<std::uint8_t>(section));
  } else {
    RestrictedNotice(board);
    SendLine(board, "Restricted Area - Access Denied!");
    board.machine.Pause(std::chrono::milliseconds(2000));
  }
  WriteLogEntry(board, "MESSAGE SECTION " + chosen, LogEvent::kViewed);
}

}  // namespace virl
