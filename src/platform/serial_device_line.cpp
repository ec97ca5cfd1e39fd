#include "platform/serial_device_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <system_error>
#include <utility>

namespace virl {
namespace {

// What a port without modem lines reports: a modem that is always ready and connected.
constexpr ModemLines kNoModemLines{.cts = true, .dsr = true, .ri = false, .dcd = true};

std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

struct SpeedConstant {
  std::uint32_t speed;
  speed_t constant;
};

constexpr std::array<SpeedConstant, 15> kSpeeds = {{{110, B110},
                                                    {134, B134},
                                                    {150, B150},
                                                    {200, B200},
                                                    {300, B300},
                                                    {600, B600},
                                                    {1200, B1200},
                                                    {1800, B1800},
                                                    {2400, B2400},
                                                    {4800, B4800},
                                                    {9600, B9600},
                                                    {19200, B19200},
                                                    {38400, B38400},
                                                    {57600, B57600},
                                                    {115200, B115200}}};

// The termios speed nearest to what the UART's divisor asks for (115200 / divisor seldom
// hits a standard rate exactly); a tie goes to the faster one.
speed_t NearestSpeed(std::uint32_t speed) {
  speed_t best = kSpeeds.front().constant;
  std::uint32_t best_distance = std::numeric_limits<std::uint32_t>::max();
  for (const auto& [rate, constant] : kSpeeds) {
    const std::uint32_t distance = rate > speed ? rate - speed : speed - rate;
    if (distance <= best_distance) {
      best = constant;
      best_distance = distance;
    }
  }
  return best;
}

tcflag_t DataBitsFlag(int data_bits) {
  switch (data_bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

tcflag_t ParityFlags(char parity) {
  switch (parity) {
    case 'E':
      return PARENB;
    case 'O':
      return PARENB | PARODD;
#ifdef CMSPAR
    // Stick parity: the parity bit is always 1 (mark) or always 0 (space).
    case 'M':
      return PARENB | PARODD | CMSPAR;
    case 'S':
      return PARENB | CMSPAR;
#endif
    default:
      // No parity, and mark or space where the host cannot do stick parity.
      return 0;
  }
}

}  // namespace

void ConfigureRawTermios(const LineFormat& format, termios& tio) {
  ::cfmakeraw(&tio);
  // Flow control is the DTE's business, done with RTS and CTS through the UART; the bytes
  // 0x11 and 0x13 are data like any other.
  tio.c_iflag &= ~static_cast<tcflag_t>(IXOFF | IXANY | INPCK);
  tcflag_t cleared = CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS;
#ifdef CMSPAR
  cleared |= CMSPAR;
#endif
  tio.c_cflag &= ~cleared;
  // CLOCAL: losing carrier must not hang the descriptor up for good (the board watches DCD
  // through the status lines and waits for the next call on the same port). HUPCL: closing
  // drops DTR.
  tio.c_cflag |= CREAD | CLOCAL | HUPCL | DataBitsFlag(format.data_bits) |
                 ParityFlags(format.parity) | (format.stop_bits == 2 ? CSTOPB : 0);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  const speed_t speed = NearestSpeed(format.speed);
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
}

SerialDeviceLine::SerialDeviceLine(Clock& clock) : clock_(clock) {}

SerialDeviceLine::~SerialDeviceLine() {
  // HUPCL makes this last close drop DTR, so a modem hangs up when the board goes away.
  if (fd_ >= 0) ::close(fd_);
}

bool SerialDeviceLine::Open(const std::string& path, std::string& error) {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  // Non-blocking, so that opening never waits for carrier and no read or write ever stalls
  // the board; not as controlling terminal, so a hangup cannot signal the process.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + ErrnoText(errno);
    return false;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    error = path + ": not a serial device";
    return false;
  }
  fd_ = fd;
  path_ = path;
  failed_ = false;
  has_modem_lines_ = true;
  received_.clear();
  output_.clear();
  if (!ApplyFormat(error)) {
    ::close(std::exchange(fd_, -1));
    return false;
  }
  ApplyControlLines();
  SampleStatusLines();
  next_sample_ = clock_.Now() + kStatusInterval;
  return true;
}

bool SerialDeviceLine::ApplyFormat(std::string& error) {
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0) {
    error = path_ + ": " + ErrnoText(errno);
    return false;
  }
  ConfigureRawTermios(format_, tio);
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
    error = path_ + ": " + ErrnoText(errno);
    return false;
  }
  return true;
}

