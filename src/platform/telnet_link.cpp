/*
 * Runs the telnet protocol for one socket, with libtelnet doing the encoding and decoding. Read
 * receives bytes and, unless the link is raw, strips subnegotiations before handing the rest to
 * libtelnet. libtelnet reports back through HandleEvent: decoded data goes through Decode into the
 * string given to Read, and protocol output is appended to output_. Outgoing data collects in
 * staged_, is encoded in batches by Encode, and is written by Flush. GoRaw bypasses libtelnet both
 * ways, and Release hands the socket and unsent output to the caller.
 */
#include "platform/telnet_link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>  // libtelnet.h uses size_t without including it
#include <utility>

#include <libtelnet.h>

namespace virl {
namespace {

// What the modem agrees to when the peer asks: it echoes and suppresses go-ahead itself,
// and takes binary both ways. Anything else is refused.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

}  // namespace

void TelnetLink::TelnetDeleter::operator()(::telnet_t* telnet) const {
  telnet_free(telnet);
}

// Passing this as user data lets HandleEvent reach the link; a failed init sets failed_, so every
// Read reports kClosed.
TelnetLink::TelnetLink(int fd) : fd_(fd), telnet_(telnet_init(kOptions, &HandleEvent, 0, this)) {
  if (!telnet_) failed_ = true;
}

TelnetLink::~TelnetLink() {
  if (fd_ >= 0) close(fd_);
}

// The offers reach output_ through TELNET_EV_SEND and leave only when Flush runs.
void TelnetLink::Offer() {
  if (!telnet_) return;
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_BINARY);
}

TelnetLink::ReadResult TelnetLink::Read(std::string& data, std::size_t max) {
  Encode();  // replies to negotiation go after the data already handed over
  if (failed_ || fd_ < 0) return ReadResult::kClosed;
  char buffer[4096];
  // The read is capped by the stack buffer: a max of 10000 reads at most 4096 bytes.
  const std::size_t want = std::min(max, sizeof buffer);
  if (want == 0) return ReadResult::kNothing;
  ssize_t got = 0;
  do {
    got = recv(fd_, buffer, want, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? ReadResult::kNothing : ReadResult::kClosed;
  }
  // A zero-byte recv is the peer's orderly close.
  if (got == 0) return ReadResult::kClosed;
  // sink_ is set only during this call, so data that libtelnet decodes lands in this caller's
  // string and is dropped at any other time.
  sink_ = &data;
  if (raw_) {
    Decode(std::string_view(buffer, static_cast<std::size_t>(got)));
  } else {
    filtered_.clear();
    if (subnegotiations_.Filter(std::string_view(buffer, static_cast<std::size_t>(got)),
                                filtered_)) {
      answered_ = true;  // only telnet speaks so
    }
    if (!filtered_.empty()) telnet_recv(telnet_.get(), filtered_.data(), filtered_.size());
  }
  sink_ = nullptr;
  // failed_ may be set by a TELNET_EV_ERROR raised inside telnet_recv.
  return failed_ ? ReadResult::kClosed : ReadResult::kData;
}

void TelnetLink::Send(std::string_view data) {
  if (raw_) {
    output_.append(data);
    return;
  }
  staged_.append(data);
  if (staged_.size() >= kStageLimit) Encode();
}

void TelnetLink::Encode() {
  if (telnet_ && !staged_.empty()) telnet_send(telnet_.get(), staged_.data(), staged_.size());
  // staged_ is cleared even without a libtelnet instance, so its data is discarded then.
  staged_.clear();
}

void TelnetLink::GoRaw() {
  Encode();  // what was staged before was meant for a telnet peer
  raw_ = true;
}

bool TelnetLink::Flush() {
  Encode();
  if (fd_ < 0) return false;
  std::size_t sent = 0;
  while (sent < output_.size()) {
    // MSG_NOSIGNAL turns writing to a closed peer into an EPIPE error instead of a SIGPIPE.
    const ssize_t wrote = send(fd_, output_.data() + sent, output_.size() - sent, MSG_NOSIGNAL);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      // If the socket is full, the unwritten rest stays in output_ for the next Flush, which still
      // counts as success.
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      output_.clear();
      return false;
    }
    sent += static_cast<std::size_t>(wrote);
  }
  output_.erase(0, sent);
  return true;
}

int TelnetLink::Release(std::string& unsent) {
  Encode();
  // The moved-from string is cleared so that output_ is certainly empty afterwards.
  unsent = std::move(output_);
  output_.clear();
  const int fd = fd_;
  // With fd_ at -1, the destructor leaves the socket open and Read reports kClosed.
  fd_ = -1;
  return fd;
}

void TelnetLink::HandleEvent(::telnet_t* /*telnet*/, ::telnet_event_t* event, void* self) {
  auto& link = *static_cast<TelnetLink*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      link.Decode(std::string_view(event->data.buffer, event->data.size));
      break;
    case TELNET_EV_SEND:
      link.output_.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_WILL:
      link.answered_ = true;
      // WILL BINARY means the peer will send binary, which switches receive decoding; DO BINARY
      // below switches what we send.
      if (event->neg.telopt == TELNET_TELOPT_BINARY) link.binary_receive_ = true;
      break;
    case TELNET_EV_WONT:
      link.answered_ = true;
      if (event->neg.telopt == TELNET_TELOPT_BINARY) link.binary_receive_ = false;
      break;
    case TELNET_EV_DO:
      link.answered_ = true;
      if (event->neg.telopt == TELNET_TELOPT_BINARY) link.binary_send_ = true;
      break;
    case TELNET_EV_DONT:
      link.answered_ = true;
      if (event->neg.telopt == TELNET_TELOPT_BINARY) link.binary_send_ = false;
      break;
    case TELNET_EV_ERROR:
      link.failed_ = true;
      break;
    case TELNET_EV_IAC:
    case TELNET_EV_SUBNEGOTIATION:
      link.answered_ = true;  // commands (AYT, BREAK, ...) mean nothing here but telnet
      break;
    default:
      break;  // warnings
  }
}

// Bytes decoded with no Read in progress are dropped.
void TelnetLink::Decode(std::string_view bytes) {
  if (sink_ == nullptr) return;
  for (const char ch : bytes) {
    if (binary_receive_) {
      after_cr_ = false;
      sink_->push_back(ch);
      continue;
    }
    // CR NUL and CR LF are both a plain CR; the pair may be split across reads.
    if (after_cr_) {
      after_cr_ = false;
      // Example: "\r" ending one read followed by "\n" at the start of the next yields a single
      // CR. "\r\r" yields two CRs, since the second sets after_cr_ again.
      if (ch == '\0' || ch == '\n') continue;
    }
    if (ch == '\r') after_cr_ = true;
    sink_->push_back(ch);
  }
}

}  // namespace virl
