/*
 * Assembles the emulated PC. It holds the video memory, the console and its front end, the
 * keyboard and typist, the interrupt system, two UARTs and the I/O port map, and registers every
 * wait source with one Waiter. Serial backends are not created up front. Each UART calls back into
 * AttachLine when it needs its line. Shutdown paths share CloseConsole so the transcript is
 * flushed and the final screen is printed.
 */
#include "platform/machine.h"

#include <cstdlib>
#include <string>

#include "platform/child_process.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/line_backend_factory.h"

namespace virl {

// With no clock supplied, the machine owns a RealClock, and clock_ points at whichever clock is in
// use.
Machine::Machine(const MachineOptions& options)
    : own_clock_(options.clock == nullptr ? std::make_unique<RealClock>() : nullptr),
      clock_(options.clock == nullptr ? own_clock_.get() : options.clock),
      waiter_(*clock_),
      ansi_(video_),
      console_(ansi_),
      typist_(*clock_, keyboard_),
      dos_(options.environment),
      printer_(options.board_directory, options.environment),
      line_backends_(options.line_backends),
      environment_(options.environment),
      com1_(interrupts_, *clock_, 4, [this] { return AttachLine(1); }),
      com2_(interrupts_, *clock_, 3, [this] { return AttachLine(2); }),
      io_(interrupts_, com1_, com2_) {
  if (options.console == ConsoleMode::kCurses) {
    front_end_ = std::make_unique<CursesFrontEnd>(video_, keyboard_);
    if (front_end_->Start()) {
      front_end_->set_key_sink([this](PcKey key) { typist_.Type(key); });
      waiter_.Attach(*front_end_);
      ansi_.set_bell_handler([this] { front_end_->Beep(); });
    } else {
      front_end_.reset();  // a terminal curses does not know: run headless
    }
  }
  // The transcript is set only when there is no curses front end, because a failed Start also
  // lands here.
  if (front_end_ == nullptr) console_.set_transcript(options.transcript);
  waiter_.Attach(console_);
  waiter_.Attach(typist_);
  waiter_.Attach(com1_);
  waiter_.Attach(com2_);

  // When a runtime error occurs, all children are killed, the error number is printed and the
  // console is closed.
  SetRuntimeErrorHandler([this](int error) {
    KillAllChildren();
    console_.WriteLine("Runtime error " + std::to_string(error));
    CloseConsole();
  });
}

LineBackend* Machine::AttachLine(int com) {
  std::unique_ptr<LineBackend>& line = lines_[static_cast<std::size_t>(com - 1)];
  // An injected line_backends_ factory takes the place of the environment-driven configuration.
  if (line_backends_) {
    line = line_backends_(com);
  } else {
    std::string error;
    line = MakeConfiguredLine(com, environment_, *clock_, error);
    if (!error.empty()) console_.WriteLine("COM" + std::to_string(com) + ": " + error);
  }
  // Only a backend that exists is added to the waiter; an absent port returns nullptr to the UART.
  if (line != nullptr) waiter_.Attach(*line);
  return line.get();
}

Machine::~Machine() {
  // The handler is cleared first, because its lambda captures `this`.
  SetRuntimeErrorHandler(nullptr);
  CloseConsole();
}

void Machine::CloseConsole() {
  console_.EndTranscriptLine();
  console_.FlushTranscript();
  // After curses shuts down, the last screen is written to stdout as UTF-8 so it stays visible in
  // the terminal.
  if (front_end_ != nullptr && front_end_->running()) {
    front_end_->Shutdown();
    const std::string text = ScreenText(video_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}

void Machine::Halt(int exit_code) {
  KillAllChildren();  // no program started for a call outlives the board
  CloseConsole();
  // std::exit skips the destructors of automatic objects, so the console is closed explicitly
  // above.
  std::exit(exit_code);
}

std::string ScreenText(const VideoMemory& video) {
  std::string text;
  // Stays at -1 on an all-blank screen, so the loop below writes nothing and the result is empty.
  int last_row = -1;
  for (int row = 0; row < VideoMemory::kRows; ++row) {
    const auto chars = video.RowText(row);
    for (const auto ch : chars) {
      if (ch != ' ' && ch != 0) {
        last_row = row;
        break;
      }
    }
  }
  for (int row = 0; row <= last_row; ++row) {
    const auto chars = video.RowText(row);
    std::size_t end = chars.size();
    // Trailing spaces and NULs are trimmed from each row, and each row is then converted from
    // CP437 to UTF-8.
    while (end > 0 && (chars[end - 1] == ' ' || chars[end - 1] == 0))
      --end;
    for (std::size_t i = 0; i < end; ++i)
      AppendUtf8(text, Cp437ToUnicode(chars[i]));
    text += '\n';
  }
  return text;
}

}  // namespace virl
