/*
 * Lists every active user of the user file in record order, a page at a time, then the count of
 * active users, and logs the listing. ShowListing reads records into its own buffer until
 * ReadUserRecord returns false or the caller is gone; ShowUser draws one user, with access level,
 * telephone and address only for a level-9 caller, and AskToContinue pauses after each full page.
 * The log entry is written also when the caller is absent, but not when the user file is missing.
 */
#include "users/list_users.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "board/activity_log.h"
#include "platform/dos_file.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "users/user_file.h"
#include "users/user_record.h"
#include "terminal/printable_text.h"

namespace virl {
namespace {

constexpr int kUsersPerPage = 20;
// A sysop sees two lines per user.
constexpr int kUsersPerSysopPage = 10;
constexpr std::size_t kNumberWidth = 4;

std::string RightAligned(int number, std::size_t width) {
  std::string text = std::to_string(number);
  // Pads on the left to the width: 7 becomes "   7"; a number already wider is kept whole.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

void ShowUser(Board& board, const UserRecord& user, bool sysop) {
  CallerColor(board, 'C');
  SendText(board, "USER: " + RightAligned(user.record_number, kNumberWidth) + "     ");
  if (sysop) SendText(board, "ACCESS: " + std::string(1, LevelDigit(user.access_level)));
  SendLine(board, "    NAME: " + PrintableText(user.name.view()) + "    ");
  if (!sysop) return;
  CallerColor(board, 'W');
  SendText(board, " TEL: " + PrintableText(user.phone.view()));
  SendLine(board, " LOC: " + PrintableText(user.street.view()) + "  " +
                           PrintableText(user.city_state_zip.view()));
}

// False when the caller answers N.
bool AskToContinue(Board& board) {
  do {
    SendBlankLines(board, 1);
    const char key = AskKey(board, "Continue (Y/N)? ");
    // Enter counts as Y; any key other than N asks again.
    if (key == '\r' || key == 'Y') {
      ClearCallerScreen(board, board.line.sysop_window);
      return true;
    }
    if (key == 'N') return false;
  } while (CallerPresent(board));
  // A caller gone before answering ends the loop with true, so the listing goes on only until its
  // own CallerPresent test stops it.
  return true;
}

// The listing itself; false when the user file does not exist.
bool ShowListing(Board& board) {
  ClearCallerScreen(board, board.line.sysop_window);
  // Opened read-only so that looking at the list never creates the user file.
  DosResult<DosFile> opened = board.machine.dos().Open(board.users.file_name, OpenMode::kRead);
  if (!opened.ok()) {
    SendLine(board, "User File Not Found");
    return false;
  }
  const DosFile& file = opened.value();
  const bool sysop = board.caller.access_level == kSysopLevel;
  const int page = sysop ? kUsersPerSysopPage : kUsersPerPage;

  // A record buffer of its own: the shared one keeps whatever record the caller was at.
  UserRecord user;
  int shown = 0;
  int active_users = 0;
  for (std::int32_t number = 1; CallerPresent(board) && ReadUserRecord(file, number, user);
       ++number) {
    if (user.active == 0) continue;
    ShowUser(board, user, sysop);
    ++active_users;
    // Only shown users count toward a page: inactive records skipped above never fill one.
    if (++shown == page) {
      shown = 0;
      if (!AskToContinue(board)) return true;
    }
  }
  if (!CallerPresent(board)) return true;
  SendBlankLines(board, 1);
  SendLine(board, "There are currently " + std::to_string(active_users) + " active users.");
  SendBlankLines(board, 1);
  if (AskKey(board, "Press Enter To Continue ") == 'Y')
    board.machine.Pause(std::chrono::milliseconds(50));
  return true;
}

}  // namespace

void ListUsers(Board& board) {
  if (CallerPresent(board) && !ShowListing(board)) return;
  WriteLogEntry(board, "USER LISTING", LogEvent::kListRead);
}

}  // namespace virl