void SerialDeviceLine::SetFormat(const LineFormat& format) {
  format_ = format;
  if (fd_ < 0) return;
  std::string ignored;
  ApplyFormat(ignored);  // a rate the port refuses leaves the previous one
}

void SerialDeviceLine::Send(std::uint8_t byte) {
  if (fd_ < 0) return;
  output_.push_back(static_cast<char>(byte));
}

std::uint8_t SerialDeviceLine::TakeReceived() {
  const std::uint8_t byte = received_.front();
  received_.pop_front();
  return byte;
}

void SerialDeviceLine::SetControlLines(bool dtr, bool rts) {
  const bool released = rts && !rts_;
  const bool changed = dtr != dtr_ || rts != rts_;
  dtr_ = dtr;
  rts_ = rts;
  if (changed) ApplyControlLines();
  if (released && !received_.empty()) NotifyChanged();
}

void SerialDeviceLine::ApplyControlLines() {
  if (fd_ < 0) return;
  int raise = 0;
  int lower = 0;
  (dtr_ ? raise : lower) |= TIOCM_DTR;
  (rts_ ? raise : lower) |= TIOCM_RTS;
  // A port without modem lines refuses these; the data still flows.
  if (raise != 0) ::ioctl(fd_, TIOCMBIS, &raise);
  if (lower != 0) ::ioctl(fd_, TIOCMBIC, &lower);
}

void SerialDeviceLine::SampleStatusLines() {
  if (fd_ < 0 || !has_modem_lines_) return;
  int bits = 0;
  if (::ioctl(fd_, TIOCMGET, &bits) != 0) {
    has_modem_lines_ = false;
    lines_ = kNoModemLines;
    return;
  }
  lines_ = ModemLines{.cts = (bits & TIOCM_CTS) != 0,
                      .dsr = (bits & TIOCM_DSR) != 0,
                      .ri = (bits & TIOCM_RI) != 0,
                      .dcd = (bits & TIOCM_CD) != 0};
}

void SerialDeviceLine::CollectPollFds(std::vector<pollfd>& fds) {
  if (fd_ < 0) return;
  short events = 0;
  if (ShouldRead()) events |= POLLIN;
  if (!output_.empty()) events |= POLLOUT;
  // Given even with no events, so that a hangup or error is seen.
  fds.push_back(pollfd{.fd = fd_, .events = events, .revents = 0});
}

std::optional<Instant> SerialDeviceLine::NextDeadline() const {
  if (fd_ < 0 || !has_modem_lines_) return std::nullopt;
  return next_sample_;
}

void SerialDeviceLine::Service(std::span<const pollfd> ready, Instant now) {
  if (fd_ < 0) return;
  bool changed = false;
  const short revents = ready.empty() ? 0 : ready.front().revents;
  if (revents & (POLLIN | POLLHUP | POLLERR)) changed |= ReadAvailable();
  if (fd_ >= 0 && (revents & (POLLHUP | POLLERR | POLLNVAL))) {
    // Left in the poll set this would wake every wait at once, forever.
    Fail();
    changed = true;
  }
  if (fd_ >= 0 && (revents & POLLOUT)) changed |= WritePending();
  if (fd_ >= 0 && has_modem_lines_ && now >= next_sample_) {
    const ModemLines before = lines_;
    SampleStatusLines();
    changed |= lines_ != before;
    next_sample_ = now + kStatusInterval;
  }
  if (changed) NotifyChanged();
}

bool SerialDeviceLine::ReadAvailable() {
  bool arrived = false;
  std::array<std::uint8_t, 512> chunk;
  while (ShouldRead()) {
    const std::size_t room = std::min(chunk.size(), kReceiveLimit - received_.size());
    const ssize_t got = ::read(fd_, chunk.data(), room);
    if (got > 0) {
      received_.insert(received_.end(), chunk.begin(), chunk.begin() + got);
      arrived = true;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Fail();  // end of file or an I/O error: the device is gone
    return true;
  }
  return arrived;
}

bool SerialDeviceLine::WritePending() {
  const bool was_full = !CanSend();
  while (!output_.empty()) {
    const ssize_t put = ::write(fd_, output_.data(), output_.size());
    if (put > 0) {
      output_.erase(0, static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Fail();
    return true;
  }
  return was_full && CanSend();
}

void SerialDeviceLine::Fail() {
  failed_ = true;
  ::close(std::exchange(fd_, -1));
  output_.clear();
  lines_ = ModemLines{};  // carrier and everything else gone
}

}  // namespace virl
