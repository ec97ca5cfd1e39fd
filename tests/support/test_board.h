// A board on a simulated machine for in-process tests: virtual time, no terminal, and behind
// COM1 either an in-process peer that the test drives by hand or the virtual modem, whose
// far end a scripted caller takes. COM2 is absent.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/board.h"
#include "line/serial_port.h"
#include "platform/clock.h"
#include "platform/hayes_modem.h"
#include "platform/machine.h"
#include "platform/peer_line.h"
#include "platform/schedule.h"
#include "support/scratch_dir.h"

namespace virl::testing {

inline DateTime TestStartTime() {
  return DateTime{.year = 2026, .month = 12, .day = 12, .weekday = 6, .hour = 16};
}

enum class TestLine { kPeer, kModem };

class TestBoard {
 public:
  explicit TestBoard(TestLine line = TestLine::kPeer, const DateTime& start = TestStartTime())
      : line_kind_(line),
        clock_(start),
        transcript_(open_memstream(&transcript_text_, &transcript_size_)),
        machine_(Options()),
        board_(machine_) {
    machine_.waiter().Attach(schedule_);
    board_.config.com_port = 1;
    board_.config.top_baud = 2400;
    board_.line.port_base = 0x3F8;
  }

  ~TestBoard() {
    machine_.waiter().Detach(schedule_);
    machine_.console().set_transcript(nullptr);
    std::fclose(transcript_);
    std::free(transcript_text_);
  }
  TestBoard(const TestBoard&) = delete;
  TestBoard& operator=(const TestBoard&) = delete;

  // Everything written on the local console so far, as text (survives screen clears).
  std::string Transcript() {
    machine_.console().FlushTranscript();
    return std::string(transcript_text_, transcript_size_);
  }

  SimulatedClock& clock() { return clock_; }
  // The board directory: a scratch folder of its own (the printer's LPT1.TXT lands here).
  ScratchDir& directory() { return directory_; }
  Machine& machine() { return machine_; }
  Board& board() { return board_; }
  Schedule& schedule() { return schedule_; }
  // The far end of COM1 (created on the port's first use).
  PeerLine& peer() {
    machine_.line(1);
    return *peer_;
  }
  // The virtual modem behind COM1 (TestLine::kModem).
  HayesModem& modem() {
    machine_.line(1);
    return *modem_;
  }
  // COM1 opened as the board opens it, at 2400 bits per second; what went down the line
  // while opening is dropped.
  void OpenCom1() {
    InitSerialRings(board_, 2048, 2048, -1, -1, -1);
    OpenPort(board_, 1, 2400, 'N', 8, 1);
    peer().TakeSent();
  }
  // COM1 open and a caller on it: the peer raises carrier.
  void CallerOnLine() {
    OpenCom1();
    peer().SetDcd(true);
  }

  // Virtual milliseconds since the test began.
  long long ElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - start_).count();
  }

 private:
  MachineOptions Options() {
    MachineOptions options;
    options.clock = &clock_;
    options.environment = FixedEnvironment({});
    options.transcript = transcript_;
    options.board_directory = directory_.path();
    options.line_backends = [this](int com) -> std::unique_ptr<LineBackend> {
      if (com != 1) return nullptr;
      if (line_kind_ == TestLine::kModem) {
        auto modem = std::make_unique<HayesModem>(clock_, 2400);
        modem_ = modem.get();
        return modem;
      }
      auto peer = std::make_unique<PeerLine>();
      peer->set_before_look([this] { machine_.waiter().PollOnce(); });
      peer_ = peer.get();
      return peer;
    };
    return options;
  }

  TestLine line_kind_;
  ScratchDir directory_;
  SimulatedClock clock_;
  Instant start_ = clock_.Now();
  char* transcript_text_ = nullptr;
  std::size_t transcript_size_ = 0;
  std::FILE* transcript_;
  PeerLine* peer_ = nullptr;
  HayesModem* modem_ = nullptr;
  Machine machine_;
  Board board_;
  Schedule schedule_;
};

}  // namespace virl::testing
