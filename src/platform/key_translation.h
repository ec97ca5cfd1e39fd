// Turns the keys a host terminal reports into the keys a PC keyboard would have put into the
// BIOS buffer: ASCII with the US layout's scan codes, extended keys (F-keys, ALT-letters,
// cursor keys) as ASCII 0 with their scan code. Kept free of the terminal library so that it
// can be tested on its own; the console front end feeds it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/keyboard.h"

namespace virl {

// One key as the terminal library's wide-character read reports it.
struct TerminalKey {
  bool is_key_code = false;  // a function-key code, not a character
  std::uint32_t value = 0;   // the key code, or the character as Unicode
  bool alt = false;          // arrived right behind an ESC in the same burst: ALT held

  friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

// The curses key codes understood here (the .cpp checks them against <curses.h>).
namespace term_key {
inline constexpr std::uint32_t kDown = 0402;
inline constexpr std::uint32_t kUp = 0403;
inline constexpr std::uint32_t kLeft = 0404;
inline constexpr std::uint32_t kRight = 0405;
inline constexpr std::uint32_t kHome = 0406;
inline constexpr std::uint32_t kBackspace = 0407;
inline constexpr std::uint32_t kF0 = 0410;
inline constexpr std::uint32_t kDelete = 0512;
inline constexpr std::uint32_t kInsert = 0513;
inline constexpr std::uint32_t kPageDown = 0522;
inline constexpr std::uint32_t kPageUp = 0523;
inline constexpr std::uint32_t kEnter = 0527;
inline constexpr std::uint32_t kKeypadUpperLeft = 0534;
inline constexpr std::uint32_t kKeypadUpperRight = 0535;
inline constexpr std::uint32_t kKeypadLowerLeft = 0537;
inline constexpr std::uint32_t kKeypadLowerRight = 0540;
inline constexpr std::uint32_t kBackTab = 0541;
inline constexpr std::uint32_t kEnd = 0550;
inline constexpr std::uint32_t kFind = 0552;    // Home on VT220-style keyboards
inline constexpr std::uint32_t kSelect = 0601;  // End on VT220-style keyboards
inline constexpr std::uint32_t kResize = 0632;
constexpr std::uint32_t F(int n) {
  return kF0 + static_cast<std::uint32_t>(n);
}
}  // namespace term_key

// The PC keys for one terminal key, in order. Empty for keys the PC has no code for and for
// characters code page 437 lacks; two keys when an ESC prefix has no ALT meaning for the key
// that followed it (Esc, then that key).
std::vector<PcKey> TranslateTerminalKey(const TerminalKey& key);

}  // namespace virl
