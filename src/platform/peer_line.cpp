/*
 * Implements the in-process far end: Inject and the Set calls change what the UART sees and call
 * NotifyChanged so it looks again, while Send records outgoing bytes for TakeSent. With honouring
 * on, HasReceived hides queued bytes while RTS is low, and SetControlLines notifies once RTS rises
 * again.
 */
#include "platform/peer_line.h"

namespace virl {

void PeerLine::Inject(std::string_view bytes) {
  for (const char ch : bytes)
    incoming_.push_back(static_cast<std::uint8_t>(ch));
  NotifyChanged();
}

void PeerLine::InjectByte(std::uint8_t byte) {
  incoming_.push_back(byte);
  NotifyChanged();
}

std::string PeerLine::TakeSent() {
  // The hook runs first so output still waiting in the UART is shifted out before the buffer is
  // emptied.
  if (before_look_) before_look_();
  std::string taken;
  taken.swap(sent_);
  return taken;
}

void PeerLine::SetLines(const ModemLines& lines) {
  lines_ = lines;
  NotifyChanged();
}

void PeerLine::SetCts(bool on) {
  lines_.cts = on;
  NotifyChanged();
}

void PeerLine::SetDcd(bool on) {
  lines_.dcd = on;
  NotifyChanged();
}

void PeerLine::SetAccepting(bool accepting) {
  accepting_ = accepting;
  NotifyChanged();
}

void PeerLine::Send(std::uint8_t byte) {
  sent_.push_back(static_cast<char>(byte));
  if (on_send_) on_send_(byte);
}

bool PeerLine::HasReceived() const {
  return !incoming_.empty() && !(honour_rts_ && !rts_);
}

// Callers check HasReceived first; the queue must not be empty here.
std::uint8_t PeerLine::TakeReceived() {
  const std::uint8_t byte = incoming_.front();
  incoming_.pop_front();
  return byte;
}

void PeerLine::SetControlLines(bool dtr, bool rts) {
  // Only a low-to-high RTS change while honouring counts, since only that makes held bytes visible
  // again.
  const bool released = honour_rts_ && rts && !rts_;
  const bool changed = dtr != dtr_ || rts != rts_;
  dtr_ = dtr;
  rts_ = rts;
  if (changed && on_control_) on_control_(dtr, rts);
  if (released) NotifyChanged();
}

// Nothing to poll or time: the test drives the line directly.
void PeerLine::Service(std::span<const pollfd> ready, Instant now) {
  (void)ready;
  (void)now;
}

}  // namespace virl
