#include "users/logon.h"

#include <chrono>
#include <string>

#include "board/caller_counter.h"
#include "line/modem.h"
#include "line/serial_port.h"
#include "terminal/caller_input.h"
#include "terminal/caller_output.h"
#include "terminal/display_file.h"
#include "terminal/logon_limit.h"
#include "users/check_mailbox.h"
#include "users/check_password.h"
#include "users/find_user.h"
#include "users/logon_lockout.h"
#include "users/register_user.h"

namespace virl {
namespace {

constexpr std::string_view kCreditsLine = "Written in C++ for Linux by the VIRL team";
constexpr std::string_view kNamePrompt = "What Is Your First & Last Name? ";
constexpr std::string_view kAccessDenied = "Access Denied!";
// The name the console's maintenance logon always uses.
constexpr std::string_view kSysopName = "SYSOP";
constexpr int kMaxNameLength = 26;
// Shorter names are asked for again: a first and a last name need more.
constexpr std::size_t kMinNameLength = 5;
// The fifth name typed in one call ends it.
constexpr int kMaxNameEntries = 4;
// Without an open board an unknown name gets this many passes.
constexpr int kClosedBoardPasses = 3;
// Display files shown to callers below this level include the rules.
constexpr std::uint8_t kRulesBelowLevel = 5;

void ShowBanner(Board& board) {
  SendBlankLines(board, 1);
  SendLine(board, board.banner.line_1);
  SendLine(board, board.banner.line_2);
  SendLine(board, kCreditsLine);
  SendBlankLines(board, 1);
  SendLine(board, board.config.board_name);
}

// A remote call slower than the board accepts is told so and hung up on.
void RefuseSlowCall(Board& board) {
  if (board.line.local_mode || board.line.connect_speed >= board.config.min_baud) return;
  SendLine(board,
           "Sorry, the minimum acceptable baud rate is " + std::to_string(board.config.min_baud));
  board.machine.Pause(std::chrono::milliseconds(3000));
  HangUp(board);
}

// Asks until a name of a usable length comes or the caller is gone; every answer counts
// towards the limit of names per call.
void AskName(Board& board, int& name_entries) {
  SendBlankLines(board, 1);
  do {
    board.caller.name = UpperCase(ReadLine(board, kNamePrompt, kMaxNameLength, true));
    if (++name_entries > kMaxNameEntries) {
      SendLine(board, kAccessDenied);
      HangUp(board);
    }
  } while (board.caller.name.size() < kMinNameLength && CallerPresent(board));
}

void ShowVisitorNumber(Board& board) {
  ++board.caller_count;
  CountedString<80> number(std::to_string(board.caller_count));
  FormatThousands(number);
  SendLine(board, "Visitor Number: " + number.str());
}

void ShowWelcomeFiles(Board& board) {
  ShowDisplayFile(board, "WELCOME", 'C', true);
  if (board.caller.access_level < kRulesBelowLevel) ShowDisplayFile(board, "RULES", 'R', true);
  if (board.line.howdy) ShowDisplayFile(board, "HOWDY", 'Y', true);
}

}  // namespace

void Logon(Board& board) {
  if (!CallerPresent(board)) return;
  CallerState& caller = board.caller;
  const bool maintenance = board.line.maintenance_logon;
  caller.logged_on = false;
  ClearCallerScreen(board, false);
  DrainInput(board);

  if (board.line.local_mode) AskKey(board, "ENTERING LOCAL ");
  if (!maintenance) ShowBanner(board);
  RefuseSlowCall(board);

  int name_pass = 0;
  int name_entries = 0;
  char new_name_answer = ' ';
  do {
    ++name_pass;
    if (maintenance) {
      caller.name = kSysopName;
    } else {
      AskName(board, name_entries);
    }
    if (CallerPresent(board)) {
      caller.record_number = FindUserByName(board, caller.name);
      if (caller.record_number == 0 && (board.line.local_mode || board.config.open_board))
        new_name_answer = AskKey(board, "Your Name Is " + caller.name.str() + " (Y/N)? ");
    }
    if (name_pass >= kClosedBoardPasses && caller.record_number == 0 && !board.config.open_board)
      HangUp(board);
  } while (caller.record_number <= 0 && new_name_answer != 'Y' && CallerPresent(board));

  if (CallerPresent(board)) {
    if (!board.line.local_mode) ShowVisitorNumber(board);
    if (caller.record_number > 0) {
      if (!RefuseLockedName(board)) CheckPassword(board);
    } else {
      Register(board);
    }
    // Known now: the welcome screens and the mail check are his own time.
    EndLogonLimit(board);
    if (!CallerPresent(board)) board.machine.console().ClearScreen();
    if (caller.access_level == 0) {
      SendLine(board, caller.name.str() + ", " + std::string(kAccessDenied));
      board.machine.Pause(std::chrono::milliseconds(1000));
      HangUp(board);
    }
  }
  if (maintenance) return;

  // After a lost carrier these still run, like every step, but send nothing.
  ShowWelcomeFiles(board);
  ClearCallerScreen(board, board.line.sysop_window);
  if (CallerPresent(board)) CheckMailbox(board);
}

}  // namespace virl
