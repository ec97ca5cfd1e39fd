// The PC the board runs on, put together: clock and waiter, video memory with the ANSI
// console and the sysop's front end, the keyboard buffer, the DOS services and the printer.
// The program makes one; tests make their own with a simulated clock and no terminal.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/ansi_console.h"
#include "platform/clock.h"
#include "platform/console_front_end.h"
#include "platform/console_mode.h"
#include "platform/dos_console.h"
#include "platform/dos_services.h"
#include "platform/environment.h"
#include "platform/interrupts.h"
#include "platform/io_ports.h"
#include "platform/keyboard.h"
#include "platform/line_backend.h"
#include "platform/printer.h"
#include "platform/typist.h"
#include "platform/video_memory.h"
#include "platform/waiter.h"

namespace virl {

struct MachineOptions {
  ConsoleMode console = ConsoleMode::kHeadless;
  // Headless only: where a copy of the local screen's output goes (none: nowhere).
  std::FILE* transcript = nullptr;
  EnvironmentLookup environment = ProcessEnvironment();
  std::filesystem::path board_directory = std::filesystem::current_path();
  // The clock to run on; none: the host's.
  Clock* clock = nullptr;
  // What stands behind COM1 and COM2, asked for on the port's first use; none: the
  // VIRL_COM1 / VIRL_COM2 settings. Returning none leaves the port absent.
  std::function<std::unique_ptr<LineBackend>(int com)> line_backends;
};

class Machine {
 public:
  explicit Machine(const MachineOptions& options);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Clock& clock() { return *clock_; }
  Waiter& waiter() { return waiter_; }
  VideoMemory& video() { return video_; }
  AnsiConsole& ansi() { return ansi_; }
  DosConsole& console() { return console_; }
  BiosKeyboard& keyboard() { return keyboard_; }
  // The sysop's keys on their way into the keyboard buffer, at a typist's pace.
  Typist& typist() { return typist_; }
  DosServices& dos() { return dos_; }
  Printer& printer() { return printer_; }
  InterruptSystem& interrupts() { return interrupts_; }
  IoPorts& io() { return io_; }
  // The backend behind COM`com` (1 or 2), attaching it on first use; none when absent.
  LineBackend* line(int com) { return (com == 1 ? com1_ : com2_).backend(); }
  // The full-screen console, when one runs.
  CursesFrontEnd* front_end() { return front_end_.get(); }

  // A pause of the given length: the line and the console are served meanwhile.
  void Pause(Duration length) { waiter_.Pause(length); }

  // The program's exit statuses besides the run-time error numbers (dos_error.h): a shut-down
  // by the sysop, and a start that cannot serve (no settings, no serial port), which a
  // supervisor must be able to tell from a shut-down.
  static constexpr int kExitShutDown = 0;
  static constexpr int kExitCannotStart = 1;

  // Ends the program with `exit_code`. The front end gives the terminal back first, and what
  // the local screen showed last is printed so that it stays readable.
  [[noreturn]] void Halt(int exit_code);

 private:
  // Gives the terminal back and leaves the last screen on it; safe to call twice.
  void CloseConsole();

  std::unique_ptr<Clock> own_clock_;
  Clock* clock_;
  Waiter waiter_;
  VideoMemory video_;
  AnsiConsole ansi_;
  DosConsole console_;
  BiosKeyboard keyboard_;
  Typist typist_;
  DosServices dos_;
  Printer printer_;
  std::unique_ptr<CursesFrontEnd> front_end_;

  // Attaches the backend for COM`com` to the wait; none for an absent port.
  LineBackend* AttachLine(int com);
  std::function<std::unique_ptr<LineBackend>(int com)> line_backends_;
  EnvironmentLookup environment_;
  std::array<std::unique_ptr<LineBackend>, 2> lines_;
  InterruptSystem interrupts_;
  Uart com1_;
  Uart com2_;
  IoPorts io_;
};

// The text rows of the screen down to the last one that holds anything, trailing blanks
// dropped, as UTF-8 lines.
std::string ScreenText(const VideoMemory& video);

}  // namespace virl
