#include "terminal/console_keys.h"

#include <array>
#include <string>

#include "line/modem.h"
#include "platform/keyboard.h"
#include "terminal/add_time.h"
#include "terminal/caller_output.h"
#include "terminal/change_access_level.h"
#include "terminal/key_help.h"
#include "terminal/shut_down.h"
#include "terminal/sysop_chat.h"
#include "terminal/throw_off.h"

namespace virl {
namespace {

// When a key acts: some only while a caller is on, some only between calls.
enum class Acts { kAlways, kNoCaller, kCaller };

struct ConsoleKey {
  std::uint8_t scan;
  Acts acts;
  void (*run)(Board&);
};

void ToggleCts(Board& board) {
  board.line.cts_flow = !board.line.cts_flow;
  ShowWaitingScreen(board);
}

void ToggleDsr(Board& board) {
  board.line.dsr_flow = !board.line.dsr_flow;
  ShowWaitingScreen(board);
}

void ToggleXonXoff(Board& board) {
  board.line.xon_xoff = !board.line.xon_xoff;
  ShowWaitingScreen(board);
}

void ToggleChat(Board& board) {
  board.line.chat_available = !board.line.chat_available;
}

void ToggleHowdy(Board& board) {
  board.line.howdy = !board.line.howdy;
}

void ToggleSysopWindow(Board& board) {
  board.line.sysop_window = !board.line.sysop_window;
}

void LocalLogon(Board& board) {
  board.line.maintenance_logon = false;
  StartLocal(board);
}

void MaintenanceLogon(Board& board) {
  board.line.maintenance_logon = true;
  StartLocal(board);
}

// The sysop's grant replaces any earlier one of this call; the caller is told.
void GrantTime(Board& board) {
  AddTime(board);
  SendBlankLines(board, 1);
  CallerColor(board, 'Y');
  SendLine(board, " SYSOP added " + std::to_string(board.caller.added_minutes) + " minutes");
}

// The keys that change the caller (F4, ALT-T) or talk to him (F8) act only while one is on the
// line: between calls the caller's values are the next caller's defaults, and the modem is in
// command mode.
constexpr std::array<ConsoleKey, 14> kConsoleKeys = {{
    {scan::kAltT, Acts::kCaller, GrantTime},
    {scan::kAltD, Acts::kNoCaller, ToggleDsr},
    {scan::kAltX, Acts::kNoCaller, ToggleXonXoff},
    {scan::kAltC, Acts::kNoCaller, ToggleCts},
    {scan::F(1), Acts::kAlways, ToggleChat},
    {scan::F(2), Acts::kAlways, ToggleHowdy},
    {scan::F(3), Acts::kAlways, ToggleSysopWindow},
    {scan::F(4), Acts::kCaller, ChangeAccessLevel},
    {scan::F(5), Acts::kNoCaller, LocalLogon},
    {scan::F(6), Acts::kNoCaller, MaintenanceLogon},
    {scan::F(7), Acts::kCaller, ThrowOff},
    {scan::F(8), Acts::kCaller, BreakIn},
    {scan::F(9), Acts::kAlways, ShowKeyHelp},
    {scan::F(10), Acts::kAlways, ShutDown},
}};

}  // namespace

void ConsoleKeys(Board& board, std::uint8_t scan) {
  for (const ConsoleKey& key : kConsoleKeys) {
    if (key.scan != scan) continue;
    if (key.acts == Acts::kNoCaller && CallerPresent(board)) return;
    if (key.acts == Acts::kCaller && !CallerPresent(board)) return;
    key.run(board);
    return;
  }
}

}  // namespace virl
