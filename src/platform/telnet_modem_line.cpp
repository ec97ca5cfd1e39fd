#include "platform/telnet_modem_line.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace virl {
namespace {

// One read from the caller per round: enough for a burst, small enough to leave TCP the
// job of holding the rest when the board is slow.
constexpr std::size_t kReadChunk = 1024;
// Room for a burst of callers: each one waiting here is soon told the line is busy, while
// one left in a full queue would hear nothing for minutes.
constexpr int kListenBacklog = 256;
constexpr int kAcceptsPerRound = 32;

// The peer's address as text (an IPv4 peer on a dual-stack socket as plain IPv4).
std::string PeerAddress(const sockaddr_storage& peer) {
  char text[INET6_ADDRSTRLEN] = {};
  if (peer.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(peer);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
  } else if (peer.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(peer);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    }
  }
  return text;
}

}  // namespace

TelnetModemLine::Closing::Closing(int socket, std::string pending, Instant until)
    : fd(socket), unsent(std::move(pending)), deadline(until) {}

TelnetModemLine::Closing::Closing(Closing&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      unsent(std::move(other.unsent)),
      deadline(other.deadline),
      shut(other.shut),
      done(other.done) {}

TelnetModemLine::Closing& TelnetModemLine::Closing::operator=(Closing&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) close(fd);
    fd = std::exchange(other.fd, -1);
    unsent = std::move(other.unsent);
    deadline = other.deadline;
    shut = other.shut;
    done = other.done;
  }
  return *this;
}

TelnetModemLine::Closing::~Closing() {
  if (fd >= 0) close(fd);
}

TelnetModemLine::TelnetModemLine(Clock& clock, std::uint16_t connect_speed)
    : clock_(clock), modem_(clock, connect_speed) {
  modem_.set_listener([this] { NotifyChanged(); });
}

TelnetModemLine::~TelnetModemLine() {
  if (listen_fd_ >= 0) close(listen_fd_);
}

bool TelnetModemLine::Listen(const std::string& host, std::uint16_t port, std::string& error) {
  if (listen_fd_ >= 0) {
    close(listen_fd_);
    listen_fd_ = -1;
  }
  const std::string where = "telnet " + host + ":" + std::to_string(port) + ": ";
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int lookup =
      getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found);
  if (lookup != 0) {
    error = where + gai_strerror(lookup);
    return false;
  }
  int last_errno = 0;
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    const int fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          address->ai_protocol);
    if (fd < 0) {
      last_errno = errno;
      continue;
    }
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, address->ai_addr, address->ai_addrlen) == 0 && listen(fd, kListenBacklog) == 0) {
      listen_fd_ = fd;
      break;
    }
    last_errno = errno;
    close(fd);
  }
  freeaddrinfo(found);
  if (listen_fd_ < 0) {
    error = where + std::strerror(last_errno);
    return false;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&bound), &length);
  if (bound.ss_family == AF_INET6) {
    bound_port_ = ntohs(reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port);
  } else {
    bound_port_ = ntohs(reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
  }
  return true;
}

void TelnetModemLine::CollectPollFds(std::vector<pollfd>& fds) {
  if (caller_) {
    short events = POLLRDHUP;
    if (modem_.WantsRemoteData()) events |= POLLIN;
    if (socket_full_ || WriteDue(clock_.Now())) events |= POLLOUT;
    fds.push_back(pollfd{caller_->fd(), events, 0});
  }
  if (listen_fd_ >= 0 && !accept_paused_until_) fds.push_back(pollfd{listen_fd_, POLLIN, 0});
  for (const Closing& closing : closing_) {
    short events = POLLIN | POLLRDHUP;
    if (!closing.unsent.empty()) events |= POLLOUT;
    fds.push_back(pollfd{closing.fd, events, 0});
  }
}

std::optional<Instant> TelnetModemLine::NextDeadline() const {
  std::optional<Instant> due = modem_.NextDeadline();
  if (accept_paused_until_ && (!due || *accept_paused_until_ < *due)) due = accept_paused_until_;
  if (telnet_answer_until_ && (!due || *telnet_answer_until_ < *due)) due = telnet_answer_until_;
  if (caller_ && caller_->pending_output() > 0 && !socket_full_) {
    const Instant gathered = last_write_ + kSendGather;
    if (!due || gathered < *due) due = gathered;
  }
  for (const Closing& closing : closing_) {
    if (!due || closing.deadline < *due) due = closing.deadline;
  }
  return due;
}

void TelnetModemLine::Service(std::span<const pollfd> ready, Instant now) {
  if (accept_paused_until_ && now >= *accept_paused_until_) accept_paused_until_.reset();
  for (const pollfd& entry : ready) {
    if (entry.revents == 0) continue;
    if (caller_ && entry.fd == caller_->fd()) {
      ServeCaller(entry.revents);
    } else if (entry.fd == listen_fd_) {
      AcceptCalls(now);
    } else {
      for (Closing& closing : closing_) {
        if (closing.fd == entry.fd && !closing.done) ServeClosing(closing, entry.revents);
      }
    }
  }
  if (telnet_answer_until_ && (!caller_ || caller_->answered())) telnet_answer_until_.reset();
  if (telnet_answer_until_ && now >= *telnet_answer_until_) {
    telnet_answer_until_.reset();
    caller_->GoRaw();
  }
  modem_.Service({}, now);
  // What the modem handed over this round goes out now rather than one poll later, unless
  // more is on its way.
  if (!socket_full_ && WriteDue(now)) FlushCaller();
  std::erase_if(closing_,
                [now](const Closing& closing) { return closing.done || closing.deadline <= now; });
  retired_.clear();
}

