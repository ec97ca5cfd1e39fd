/*
 * Builds each BOARDREC.BBS line and appends it. WriteLogEntry cuts the text, builds the call line
 * for kLogoff or an event line for every other kind, cuts the result to 80 columns and hands it to
 * the DOS append; CheckDos deals with a failed append. Event lines begin with '_' and the date
 * from LogonDate.
 */
#include "board/activity_log.h"

#include <string>

#include "platform/dos_error.h"
#include "terminal/clock.h"

namespace virl {
namespace {

constexpr std::size_t kTextLength = 25;
constexpr std::size_t kLineLength = 80;
constexpr std::size_t kDateLength = 8;
constexpr std::size_t kStampLength = 14;

// The logon date with the blank behind it, in eight columns so the names line up: "5-9-92"
// gets two blanks, "12-31-92" none (its blank falls off the eighth column).
std::string LogonDate(std::string_view stamp) {
  // With no blank, the whole stamp is taken as the date; with one, the blank stays part of it.
  const std::size_t blank = stamp.find(' ');
  std::string date(stamp.substr(0, blank == std::string_view::npos ? blank : blank + 1));
  if (date.size() > kDateLength) date.resize(kDateLength);
  // Only six- and seven-character dates are padded, so a date of five characters or fewer stays
  // short.
  if (date.size() == 6 || date.size() == 7) date.resize(kDateLength, ' ');
  return date;
}

std::string EventLine(const Board& board, std::string_view text, LogEvent kind) {
  std::string head =
      "_" + LogonDate(board.caller.logon_stamp) + ":  " + board.caller.name.str();
  const std::string t(text);
  switch (kind) {
    case LogEvent::kUploaded:
      return head + " UPLOADED " + t + " - " + board.file_section.protocol_name.str();
    case LogEvent::kDownloaded:
      return head + " DOWNLOADED " + t + " - " + board.file_section.protocol_name.str();
    case LogEvent::kViewed:
      return head + " VIEWED " + t;
    case LogEvent::kRestrictedArea:
      return head + " RESTRICTED AREA ATTEMPT";
    case LogEvent::kPagedSysop:
      return head + " ATTEMPTED TO PAGE THE SYSOP";
    case LogEvent::kComment:
      return head + " LEFT A COMMENT";
    case LogEvent::kLookedFor:
      return head + " LOOKED FOR " + t;
    case LogEvent::kListRead:
      return head + " CHECKED " + t;
    case LogEvent::kLogonFailed:
      // Failed and locked logons put their wording before the name, so they build their own prefix
      // instead of using head.
      return "_" + LogonDate(board.caller.logon_stamp) + ":  logon failed for " +
             board.caller.name.str();
    case LogEvent::kLogonLocked:
      return "_" + LogonDate(board.caller.logon_stamp) + ":  logon refused for " +
             board.caller.name.str() + ": locked out";
    case LogEvent::kLogoff:
      // WriteLogEntry sends kLogoff to CallLine, so this case returns the bare head.
      break;
  }
  return head;
}

std::string CallLine(Board& board) {
  std::string name = board.caller.name.str();
  // resize pads with dots: "BOB" becomes BOB and 23 dots, which lines up the ON: column.
  name.resize(CountedString<26>::kCapacity, '.');
  board.caller.name = name;
  std::string on = board.caller.logon_stamp.str();
  on.resize(kStampLength, ' ');
  return "* LOG *  :  " + name + " ON: " + on + "   OFF: " + TimeStamp(board).str();
}

}  // namespace

std::string ActivityLogName(const Board& board) {
  return board.config.user_path.str() + "BOARDREC.BBS";
}

void WriteLogEntry(Board& board, std::string_view text, LogEvent kind) {
  text = text.substr(0, kTextLength);
  std::string line = kind == LogEvent::kLogoff ? CallLine(board) : EventLine(board, text, kind);
  // The name and protocol are not cut with the text, so a line can exceed 80 until here.
  if (line.size() > kLineLength) line.resize(kLineLength);
  CheckDos(board.machine.dos().AppendTextFile(ActivityLogName(board), {line},
                                              NewFileAccess::kOwnerOnly));
}

}  // namespace virl
