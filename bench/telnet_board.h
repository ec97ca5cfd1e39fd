// A board in a scratch directory answering one caller on the virtual modem over loopback
// telnet, in real time: what the benchmarks of the caller's line run on.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "board/board.h"
#include "call/call_cycle.h"
#include "line/modem.h"
#include "platform/telnet_modem_line.h"
#include "support/scratch_dir.h"
#include "terminal/caller_output.h"

namespace virl {

class TelnetBoard {
 public:
  TelnetBoard() : machine_(Options()), board_(machine_) {
    board_.config.com_port = 1;
    board_.config.top_baud = 2400;
    board_.line.port_base = 0x3F8;
    board_.config.modem_reset = "ATZ{";
    board_.config.modem_init = "ATE0V0X1S0=0{";
    board_.config.modem_answer = "ATA{";
    board_.config.modem_delay = 0;
  }

  // Opens the line, lets `dial` connect to the board's port on a thread of its own and
  // answers; true when the caller is on the line. He gets the sysop's level, so no time limit
  // cuts a long run short.
  bool Answer(const std::function<bool(std::uint16_t port)>& dial) {
    OpenLine(board_);
    if (line_ == nullptr) return false;
    bool dialled = false;
    std::thread dialer([&] { dialled = dial(line_->bound_port()); });
    WaitForCall(board_);
    dialer.join();
    if (!dialled || !CallerPresent(board_)) return false;
    board_.caller.access_level = kSysopLevel;
    machine_.waiter().Pause(std::chrono::milliseconds(200));  // the answer's bytes settle
    return true;
  }

  // Serves the line as the board would while it waits, until `done`.
  void ServeUntil(const std::function<bool()>& done) {
    while (!done()) machine_.waiter().WaitFor(std::chrono::milliseconds(1), [] { return false; });
  }

  Board& board() { return board_; }
  const testing::ScratchDir& dir() const { return dir_; }

 private:
  MachineOptions Options() {
    MachineOptions options;
    options.environment = FixedEnvironment({});
    options.clock = &clock_;
    options.line_backends = [this](int com) -> std::unique_ptr<LineBackend> {
      if (com != 1) return nullptr;
      auto modem = std::make_unique<TelnetModemLine>(clock_, 2400);
      std::string error;
      if (!modem->Listen("127.0.0.1", 0, error)) return nullptr;
      line_ = modem.get();
      return modem;
    };
    return options;
  }

  testing::ScratchDir dir_;
  testing::CurrentDirectory inside_{dir_.path()};
  RealClock clock_;
  TelnetModemLine* line_ = nullptr;
  Machine machine_;
  Board board_;
};

}  // namespace virl
