/*
 * Runs the entry of a new message. Addressed repeats AddressMessage and the header preview until
 * the caller confirms; EnterText then takes the first text, and a command loop dispatches keys
 * through kCommands. The header is built in the index slot one past the last entry, so the index
 * must have room before anything is asked. Each handler returns an Outcome: kAgain shows the
 * command menu again, kDone leaves (stored or dropped), and kAbort shows the 40-line notice and
 * leaves.
 */
#include "messages/enter_message.h"

#include <algorithm>
#include <array>

#include "messages/message_base.h"
#include "messages/message_editor.h"
#include "messages/show_message_header.h"
#include "messages/store_message_text.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

enum class Outcome { kAgain, kDone, kAbort };

struct EditorCommand {
  char key;
  Outcome (*run)(Board& board, MessageText& text);
};

void ClearScreen(Board& board) {
  ClearCallerScreen(board, board.line.sysop_window);
}

Outcome Drop(Board& /*board*/, MessageText& /*text*/) {
  return Outcome::kDone;
}

Outcome Continue(Board& board, MessageText& text) {
  // At kMaxStoredLines lines or more, the message is aborted without asking for text. Otherwise
  // EnterText appends after the last line.
  if (text.line_count >= kMaxStoredLines) return Outcome::kAbort;
  EnterText(board, text, false);
  return board.messages.entry.too_long ? Outcome::kAbort : Outcome::kAgain;
}

// The whole text again after an edit.
void ListAfterEdit(Board& board, const MessageText& text) {
  CallerColor(board, 'W');
  ClearScreen(board);
  SendBlankLines(board, 1);
  ListLines(board, text, 1, text.line_count);
}

Outcome Delete(Board& board, MessageText& text) {
  ClearScreen(board);
  ListLines(board, text, 1, text.line_count);
  DeleteLine(board, text, AskLineNumber(board, text.line_count, true));
  ListAfterEdit(board, text);
  return Outcome::kAgain;
}

Outcome Edit(Board& board, MessageText& text) {
  ClearScreen(board);
  ListLines(board, text, 1, text.line_count);
  CallerColor(board, 'C');
  ReplaceInLine(board, text, AskLineNumber(board, text.line_count, true));
  ListAfterEdit(board, text);
  return Outcome::kAgain;
}

Outcome List(Board& board, MessageText& text) {
  ClearScreen(board);
  // A start line of 0 lists nothing.
  ListLines(board, text, AskLineNumber(board, text.line_count, false), text.line_count);
  SendBlankLines(board, 1);
  CallerColor(board, 'W');
  return Outcome::kAgain;
}

Outcome Replace(Board& board, MessageText& text) {
  CallerColor(board, 'G');
  ClearScreen(board);
  ListLines(board, text, 1, text.line_count);
  ReplaceLine(board, text, AskLineNumber(board, text.line_count, true));
  ListAfterEdit(board, text);
  return Outcome::kAgain;
}

Outcome Store(Board& board, MessageText& text) {
  StoreMessageText(board, text);
  return Outcome::kDone;
}

// A key not found in this table brings the menu back.
constexpr std::array kCommands = {
    EditorCommand{'A', Drop},   EditorCommand{'C', Continue}, EditorCommand{'D', Delete},
    EditorCommand{'E', Edit},   EditorCommand{'L', List},     EditorCommand{'R', Replace},
    EditorCommand{'S', Store},
};

char AskEditorCommand(Board& board) {
  CallerColor(board, 'G');
  SendLine(board, "(A)bort message (C)ontinue composition (D)elete a particular line ");
  SendLine(board, "(E)dit a line  (L)ist message  (R)eplace one line (S)tore message");
  CallerColor(board, 'Y');
  SendBlankLines(board, 1);
  return AskKey(board, "Select Option: ");
}

void Abort(Board& board) {
  ClearCallerScreen(board, board.line.sysop_window);
  SendBlankLines(board, 7);
  CallerColor(board, 'Y');
  SendLine(board, "40 LINE LIMIT EXCEEDED - MESSAGE ABORTED!");
  CallerColor(board, 'W');
  AskKey(board, "Press Enter To Continue ");
}

// Addressing until the caller confirms the header; false when he drops the message.
bool Addressed(Board& board) {
  MessageIndex& index = board.messages.index;
  for (;;) {
    // A reply with a preset subject keeps the screen instead of clearing it.
    if (!board.messages.presets.subject_preset) ClearScreen(board);
    // Slot count + 1 exists because EnterMessage refuses entry when count + 1 passes kMaxMessages,
    // and the index holds kMaxMessages + 1 slots.
    AddressMessage(board, index.at(index.count + 1));
    if (board.messages.entry.abandoned) return false;
    ShowMessageHeader(board, index.count + 1);
    const char answer = AskKey(board, "  Continue (Y/N)? ");
    if (answer == 'N' || !CallerPresent(board)) return false;
    // Any other key runs the addressing again from the start.
    if (answer == 'Y' || answer == '\r') return true;
  }
}

}  // namespace

void EnterMessage(Board& board, bool upload) {
  if (!CallerPresent(board)) return;
  const MessageIndex& index = board.messages.index;
  // No room in the index, or no number left that a header can hold: refused before anything
  // is asked, so no record or text file is ever overwritten.
  if (index.count + 1 > kMaxMessages || index.next_number > kMaxMessageNumber ||
      index.next_number < 1) {
    SendLine(board, " Sorry, no message space left.");
    return;
  }
  // AddressMessage only ever sets this flag, so it is cleared before each entry.
  board.messages.entry.abandoned = false;
  if (!Addressed(board)) return;

  MessageText text;
  // The upload flag only adds the warning line.
  EnterText(board, text, upload);
  if (board.messages.entry.too_long) {
    Abort(board);
    return;
  }
  while (CallerPresent(board)) {
    const char key = AskEditorCommand(board);
    // Looks the command up through a projection onto EditorCommand::key.
    const auto command = std::ranges::find(kCommands, key, &EditorCommand::key);
    if (command == kCommands.end()) continue;
    const Outcome outcome = command->run(board, text);
    if (outcome == Outcome::kDone) return;
    if (outcome == Outcome::kAbort) {
      Abort(board);
      return;
    }
  }
}

}  // namespace virl
