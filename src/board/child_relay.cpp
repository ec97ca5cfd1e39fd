#include "board/child_relay.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "line/serial_port.h"
#include "platform/child_process.h"
#include "terminal/caller_output.h"
#include "terminal/console_keys.h"

namespace virl {
namespace {

// Bytes of the child's output sent on between looks at the caller's keys and the console.
constexpr std::size_t kRelayBatch = 4096;

// When the caller's minutes run out while the child runs: the minutes left when it started,
// plus whatever the sysop grants meanwhile. The sysop has no limit.
class TimeLimit {
 public:
  explicit TimeLimit(Board& board)
      : board_(board),
        start_(board.machine.waiter().Now()),
        minutes_(board.caller.minutes_left),
        added_(board.caller.added_minutes) {}

  Instant Deadline() const {
    if (board_.caller.access_level >= kSysopLevel) return Waiter::kForever;
    const int granted = board_.caller.added_minutes - added_;
    return start_ + std::chrono::minutes(std::max(minutes_ + granted, 0));
  }
  bool Expired() const { return board_.machine.waiter().Now() >= Deadline(); }

 private:
  Board& board_;
  Instant start_;
  int minutes_;
  std::uint16_t added_;
};

LineBackend* CallLine(Board& board) {
  return board.machine.line(board.config.com_port == 1 ? 1 : 2);
}

// What the child wrote goes down the line (while carrier holds) and onto the local screen.
// A full transmit ring makes SendRemoteChar wait, and the wait reads more of the child's
// output into its buffer, which may move: the batch is taken out first.
void RelayOutput(Board& board, ChildProcess& child) {
  const std::span<const std::uint8_t> output = child.output();
  const std::size_t count = std::min(output.size(), kRelayBatch);
  if (count == 0) return;
  const std::vector<std::uint8_t> batch(output.begin(),
                                        output.begin() + static_cast<std::ptrdiff_t>(count));
  child.ConsumeOutput(count);
  const bool to_line = CarrierDetect(board);
  for (const std::uint8_t byte : batch) {
    if (to_line) SendRemoteChar(board, byte);
    LocalDisplayChar(board, byte);
  }
}

// The sysop's cancel: the driver goes, and the caller's program hears eight CANs and as many
// backspaces (the usual abort of Xmodem, Ymodem and Zmodem), so it stops waiting at once.
void CancelTransfer(Board& board, ChildProcess& child) {
  if (!child.hung_up()) child.HangUp();
  if (!CarrierDetect(board)) return;
  for (int i = 0; i < 8; ++i)
    SendRemoteChar(board, 0x18);
  for (int i = 0; i < 8; ++i)
    SendRemoteChar(board, 0x08);
}

// The caller's bytes and the sysop's ordinary keys go to the child; function keys are the
// console's.
void RelayInput(Board& board, ChildProcess& child, bool alt_n_cancels) {
  std::vector<std::uint8_t> input;
  std::uint8_t ch = 0;
  while (ReadRemoteChar(board, ch))
    input.push_back(ch);
  BiosKeyboard& keyboard = board.machine.keyboard();
  while (keyboard.KeyWaiting()) {
    const std::uint8_t key = keyboard.ReadByte();
    if (key != 0) {
      input.push_back(key);
      continue;
    }
    if (!input.empty()) child.SendInput(input);
    input.clear();
    const std::uint8_t scan_code = keyboard.ReadByte();
    if (alt_n_cancels && scan_code == scan::kAltN) {
      CancelTransfer(board, child);
      continue;
    }
    ConsoleKeys(board, scan_code);
  }
  if (!input.empty()) child.SendInput(input);
}

ChildOutcome RunRemote(Board& board, const ExecPlan& plan, bool alt_n_cancels) {
  Machine& machine = board.machine;
  ChildOutcome outcome;
  LineBackend* line = CallLine(board);
  if (line != nullptr) line->SetChildOwnsLine(true);
  ChildProcess child(machine.waiter());
  outcome.dos_error = child.Start(plan, ChildTerminal::kPseudoTerminal);
  const TimeLimit limit(board);
  while (outcome.dos_error == kExecStarted && !child.finished()) {
    const Instant deadline = child.hung_up() ? Waiter::kForever : limit.Deadline();
    machine.waiter().WaitUntil(deadline, [&] {
      return !child.output().empty() || RemoteCharWaiting(board) ||
             machine.keyboard().KeyWaiting() || child.finished() ||
             (!child.hung_up() && !CarrierDetect(board));
    });
    RelayOutput(board, child);
    RelayInput(board, child, alt_n_cancels);
    if (!child.hung_up() && (!CarrierDetect(board) || limit.Expired())) child.HangUp();
  }
  if (outcome.dos_error == kExecStarted) outcome.exit_status = child.exit_status();
  if (line != nullptr) line->SetChildOwnsLine(false);
  return outcome;
}

ChildOutcome RunLocal(Board& board, const ExecPlan& plan) {
  Machine& machine = board.machine;
  ChildOutcome outcome;
  CursesFrontEnd* front_end = machine.front_end();
  if (front_end != nullptr) front_end->Suspend();
  machine.console().FlushTranscript();
  {
    ChildProcess child(machine.waiter());
    outcome.dos_error = child.Start(plan, ChildTerminal::kInherit);
    const TimeLimit limit(board);
    while (outcome.dos_error == kExecStarted && !child.finished()) {
      const Instant deadline = child.hung_up() ? Waiter::kForever : limit.Deadline();
      machine.waiter().WaitUntil(deadline, [&] { return child.finished(); });
      if (!child.hung_up() && limit.Expired()) child.HangUp();
    }
    if (outcome.dos_error == kExecStarted) outcome.exit_status = child.exit_status();
  }
  if (front_end != nullptr) front_end->Resume();
  return outcome;
}

}  // namespace

ChildOutcome RunChildForCall(Board& board, const ExecPlan& plan, bool alt_n_cancels) {
  return board.line.local_mode ? RunLocal(board, plan) : RunRemote(board, plan, alt_n_cancels);
}

}  // namespace virl