void TelnetModemLine::AcceptCalls(Instant now) {
  for (int i = 0; i < kAcceptsPerRound; ++i) {
    sockaddr_storage peer{};
    socklen_t peer_length = sizeof peer;
    const int fd = accept4(listen_fd_, reinterpret_cast<sockaddr*>(&peer), &peer_length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // The connection stays queued and the listener stays readable: look again in a
        // second instead of waking for it at once, over and over.
        accept_paused_until_ = now + kAcceptBackOff;
      }
      return;
    }
    std::string address = PeerAddress(peer);
    if (caller_ || modem_.state() != ModemState::kIdle || hammer_.Blocked(address, now)) {
      StartClosing(fd, std::string(kBusyNotice), now);
      continue;
    }
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    caller_ = std::make_unique<TelnetLink>(fd);
    caller_address_ = std::move(address);
    caller_arrived_ = now;
    caller_->Offer();
    telnet_answer_until_ = now + kTelnetAnswerWait;
    last_write_size_ = 0;
    socket_full_ = false;
    if (!modem_.IncomingCall(*this)) {
      std::string unsent;
      const int busy_fd = caller_->Release(unsent);
      retired_.push_back(std::move(caller_));
      StartClosing(busy_fd, std::string(kBusyNotice), now);
    }
  }
}

void TelnetModemLine::ServeCaller(short revents) {
  TelnetLink* const link = caller_.get();
  // When the caller has gone, read everything left so the last bytes still reach the modem
  // before the carrier drops; otherwise one read per round, and only while the modem wants.
  const bool gone = (revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
  if (revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) {
    for (;;) {
      if (!gone && !modem_.WantsRemoteData()) break;
      std::string data;
      const TelnetLink::ReadResult result = link->Read(data, kReadChunk);
      modem_.RemoteData(data);
      if (caller_.get() != link) return;  // the modem hung up meanwhile
      if (result == TelnetLink::ReadResult::kClosed) {
        CallerGone();
        return;
      }
      if (result == TelnetLink::ReadResult::kNothing || !gone) break;
    }
    if (gone) {
      CallerGone();
      return;
    }
  }
  if (revents & POLLOUT) FlushCaller();
}

bool TelnetModemLine::WriteDue(Instant now) const {
  if (!caller_) return false;
  const std::size_t pending = caller_->pending_output();
  if (pending == 0) return false;
  const bool streaming = last_write_size_ >= kStreamingWrite;
  return !streaming || pending >= kSendBlock || now >= last_write_ + kSendGather;
}

void TelnetModemLine::FlushCaller() {
  if (!caller_) return;
  const std::size_t before = caller_->pending_output();
  if (!caller_->Flush()) {
    CallerGone();
    return;
  }
  const std::size_t after = caller_->pending_output();
  last_write_ = clock_.Now();
  last_write_size_ = before - after;
  socket_full_ = after > 0;
  modem_.RemoteBacklog(after);
}

void TelnetModemLine::NoteCallEnded() {
  hammer_.CallEnded(caller_address_, caller_arrived_, clock_.Now());
}

void TelnetModemLine::CallerGone() {
  NoteCallEnded();
  std::string unsent;
  const int fd = caller_->Release(unsent);
  if (fd >= 0) close(fd);
  retired_.push_back(std::move(caller_));
  modem_.RemoteHungUp();
}

void TelnetModemLine::DeliverToRemote(std::string_view bytes) {
  if (!caller_) return;
  caller_->Send(bytes);
  modem_.RemoteBacklog(caller_->pending_output());
}

void TelnetModemLine::HangUpRemote() {
  if (!caller_) return;
  NoteCallEnded();
  // What the board sent before hanging up still goes out, then the connection closes.
  std::string unsent;
  const int fd = caller_->Release(unsent);
  retired_.push_back(std::move(caller_));
  StartClosing(fd, std::move(unsent), clock_.Now());
}

void TelnetModemLine::StartClosing(int fd, std::string unsent, Instant now) {
  if (fd < 0) return;
  Closing closing(fd, std::move(unsent), now + kCloseGrace);
  if (closing_.size() >= kMaxClosing) {
    // Too many lingering: this one gets what fits into its socket now (the short busy notice
    // always does) and is closed at once, what it sent first read away so the close is a
    // clean end of stream rather than a reset that could lose the notice.
    FlushClosing(closing);
    char scratch[1024];
    for (int reads = 0; reads < 16 && recv(fd, scratch, sizeof scratch, 0) > 0; ++reads) {
    }
    return;
  }
  FlushClosing(closing);
  if (!closing.done) closing_.push_back(std::move(closing));
}

void TelnetModemLine::FlushClosing(Closing& closing) {
  std::size_t sent = 0;
  while (sent < closing.unsent.size()) {
    const ssize_t wrote =
        send(closing.fd, closing.unsent.data() + sent, closing.unsent.size() - sent, MSG_NOSIGNAL);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      closing.done = true;
      return;
    }
    sent += static_cast<std::size_t>(wrote);
  }
  closing.unsent.erase(0, sent);
  if (closing.unsent.empty() && !closing.shut) {
    shutdown(closing.fd, SHUT_WR);
    closing.shut = true;
  }
}

void TelnetModemLine::ServeClosing(Closing& closing, short revents) {
  if (revents & POLLOUT) FlushClosing(closing);
  if (closing.done) return;
  if (revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) {
    // Whatever the peer still sends is dropped; its end of the stream lets us close.
    char scratch[1024];
    for (int reads = 0; reads < 64; ++reads) {
      const ssize_t got = recv(closing.fd, scratch, sizeof scratch, 0);
      if (got > 0) continue;
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      closing.done = true;
      break;
    }
  }
}

}  // namespace virl
