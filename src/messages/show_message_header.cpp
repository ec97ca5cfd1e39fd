#include "messages/show_message_header.h"

#include <string>

#include "messages/message_names.h"
#include "terminal/caller_output.h"
#include "terminal/clock.h"
#include "users/find_user.h"
#include "users/user_lookup.h"
#include "terminal/printable_text.h"

namespace virl {
namespace {

// 78 double horizontal lines of the PC character set.
const std::string kFrame(78, '\xCD');
// What a record number that names no user shows as.
constexpr std::string_view kUnknownUser = "UNKNOWN";

// The text file's date, or the logon's date for a message without a text file yet.
std::string MessageDate(Board& board, std::int16_t number) {
  const DosResult<DosFileInfo> info = board.machine.dos().FileInfo(MessageTextName(board, number));
  if (info.ok() && !info.value().is_directory)
    return FormatFileDate(info.value().packed_time, true).str();
  const std::string_view stamp = board.caller.logon_stamp;
  return std::string(stamp.substr(0, stamp.find(' '))) + " ";
}

std::string RightAligned(int value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

std::string MessageUserName(Board& board, std::int16_t number) {
  // Only the sysop at the console writes without a user record behind him.
  if (number == 0) return "SYSOP";
  const CountedString<26> name = GetUserName(board, number);
  return name.empty() ? std::string(kUnknownUser) : name.str();
}

void ShowMessageHeader(Board& board, int position) {
  if (!CallerPresent(board)) return;
  const MessageHeader& h = board.messages.index.at(position);
  if (h.section >= board.config.private_message_area &&
      board.caller.access_level < board.config.private_message_level) {
    return;
  }
  const std::string date = MessageDate(board, h.number);
  if (board.messages.read.clear_before_header) ClearCallerScreen(board, board.line.sysop_window);
  CallerColor(board, 'Y');

  std::string flags = " ";
  if (h.deleted != 0) flags += " (Deleted!) ";
  if (h.is_private != 0) flags += " (Private!) ";
  if (h.received != 0) flags += " (Received!) ";
  if (h.reply > 0) flags += " (Reply Follows) ";

  std::string sender = PrintableText(MessageUserName(board, h.from_user));
  if (board.messages.read.sysop_has_read && board.caller.access_level == kSysopLevel &&
      h.from_user != 0) {
    // The sender's level as his record has it now; a sender no longer on file has none.
    if (FindUserByName(board, GetUserName(board, h.from_user)) > 0)
      sender += " [ " + RightAligned(board.users.buffer.access_level, 2) + " ] ";
  }
  const std::string section =
      (h.section < kSectionSlots ? board.config.message_section_names[h.section].str() : "") + " ";
  const std::string addressee = h.to_user > 0 ? PrintableText(MessageUserName(board, h.to_user)) : "ALL";

  SendLine(board, kFrame);
  SendLine(board, "  Message: #" + std::to_string(h.number) + "   Section: " + section +
                      "  Date: " + date);
  SendLine(board, "  To: " + addressee + "  From: " + sender +
                      "  Subject: " + PrintableText(h.subject.view()));
  if (flags.size() > 5) SendLine(board, flags);
  SendLine(board, kFrame);
  CallerColor(board, 'G');
}

}  // namespace virl
