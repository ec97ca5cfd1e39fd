/*
 * Runs the message base's one-key menu. MessageMenu works out the figures once. A caller below the
 * message level gets a notice and a four-second pause; otherwise RunMenu loops until the caller
 * answers Enter. Each key is looked up in kCommands and its function run, and M shows the menu
 * file without showing it twice. The index is saved on the way out whenever its changed flag is
 * set, whether the caller was refused, gone or finished.
 */
#include "messages/message_menu.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "board/activity_log.h"
#include "call/restricted_notice.h"
#include "messages/enter_message.h"
#include "messages/message_figures.h"
#include "messages/message_index_file.h"
#include "messages/message_rights.h"
#include "messages/scan_messages.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"

namespace virl {
namespace {

// The message menu's commands; M (the menu again) is the loop's own.
void MenuAll(Board& board) {
  // Zero for sender, addressee and section means no filter, because Scan applies each filter only
  // when it is nonzero.
  ScanMessages(board, AskStartMessage(board), 0, 0, 0);
  WriteLogEntry(board, "MESSAGES FOR <ALL>", LogEvent::kViewed);
}

void MenuEnter(Board& board) {
  // The flag is the upload choice, so false means the message is typed; U passes true.
  EnterMessage(board, false);
  WriteLogEntry(board, "", LogEvent::kComment);
}

void MenuNew(Board& board) {
  ClearCallerScreen(board, board.line.sysop_window);
  // New starts at the first position numbered above the last message read. For example, a last
  // read of 41 looks up 42; if nothing is newer this gives count + 1, and the scan ends with
  // "Sorry, no new mail".
  ScanMessages(board, PositionOfNumber(board, board.caller.last_message_read + 1), 0, 0, 0);
  WriteLogEntry(board, "ALL NEW MESSAGES", LogEvent::kViewed);
}

void MenuReview(Board& board) {
  ReviewHeaders(board);
  WriteLogEntry(board, "(SCAN-ALL-MESSAGES)", LogEvent::kViewed);
}

void MenuSection(Board& board) {
  ClearCallerScreen(board, board.line.sysop_window);
  ScanSection(board);
}

void MenuUpload(Board& board) {
  EnterMessage(board, true);
  WriteLogEntry(board, "", LogEvent::kComment);
}

struct MessageMenuCommand {
  char key;
  void (*run)(Board& board);
};

// Keys are matched exactly as AskKey returns them. A key not listed runs nothing, and the menu is
// shown again. F and T take only the board, so their scan functions sit in the table directly.
constexpr std::array kCommands = {
    MessageMenuCommand{'A', MenuAll},     MessageMenuCommand{'E', MenuEnter},
    MessageMenuCommand{'F', ScanFromSender}, MessageMenuCommand{'N', MenuNew},
    MessageMenuCommand{'R', MenuReview},  MessageMenuCommand{'S', MenuSection},
    MessageMenuCommand{'T', ScanToAddressee}, MessageMenuCommand{'U', MenuUpload},
};

void ShowMenuFile(Board& board) {
  ShowDisplayFile(board, "CHKMAIL", 'G', false);
}

void ShowMenu(Board& board) {
  if (!board.caller.expert) {
    ShowMenuFile(board);
    return;
  }
  ClearCallerScreen(board, board.line.sysop_window);
  CallerColor(board, 'G');
  SendBlankLines(board, 2);
  SendLine(board, " (A)ll (E)nter (F)rom (M)enu (N)ew (S)ection (T)o (R)eview (U)pload");
}

char AskCommand(Board& board, const MessageFigures& figures) {
  SendBlankLines(board, 1);
  CallerColor(board, 'Y');
  // The figures were made once on entry, so the count and next number shown stay the same while
  // the menu runs.
  SendLine(board, " Total Messages: " + figures.count + "   Next Message: " + figures.next_number);
  CallerColor(board, 'G');
  return AskKey(board, " Select Option or Press (ENTER) To Exit: ");
}

void RunMenu(Board& board, const MessageFigures& figures) {
  EntryPresets& presets = board.messages.presets;
  // The presets are cleared before the loop, so a menu Enter or Upload never starts in reply mode
  // or with a preset subject.
  presets.reply_mode = false;
  presets.subject_preset = false;
  board.messages.entry.abandoned = false;
  bool show_menu = true;
  for (;;) {
    if (show_menu) ShowMenu(board);
    // The menu is shown again after every command; only the pass after M skips it, since M has
    // just shown the file.
    show_menu = true;
    const char key = AskCommand(board, figures);
    // This is the loop's one exit.
    if (key == '\r') return;
    if (key == 'M') {
      ShowMenuFile(board);
      show_menu = false;
      continue;
    }
    const auto command = std::ranges::find(kCommands, key, &MessageMenuCommand::key);
    if (command != kCommands.end()) command->run(board);
  }
}

}  // namespace

void MessageMenu(Board& board) {
  const MessageFigures figures = MakeMessageFigures(board);
  // This is a plain numeric comparison, so a caller exactly at message_level gets in.
  if (board.caller.access_level < board.config.message_level) {
    RestrictedNotice(board);
    SendLine(board, "You Must Have An Access Level Of At Least " + figures.level +
                        " /read messages");
    board.machine.Pause(std::chrono::milliseconds(4000));
  } else if (CallerPresent(board)) {
    RunMenu(board, figures);
  }
  if (board.messages.index.changed) SaveMessageIndex(board);
}

}  // namespace virl
