// The BIOS keyboard buffer: a ring of 16 words (ASCII code and scan code) with head and tail
// pointers, as at 0040:001A/001C, so it holds 15 keys. Reading it the DOS way, an extended
// key (ASCII 0) gives NUL first and its scan code on the next read.
#pragma once

#include <array>
#include <cstdint>

namespace virl {

struct PcKey {
  std::uint8_t ascii = 0;  // 0 for an extended key
  std::uint8_t scan = 0;

  friend bool operator==(const PcKey&, const PcKey&) = default;
};

// Scan codes of the keys the board reacts to.
namespace scan {
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kAltT = 0x14;
inline constexpr std::uint8_t kAltD = 0x20;
inline constexpr std::uint8_t kAltN = 0x31;
inline constexpr std::uint8_t kAltX = 0x2D;
inline constexpr std::uint8_t kAltC = 0x2E;
constexpr std::uint8_t F(int n) {
  return static_cast<std::uint8_t>(kF1 + n - 1);
}
}  // namespace scan

class BiosKeyboard {
 public:
  static constexpr int kSlots = 16;

  // Stores a key; a full buffer drops it, as the BIOS does (with a beep).
  bool Push(PcKey key);
  bool PushAscii(std::uint8_t ascii) { return Push({ascii, 0}); }
  bool PushExtended(std::uint8_t scan) { return Push({0, scan}); }

  // A byte is ready for ReadByte (a key, or the scan code owed after a NUL).
  bool KeyWaiting() const { return owed_scan_ != 0 || head_ != tail_; }
  // The next byte the DOS character input gives; 0 when nothing waits.
  std::uint8_t ReadByte();

  // Empties the buffer by setting the tail pointer to the head pointer.
  void Flush();

  int Count() const { return (tail_ - head_ + kSlots) % kSlots; }
  // The BIOS pointers as offsets into the buffer (head: next key to read).
  int head() const { return head_; }
  int tail() const { return tail_; }

 private:
  std::array<PcKey, kSlots> slots_{};
  int head_ = 0;
  int tail_ = 0;
  std::uint8_t owed_scan_ = 0;
};

}  // namespace virl
