// The sysop's local console on the host terminal: draws the model of video memory with curses
// (CP437 shown as the matching Unicode characters, PC colours mapped onto the terminal's) and
// feeds the sysop's keys into the BIOS keyboard buffer. It lives inside the board's waiter:
// keys are read when the terminal has input, and the screen is redrawn at most about 30
// times a second, only the rows that changed, and not at all while the board leaves it alone.
// The PC screen needs a terminal of 80 x 25; a smaller one shows its top left part, and the
// sysop is told so once.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/video_memory.h"
#include "platform/waiter.h"

struct screen;  // the curses library's terminal state

namespace virl {

class CursesFrontEnd final : public WaitSource {
 public:
  static constexpr Duration kFrameInterval = milliseconds{33};
  // How long the notice about a terminal smaller than the PC screen stays on its last line.
  static constexpr Duration kSizeNoticeTime = std::chrono::seconds{10};
  // How long a lone ESC is awaited for the rest of a key sequence.
  static constexpr int kEscDelayMs = 50;

  // The terminal to take over: the process's own unless a test hands it a pseudo terminal.
  struct Terminal {
    std::FILE* input = stdin;
    std::FILE* output = stdout;
    const char* type = nullptr;  // the terminfo name; none: $TERM
  };

  CursesFrontEnd(VideoMemory& video, BiosKeyboard& keyboard, Terminal terminal);
  CursesFrontEnd(VideoMemory& video, BiosKeyboard& keyboard)
      : CursesFrontEnd(video, keyboard, Terminal{}) {}
  ~CursesFrontEnd() override;
  CursesFrontEnd(const CursesFrontEnd&) = delete;
  CursesFrontEnd& operator=(const CursesFrontEnd&) = delete;

  // Takes over the terminal. False, with the terminal left as it was, when curses does not
  // know the terminal type. Only one front end runs at a time.
  bool Start();
  bool running() const { return screen_ != nullptr; }
  // Gives the terminal back; safe to call again, and done by the destructor.
  void Shutdown();

  // Hands the terminal to a child program and takes it back afterwards, repainting all.
  void Suspend();
  void Resume();
  bool suspended() const { return suspended_; }

  void Beep();

  // Where the sysop's keys go; none: straight into the BIOS keyboard buffer.
  void set_key_sink(std::function<void(PcKey)> sink) { key_sink_ = std::move(sink); }

  void CollectPollFds(std::vector<pollfd>& fds) override;
  std::optional<Instant> NextDeadline() const override;
  void Service(std::span<const pollfd> ready, Instant now) override;

 private:
  enum class Colours { kNone, kEight, kSixteen };

  bool NeedsDrawing() const;
  // Once a run, the first time the terminal is found smaller than 80 x 25, the sysop is told
  // on its last line that the foot of the screen (the status window) is cut off.
  void NoticeSmallTerminal(Instant now);
  void DrawSizeNotice();
  void ReadKeys();
  void Draw();
  void DrawRow(int row);
  // The curses colour pair for a curses foreground and background, made on first use; 0
  // (the terminal's own colours) once the terminal has no more pairs.
  short PairFor(int foreground, int background);

  VideoMemory& video_;
  BiosKeyboard& keyboard_;
  std::function<void(PcKey)> key_sink_;
  Terminal terminal_;
  ::screen* screen_ = nullptr;
  bool suspended_ = false;
  bool input_closed_ = false;
  bool unicode_ = false;
  Colours colours_ = Colours::kNone;
  std::array<short, std::size_t{16} * 8>
      pairs_{};  // by background * 16 + foreground; 0: not made yet
  short next_pair_ = 1;
  bool full_redraw_ = false;
  std::uint64_t drawn_generation_ = 0;
  std::optional<Instant> last_draw_;
  bool size_notice_given_ = false;
  std::optional<Instant> size_notice_until_;
};

}  // namespace virl
