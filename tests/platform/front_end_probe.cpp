// The sysop console on a real terminal, for a look by hand and for e2e_front_end_test: a
// coloured CP437 box, and every key the front end delivers as the board would read it
// (ASCII:scan in hex). F2 hands the terminal to a pretend child program and takes it back;
// F10 quits.
#include <cstdio>
#include <string_view>

#include "platform/clock.h"
#include "platform/console_front_end.h"
#include "platform/keyboard.h"
#include "platform/video_memory.h"
#include "platform/waiter.h"

namespace virl {
namespace {

constexpr int kFirstKeyRow = 2;
constexpr int kKeyWidth = 6;  // " AA:SS"

void Write(VideoMemory& video, int row, int column, std::string_view bytes,
           std::uint8_t attribute) {
  for (char ch : bytes)
    video.SetCell(row, column++, static_cast<std::uint8_t>(ch), attribute);
}

void DrawStaticScreen(VideoMemory& video) {
  video.Clear();
  for (int column = 0; column < VideoMemory::kColumns; ++column)
    video.SetCell(0, column, ' ', 0x1F);
  Write(video, 0, 1, "VIRL console probe", 0x1F);
  Write(video, 0, 71, "F10 quits", 0x1F);
  Write(video, 1, 0, "Keys:", 0x07);
  // A double-line box, yellow on blue, around shades, accents and a blinking star.
  Write(video, 5, 2, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", 0x1E);
  Write(video, 6, 2, "\xBA \xB0\xB1\xB2 \x82\xE1\xAB \xF0 ", 0x1E);
  Write(video, 6, 15, "*", 0x8C);
  Write(video, 6, 17, "\xBA", 0x1E);
  Write(video, 7, 2, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC", 0x1E);
}

void ShowKey(VideoMemory& video, int index, std::uint8_t ascii, std::uint8_t scan) {
  constexpr int kPerRow = VideoMemory::kColumns / kKeyWidth;
  const int row = kFirstKeyRow + index / kPerRow;
  const int column = (index % kPerRow) * kKeyWidth;
  char text[kKeyWidth + 1];
  std::snprintf(text, sizeof text, " %02X:%02X", ascii, scan);
  Write(video, row, column, text, 0x0A);
  video.SetCursor(row, column + kKeyWidth);
}

int Run() {
  VideoMemory video;
  BiosKeyboard keyboard;
  CursesFrontEnd front_end(video, keyboard);
  if (!front_end.Start()) {
    std::fputs("front_end_probe: this terminal type is unknown\n", stderr);
    return 2;
  }
  RealClock clock;
  Waiter waiter(clock);
  waiter.Attach(front_end);
  DrawStaticScreen(video);

  for (int index = 0;; ++index) {
    waiter.WaitUntil(Waiter::kForever, [&] { return keyboard.KeyWaiting(); });
    const std::uint8_t ascii = keyboard.ReadByte();
    // The board sees the ASCII code only, except for extended keys.
    const std::uint8_t scan = ascii == 0 ? keyboard.ReadByte() : 0;
    if (ascii == 0 && scan == scan::kF10) break;
    if (ascii == 0 && scan == scan::F(2)) {
      front_end.Suspend();
      std::fputs("\x1b[2J\x1b[Hchild program was here\n", stdout);
      std::fflush(stdout);
      front_end.Resume();
    }
    ShowKey(video, index, ascii, scan);
  }
  front_end.Shutdown();
  return 0;
}

}  // namespace
}  // namespace virl

int main() {
  return virl::Run();
}
