/*
 * Implements F and T: asks for a registered user and a start, then scans the messages from or to
 * that user and logs the search.
 */
#include <chrono>
#include <string>

#include "board/activity_log.h"
#include "messages/scan_messages.h"
#include "terminal/caller_output.h"
#include "users/ask_user_name.h"
#include "users/user_lookup.h"

namespace virl {
namespace {

enum class Filter { kSender, kAddressee };

void ScanByUser(Board& board, Filter filter) {
  if (!CallerPresent(board)) return;
  CallerColor(board, 'W');
  const bool sender = filter == Filter::kSender;
  const std::int16_t user =
      AskUserName(board, sender ? " Sender's name? " : " Name of the addressee: ");
  // Zero means the name was not found.
  if (user == 0) {
    CallerColor(board, 'R');
    SendLine(board, " That Person Is Not Registered.");
    board.machine.Pause(std::chrono::milliseconds(1500));
    return;
  }
  const int start = AskStartMessage(board);
  // The user goes in the sender slot for F and the addressee slot for T, and zero leaves the other
  // slot unfiltered. A start of 0 or less skips the scan.
  if (start > 0) ScanMessages(board, start, sender ? user : 0, sender ? 0 : user, 0);
  // The log names the user cut to 14 characters and is written even when no scan ran.
  const std::string name = GetUserName(board, user).str().substr(0, 14);
  WriteLogEntry(board, (sender ? "MESSAGES FROM " : "MESSAGES TO ") + name, LogEvent::kViewed);
}

}  // namespace

void ScanFromSender(Board& board) {
  ScanByUser(board, Filter::kSender);
}

void ScanToAddressee(Board& board) {
  ScanByUser(board, Filter::kAddressee);
}

}  // namespace virl
