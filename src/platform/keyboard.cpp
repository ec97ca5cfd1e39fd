/*
 * Implements the BIOS key ring and DOS-style reads, where an extended key is returned as NUL
 * followed by its scan code.
 */
#include "platform/keyboard.h"

namespace virl {

bool BiosKeyboard::Push(PcKey key) {
  const int next = (tail_ + 1) % kSlots;
  // One slot always stays unused so that head == tail can mean empty, which is why 16 slots hold
  // only 15 keys.
  if (next == head_) return false;
  slots_[static_cast<std::size_t>(tail_)] = key;
  tail_ = next;
  return true;
}

std::uint8_t BiosKeyboard::ReadByte() {
  if (owed_scan_ != 0) {
    const std::uint8_t scan = owed_scan_;
    owed_scan_ = 0;
    return scan;
  }
  if (head_ == tail_) return 0;
  const PcKey key = slots_[static_cast<std::size_t>(head_)];
  head_ = (head_ + 1) % kSlots;
  if (key.ascii == 0) owed_scan_ = key.scan;
  return key.ascii;
}

void BiosKeyboard::Flush() {
  tail_ = head_;
}

}  // namespace virl
