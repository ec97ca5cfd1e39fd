/*
 * Runs the modem dialogue over the serial driver. WaitForCall sets 8N1 at the top speed, sends the
 * reset and init strings, and drains their echoes. It then waits until a console key starts a
 * local call or a call arrives, answers if an answer string is set, and sets the line speed from
 * the numeric result code. HangUp drops DTR and then brings the line back up.
 */
#include "line/modem.h"

#include "line/serial_port.h"
#include "platform/uart.h"
#include "terminal/caller_output.h"
#include "terminal/console_keys.h"

namespace virl {
namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kMcrHangUp = 0x06;  // DTR off, RTS on, OUT1 on, OUT2 off
constexpr std::uint8_t kMcrOnLine = 0x0B;  // DTR, RTS and OUT2 on

void Pause(Board& board, int ms) {
  board.machine.Pause(std::chrono::milliseconds(ms));
}

// Writes the modem control register at line.port_base, which OpenPort keeps matched to the opened
// port.
void WriteModemControl(Board& board, std::uint8_t value) {
  board.machine.io().Out(board.line.port_base + uart::kModemControl, value);
}

// Hands the sysop's extended keys to the console; plain keys mean nothing here.
void ServeConsoleKeys(Board& board) {
  BiosKeyboard& keyboard = board.machine.keyboard();
  while (keyboard.KeyWaiting()) {
    // An extended key arrives as a 0 byte followed by its code; other keys are read and dropped.
    if (keyboard.ReadByte() == 0) ConsoleKeys(board, keyboard.ReadByte());
  }
}

// Reads the numeric result code after answering; the speed it gives, or 0 for none.
std::uint16_t ReadConnectSpeed(Board& board) {
  // This reads up to 20 bytes, each awaited about 3 s, so silence gives up after about a minute.
  // '1' then '0' is code 10 and gives 2400; '1' then anything else, such as CR, gives 300. Other
  // bytes are skipped.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int b = ReadRemoteCharTimeout(board, 3);
    if (b == '1') return ReadRemoteCharTimeout(board, 3) == '0' ? 2400 : 300;
    if (b == '5') return 1200;
    // NO CARRIER: the caller who rang is gone. Waiting on would only keep the next one out.
    if (b == '3') return 0;
  }
  return 0;
}

}  // namespace

void SendModemString(Board& board, std::string_view command) {
  // Longer strings are cut at 255 characters. Example: "AT~Z" sends A and T, waits 500 ms, then
  // sends Z, with 50 ms after each of the four characters, then the modem delay and a CR.
  const std::string_view text = command.substr(0, 255);
  board.machine.console().WriteLine(text);
  for (const char c : text) {
    if (c == '~') {
      Pause(board, 500);
    } else {
      SendRemoteChar(board, c == '{' ? kCr : static_cast<std::uint8_t>(c));
    }
    Pause(board, 50);
  }
  Pause(board, board.config.modem_delay);
  SendRemoteChar(board, kCr);
}

void SetSpeed(Board& board, std::uint16_t speed) {
  board.line.connect_speed = speed;
  SetLineParameters(board, board.config.com_port, speed, board.line.parity, board.line.data_bits,
                    board.line.stop_bits);
}

void ShowWaitingScreen(Board& board) {
  DosConsole& console = board.machine.console();
  const LineState& line = board.line;
  console.WriteLine("");
  console.WriteLine(std::string("Awaiting Caller: ") +
                    (line.cts_flow ? "CTS ON - " : "CTS OFF - ") +
                    (line.dsr_flow ? "DSR ON - " : "DSR OFF - ") +
                    (line.xon_xoff ? "XONXOFF ON" : "XONXOFF OFF"));
  console.WriteLine("Toggle ON/OFF: ALT-(C)ts ALT-(D)sr ALT-(X)onxoff ");
  console.WriteLine("Press F5 for LOCAL or F6 for SYSOP MAINTENANCE");
  if (board.settings_problems.empty()) return;
  console.WriteLine("");
  console.WriteLine("Settings in VIRL.CNF that keep the board from serving callers:");
  for (const std::string& problem : board.settings_problems)
    console.WriteLine("- " + problem);
}

void WaitForCall(Board& board) {
  DosConsole& console = board.machine.console();
  console.ClearScreen();
  board.line.parity = 'N';
  board.line.data_bits = 8;
  board.line.stop_bits = 1;
  SetSpeed(board, board.config.top_baud);
  console.WriteLine("INITIALIZING MODEM");
  SendModemString(board, board.config.modem_reset);
  SendModemString(board, board.config.modem_init);
  DrainInput(board);

  console.ClearScreen();
  ShowWaitingScreen(board);
  // No answer string means the modem answers by itself, so the wait is for the caller to be
  // present rather than for the ring signal.
  const bool modem_answers_itself = board.config.modem_answer.empty();
  // ServeConsoleKeys runs inside the predicate, so the sysop's keys are handled during the wait
  // and can set local_mode to end it.
  board.machine.waiter().WaitUntil(Waiter::kForever, [&board, modem_answers_itself] {
    ServeConsoleKeys(board);
    if (board.line.local_mode) return true;
    return modem_answers_itself ? CallerPresent(board) : RingIndicator(board);
  });
  board.settings_problems.clear();  // told once, on the first waiting screen
  if (board.line.local_mode) return;

  console.WriteLine("PHONE RINGING - ");
  console.WriteLine("ANSWERING PHONE ");
  if (!modem_answers_itself) SendModemString(board, board.config.modem_answer);

  const std::uint16_t speed = ReadConnectSpeed(board);
  // With no usable result code, the line goes back to the top speed and whatever is queued is
  // dropped, returning with no call connected.
  if (speed == 0) {
    SetSpeed(board, board.config.top_baud);
    DiscardOutput(board);
    return;
  }
  SetSpeed(board, speed);
  Pause(board, board.config.modem_delay);
  DrainInput(board);
}

void StartLocal(Board& board) {
  if (!board.config.modem_offhook.empty()) SendModemString(board, board.config.modem_offhook);
  board.line.local_mode = true;
}

void HangUp(Board& board) {
  // Dropping DTR with kMcrHangUp is what hangs the modem up.
  if (CallerPresent(board)) WriteModemControl(board, kMcrHangUp);
  if (CallerPresent(board) && !board.line.local_mode) {
    // OUT2 is off: these wait in the transmit ring until the line is back on below.
    SendModemString(board, board.config.modem_hangup);
    SendModemString(board, board.config.modem_reset);
  }
  if (board.line.local_mode) {
    WriteModemControl(board, kMcrOnLine);
    board.line.local_mode = false;
  }
  // The function always ends with DTR, RTS and OUT2 on, so the queued strings go out.
  WriteModemControl(board, kMcrOnLine);
}

}  // namespace virl
