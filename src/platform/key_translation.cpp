/*
 * Maps one key reported by the terminal to the PC keys the BIOS buffer should receive. Characters
 * go through a compile-time table of US scan codes, and curses key codes go through a switch. When
 * ALT is set, TranslateTerminalKey first asks AltKey for a dedicated extended code. If there is
 * none, it sends a literal Esc followed by the plain translation. Keys with no PC equivalent
 * produce no keys at all.
 */
#include "platform/key_translation.h"

#include <array>
#include <optional>

#include "platform/cp437.h"

namespace virl {
namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kScanEsc = 0x01;
constexpr std::uint8_t kScanBackspace = 0x0E;
constexpr std::uint8_t kScanTab = 0x0F;
constexpr std::uint8_t kScanEnter = 0x1C;

// Scan codes of the US layout for ASCII 32..126, shifted and unshifted alike.
constexpr std::array<std::uint8_t, 128> MakeAsciiScanCodes() {
  // Entries that no set() call fills stay 0, which AsciiScan callers receive as "no scan code":
  // control characters, DEL and anything unlisted.
  std::array<std::uint8_t, 128> scan{};
  // Every character in `chars` gets the same code, which is why a shifted and an unshifted
  // character share one entry.
  auto set = [&scan](const char* chars, std::uint8_t code) {
    for (; *chars != '\0'; ++chars) {
      scan[static_cast<unsigned char>(*chars)] = code;
    }
  };
  set("1!", 0x02);
  set("2@", 0x03);
  set("3#", 0x04);
  set("4$", 0x05);
  set("5%", 0x06);
  set("6^", 0x07);
  set("7&", 0x08);
  set("8*", 0x09);
  set("9(", 0x0A);
  set("0)", 0x0B);
  set("-_", 0x0C);
  set("=+", 0x0D);
  set("qQ", 0x10);
  set("wW", 0x11);
  set("eE", 0x12);
  set("rR", 0x13);
  set("tT", 0x14);
  set("yY", 0x15);
  set("uU", 0x16);
  set("iI", 0x17);
  set("oO", 0x18);
  set("pP", 0x19);
  set("[{", 0x1A);
  set("]}", 0x1B);
  set("aA", 0x1E);
  set("sS", 0x1F);
  set("dD", 0x20);
  set("fF", 0x21);
  set("gG", 0x22);
  set("hH", 0x23);
  set("jJ", 0x24);
  set("kK", 0x25);
  set("lL", 0x26);
  set(";:", 0x27);
  set("'\"", 0x28);
  set("`~", 0x29);
  set("\\|", 0x2B);
  set("zZ", 0x2C);
  set("xX", 0x2D);
  set("cC", 0x2E);
  set("vV", 0x2F);
  set("bB", 0x30);
  set("nN", 0x31);
  set("mM", 0x32);
  set(",<", 0x33);
  set(".>", 0x34);
  set("/?", 0x35);
  set(" ", 0x39);
  return scan;
}

constexpr std::array<std::uint8_t, 128> kAsciiScan = MakeAsciiScanCodes();

// Anything at or above 128 has no table slot and gives scan code 0.
std::uint8_t AsciiScan(std::uint32_t ch) {
  return ch < 128 ? kAsciiScan[ch] : 0;
}

PcKey Extended(std::uint8_t scan) {
  return {0, scan};
}

std::optional<PcKey> FunctionKey(std::uint32_t code) {
  using namespace term_key;
  // F1..F10 are contiguous both as curses codes and as PC scan codes, so F(3) gives kF1 + 2 =
  // 0x3D.
  if (code >= F(1) && code <= F(10)) {
    return Extended(static_cast<std::uint8_t>(scan::kF1 + (code - F(1))));
  }
  switch (code) {
    case F(11):
      return Extended(0x85);
    case F(12):
      return Extended(0x86);
    case kUp:
      return Extended(0x48);
    case kDown:
      return Extended(0x50);
    case kLeft:
      return Extended(0x4B);
    case kRight:
      return Extended(0x4D);
    case kHome:
    case kKeypadUpperLeft:
    case kFind:
      return Extended(0x47);
    case kEnd:
    case kKeypadLowerLeft:
    case kSelect:
      return Extended(0x4F);
    case kPageUp:
    case kKeypadUpperRight:
      return Extended(0x49);
    case kPageDown:
    case kKeypadLowerRight:
      return Extended(0x51);
    case kInsert:
      return Extended(0x52);
    case kDelete:
      return Extended(0x53);
    // Shift-Tab arrives as an extended key: ASCII 0 with the Tab scan code, unlike plain Tab,
    // which carries ASCII 9.
    case kBackTab:
      return Extended(kScanTab);
    case kEnter:
      return PcKey{13, kScanEnter};
    case kBackspace:
      return PcKey{8, kScanBackspace};
    default:
      return std::nullopt;  // resize events and keys a PC has no code for
  }
}

std::optional<PcKey> Character(std::uint32_t ch) {
  switch (ch) {
    case 0:
      return Extended(0x03);  // Ctrl-@, which the PC reports as Ctrl-2
    case 8:
    case 127:
      return PcKey{8, kScanBackspace};
    case 9:
      return PcKey{9, kScanTab};
    case 10:
    case 13:
      return PcKey{13, kScanEnter};
    case kEsc:
      return PcKey{kEsc, kScanEsc};
    default:
      break;
  }
  // Other control characters are Ctrl held with the key 64 places up (Ctrl-A is 'A').
  if (ch < 32) return PcKey{static_cast<std::uint8_t>(ch), AsciiScan(ch + 64)};
  if (ch < 127) return PcKey{static_cast<std::uint8_t>(ch), AsciiScan(ch)};
  // Beyond ASCII only the code page's own upper half; its control glyphs (☺ and the like)
  // would otherwise turn into control keys.
  const std::optional<std::uint8_t> byte = UnicodeToCp437(static_cast<char32_t>(ch));
  // Unicode characters that code page 437 cannot encode yield nothing, and so do ones that map
  // below 128.
  if (!byte || *byte < 128) return std::nullopt;
  return PcKey{*byte, 0};
}

// The key ALT turns `key` into, when the PC has one.
std::optional<PcKey> AltKey(const TerminalKey& key) {
  if (key.is_key_code) {
    // ALT with F1..F10 uses its own contiguous range: Alt-F4 gives 0x68 + 3 = 0x6B.
    if (key.value >= term_key::F(1) && key.value <= term_key::F(10)) {
      return Extended(static_cast<std::uint8_t>(0x68 + (key.value - term_key::F(1))));
    }
    if (key.value == term_key::F(11)) return Extended(0x8B);
    if (key.value == term_key::F(12)) return Extended(0x8C);
    return std::nullopt;
  }
  const std::uint32_t ch = key.value;
  // ALT with a letter is that letter's ordinary scan code sent with ASCII 0, so Alt-x and Alt-X
  // both give 0x2D.
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return Extended(AsciiScan(ch));
  // Alt-3 gives 0x78 + 2 = 0x7A. Zero comes after nine in this range, so it is handled separately
  // below.
  if (ch >= '1' && ch <= '9') return Extended(static_cast<std::uint8_t>(0x78 + (ch - '1')));
  if (ch == '0') return Extended(0x81);
  if (ch == '-') return Extended(0x82);
  if (ch == '=') return Extended(0x83);
  return std::nullopt;
}

}  // namespace

std::vector<PcKey> TranslateTerminalKey(const TerminalKey& key) {
  std::vector<PcKey> keys;
  if (key.alt) {
    if (auto alt = AltKey(key)) return {*alt};
    // No ALT meaning exists, so the ESC the terminal folded into the key is sent as a real Esc
    // key. If the plain translation below is empty, Esc is the only key produced.
    keys.push_back({kEsc, kScanEsc});
  }
  const std::optional<PcKey> plain =
      key.is_key_code ? FunctionKey(key.value) : Character(key.value);
  if (plain) keys.push_back(*plain);
  return keys;
}

}  // namespace virl
