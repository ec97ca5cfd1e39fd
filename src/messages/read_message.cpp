/*
 * Shows one message and holds its read prompt. ReadMessage shows the header and text and records
 * the message's number as the last read. AskReadCommand then loops until a key in kCommands is
 * answered, and the command's result decides whether the message is shown again. Each answer is
 * kept in read.last_answer, which is how Scan sees Q. On leaving, the message is marked received
 * if it is addressed to this caller.
 */
#include "messages/read_message.h"

#include <algorithm>
#include <array>
#include <string>

#include "messages/message_names.h"
#include "messages/message_rights.h"
#include "messages/read_prompt_commands.h"
#include "messages/show_message_header.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"

namespace virl {
namespace {

constexpr char kEnter = '\r';
// The text path is cut to 30 characters before the file is typed.
constexpr std::size_t kTextPathLength = 30;

struct ReadCommand {
  char key;
  bool (*run)(Board& board, int position);
};

bool EndPrompt(Board& /*board*/, int /*position*/) {
  return false;
}

// Enter and Q both end the prompt; Scan tells them apart through last_answer. A command that
// refuses the caller also returns false and ends the prompt.
constexpr std::array kCommands = {
    ReadCommand{kEnter, EndPrompt},       ReadCommand{'Q', EndPrompt},
    ReadCommand{'C', ReadChangeLevel},    ReadCommand{'D', ReadDelete},
    ReadCommand{'U', ReadUndelete},       ReadCommand{'P', ReadPublicPrivate},
    ReadCommand{'S', ReadSeeReplies},     ReadCommand{'R', ReadReply},
    ReadCommand{'M', ReadMove},
};

// The prompt until one of its keys is answered; the caller gone answers Enter.
const ReadCommand& AskReadCommand(Board& board, int position) {
  const MessageHeader& h = board.messages.index.at(position);
  const std::string sysop_line = std::string("Sysop : (C)hg Level .. (U)ndelete ") +
                                 (h.is_private != 0 ? ".. (P)ublic  " : ".. (P)rivate  ");
  for (;;) {
    // A space is stored while the prompt waits, so a stale Q never outlives the answer that gave
    // it.
    board.messages.read.last_answer = ' ';
    CallerColor(board, 'C');
    if (board.caller.access_level == kSysopLevel) SendLine(board, sysop_line);
    // Only owners see D and M in the prompt, but those keys are dispatched for anyone, and
    // ReadDelete and ReadMove refuse non-owners.
    const char key = AskKey(
        board, CallerOwnsMessage(board, position)
                   ? "Press Enter To Continue or (D)elete (M)ove (Q)uit (R)eply (S)ee Replies -> "
                   : "Press Enter To Continue or (Q)uit .. (R)eply  -> ");
    board.messages.read.last_answer = key;
    const auto command = std::ranges::find(kCommands, key, &ReadCommand::key);
    if (command != kCommands.end()) return *command;
    // A caller who is gone gets the Enter command, so the prompt ends.
    if (!CallerPresent(board)) return kCommands.front();
  }
}

}  // namespace

void ReadMessage(Board& board, int position) {
  bool show_again = true;
  while (show_again) {
    if (!CallerPresent(board)) return;
    board.text_display.no_closing_prompt = true;  // the read prompt takes its place
    if (board.caller.access_level == kSysopLevel) board.messages.read.sysop_has_read = true;
    ShowMessageHeader(board, position);
    const MessageHeader& h = board.messages.index.at(position);
    const std::string text = MessageTextName(board, h.number);
    TypeTextFile(board, std::string_view(text).substr(0, kTextPathLength), false, kEveryLine);
    // The number is stored, not the position; New counts from it.
    board.caller.last_message_read = static_cast<std::uint16_t>(h.number);
    show_again = AskReadCommand(board, position).run(board, position);
  }

  SendBlankLines(board, 1);
  MessageHeader& h = board.messages.index.at(position);
  // Only an addressee with a record number of 1 or more marks the message received, and only once.
  // This sets unsaved, not changed.
  if (h.to_user == board.caller.record_number && board.caller.record_number >= 1 &&
      h.received == 0) {
    h.received = 1;
    board.messages.index.unsaved = true;
  }
}

}  // namespace virl
