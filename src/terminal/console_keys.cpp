#include "terminal/console_keys.h"

#include <array>

#include "line/modem.h"
#include "line/serial_port.h"
#include "platform/keyboard.h"
#include "terminal/caller_output.h"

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

// Ends the program: the modem is hung up and reset and the port closed; the call in
// progress is not saved.
void ShutDown(Board& board) {
  SendBlankLines(board, 1);
  SendModemString(board, board.config.modem_hangup);
  SendModemString(board, board.config.modem_reset);
  HangUp(board);
  board.machine.Pause(std::chrono::milliseconds(500));
  ClosePort(board);
  board.machine.Pause(std::chrono::milliseconds(500));
  board.machine.Halt(0);
}

constexpr std::array<ConsoleKey, 9> kConsoleKeys = {{
    {scan::kAltD, Acts::kNoCaller, ToggleDsr},
    {scan::kAltX, Acts::kNoCaller, ToggleXonXoff},
    {scan::kAltC, Acts::kNoCaller, ToggleCts},
    {scan::F(1), Acts::kAlways, ToggleChat},
    {scan::F(2), Acts::kAlways, ToggleHowdy},
    {scan::F(3), Acts::kAlways, ToggleSysopWindow},
    {scan::F(5), Acts::kNoCaller, LocalLogon},
    {scan::F(6), Acts::kNoCaller, MaintenanceLogon},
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
