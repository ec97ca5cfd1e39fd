/*
 * Tests SerialDeviceLine against a pseudo-terminal. The line opens the slave by name, and
 * PtyFarEnd reads and writes the master; both are attached to one Waiter, so WaitFor and PollOnce
 * drive traffic in both directions. Received bytes are held back while RTS is low, and sending
 * stops at kSendLimit until the device drains. A hangup marks the line failed and drops carrier.
 * ConfigureRawTermios is checked separately on a bare termios for speed rounding, framing and raw
 * mode.
 */
#include "platform/serial_device_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/waiter.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

constexpr Duration kPatience = seconds{5};

// The far end of a pseudo-terminal: takes whatever the device side writes.
class PtyFarEnd final : public WaitSource {
 public:
  explicit PtyFarEnd(int fd) : fd_(fd) {}

  void Write(std::string_view bytes) {
    // A short write fails the test at once instead of leaving part of the bytes unsent.
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  const std::string& received() const { return received_; }

  void CollectPollFds(std::vector<pollfd>& fds) override {
    // Exactly one descriptor is registered, so Service can take its readiness from ready.front().
    fds.push_back(pollfd{.fd = fd_, .events = POLLIN, .revents = 0});
  }
  void Service(std::span<const pollfd> ready, Instant) override {
    if (!(ready.front().revents & POLLIN)) return;
    std::array<char, 1024> chunk;
    ssize_t got;
    // The loop ends only when read returns 0 or -1, so it depends on SetUp making the master
    // non-blocking; a blocking descriptor would stall here once the data ran out.
    while ((got = ::read(fd_, chunk.data(), chunk.size())) > 0)
      received_.append(chunk.data(), static_cast<std::size_t>(got));
  }

 private:
  int fd_;
  std::string received_;
};

class SerialDeviceLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::array<char, 128> name{};
    // openpty writes the slave's path into name so the line opens its own descriptor; slave_ is
    // kept only to read back termios.
    ASSERT_EQ(::openpty(&master_, &slave_, name.data(), nullptr, nullptr), 0);
    ASSERT_EQ(::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK), 0);
    std::string error;
    ASSERT_TRUE(line_.Open(name.data(), error)) << error;
    // Counts every listener call; tests compare the count before and after an event.
    line_.set_listener([this] { ++notifications_; });
    far_ = std::make_unique<PtyFarEnd>(master_);
    waiter_.Attach(line_);
    waiter_.Attach(*far_);
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }

  void CloseFarEnd() {
    // Detaching first stops the waiter from polling a closed descriptor, and setting master_ to -1
    // keeps TearDown from closing it twice.
    waiter_.Detach(*far_);
    ::close(std::exchange(master_, -1));
  }

  // Takes received bytes until `count` have come.
  std::string Receive(std::size_t count) {
    std::string got;
    // The predicate drains everything available on each check; on timeout the shorter string comes
    // back and the caller's comparison fails.
    waiter_.WaitFor(kPatience, [&] {
      while (line_.HasReceived())
        got.push_back(static_cast<char>(line_.TakeReceived()));
      return got.size() >= count;
    });
    return got;
  }

  bool HoldOffVisibleToPoll() {
    std::vector<pollfd> fds;
    line_.CollectPollFds(fds);
    // With RTS low the line still lists its descriptor but without POLLIN, so unread bytes stay in
    // the pty.
    return fds.size() == 1 && !(fds[0].events & POLLIN);
  }

  termios SlaveSettings() const {
    termios tio{};
    EXPECT_EQ(::tcgetattr(slave_, &tio), 0);
    return tio;
  }

  int master_ = -1;
  int slave_ = -1;
  // clock_ must come before waiter_ and line_, because both are built from it and members are
  // initialised in declaration order.
  RealClock clock_;
  Waiter waiter_{clock_};
  SerialDeviceLine line_{clock_};
  std::unique_ptr<PtyFarEnd> far_;
  int notifications_ = 0;
};

// Line ends, NUL, 0xFF, XON/XOFF, escape and DEL: nothing is translated or swallowed.
const std::string kRawBytes("A\r\n\0\xFF\x11\x13\x1B[0m\x7F\x80\x03Z", 14);

TEST_F(SerialDeviceLineTest, BytesPassRawBothWays) {
  // The second argument is RTS; the next test shows received bytes held back while it is low.
  line_.SetControlLines(true, true);
  far_->Write(kRawBytes);
  EXPECT_EQ(Receive(kRawBytes.size()), kRawBytes);
  EXPECT_GT(notifications_, 0);

  for (const char ch : kRawBytes) {
    ASSERT_TRUE(line_.CanSend());
    line_.Send(static_cast<std::uint8_t>(ch));
  }
  EXPECT_TRUE(waiter_.WaitFor(kPatience, [&] { return far_->received() == kRawBytes; }))
      << far_->received().size() << " bytes arrived";
}

TEST_F(SerialDeviceLineTest, RtsLowHoldsReceivedBytesBack) {
  far_->Write("held");
  EXPECT_TRUE(HoldOffVisibleToPoll());
  // A full poll pass, with bytes already waiting in the pty, still delivers nothing while RTS is
  // low.
  waiter_.PollOnce();
  EXPECT_FALSE(line_.HasReceived());

  line_.SetControlLines(true, true);
  EXPECT_FALSE(HoldOffVisibleToPoll());
  EXPECT_EQ(Receive(4), "held");

  // Bytes already taken from the device wait while RTS is low, and their release is told.
  far_->Write("more");
  // This waits until the bytes are in the line's own buffer, so lowering RTS next acts on data
  // already taken from the device.
  EXPECT_TRUE(waiter_.WaitFor(kPatience, [&] { return line_.HasReceived(); }));
  line_.SetControlLines(true, false);
  EXPECT_FALSE(line_.HasReceived());
  const int before = notifications_;
  line_.SetControlLines(true, true);
  // The listener must be called here: the bytes have already left the device, so no poll event
  // will report them.
  EXPECT_GT(notifications_, before);
  EXPECT_EQ(Receive(4), "more");
}

TEST_F(SerialDeviceLineTest, OutputBacksUpPastTheLimitAndDrains) {
  std::string sent;
  // The loop stops once CanSend refuses, which must happen after exactly kSendLimit bytes; the
  // cycling letters let the comparison catch lost or reordered bytes.
  while (line_.CanSend()) {
    const auto byte = static_cast<std::uint8_t>('a' + sent.size() % 26);
    line_.Send(byte);
    sent.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(sent.size(), SerialDeviceLine::kSendLimit);

  EXPECT_TRUE(waiter_.WaitFor(kPatience, [&] { return far_->received().size() == sent.size(); }));
  EXPECT_EQ(far_->received(), sent);
  EXPECT_TRUE(line_.CanSend());
  EXPECT_GT(notifications_, 0);  // room appeared
}

TEST_F(SerialDeviceLineTest, APortWithoutModemLinesLooksReadyAndConnected) {
  // With no modem lines to read, CTS, DSR and DCD read raised and RI low.
  EXPECT_EQ(line_.Lines(), (ModemLines{.cts = true, .dsr = true, .ri = false, .dcd = true}));
  // Nothing to sample, so nothing wakes the board periodically.
  EXPECT_EQ(line_.NextDeadline(), std::nullopt);
}

TEST_F(SerialDeviceLineTest, OpensInRawModeWithoutHoldingTheCarrier) {
  const termios tio = SlaveSettings();
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | PARMRK), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  // CLOCAL lets the line run without carrier, HUPCL drops the modem lines on last close and CREAD
  // enables the receiver, while CRTSCTS is checked to be off.
  EXPECT_EQ(tio.c_cflag & (CLOCAL | HUPCL | CREAD), CLOCAL | HUPCL | CREAD);
  EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(cfgetospeed(&tio), B2400);  // the UART's power-on rate until it says otherwise
}

// The LineFormat fields are speed, data bits, stop bits and parity letter.
struct FormatCase {
  LineFormat format;
  speed_t speed;
  tcflag_t flags;  // within CSIZE | CSTOPB | PARENB | PARODD | CMSPAR
};

TEST(SerialDeviceTermios, ProgramsSpeedAndFraming) {
  // Parity letters map as N to none, E to PARENB, O to PARENB|PARODD, M to PARENB|PARODD|CMSPAR
  // and S to PARENB|CMSPAR. Speeds go to the nearest standard rate, with a tie such as 14400 going
  // to the faster one, and speeds outside 110 to 115200 clamp to the nearer end.
  const FormatCase cases[] = {
      {{9600, 8, 1, 'N'}, B9600, CS8},
      {{115200, 8, 1, 'N'}, B115200, CS8},
      {{1200, 7, 1, 'E'}, B1200, CS7 | PARENB},
      {{300, 5, 2, 'O'}, B300, CS5 | CSTOPB | PARENB | PARODD},
      {{2400, 6, 1, 'M'}, B2400, CS6 | PARENB | PARODD | CMSPAR},
      {{2400, 7, 2, 'S'}, B2400, CS7 | CSTOPB | PARENB | CMSPAR},
      {{23040, 8, 1, 'N'}, B19200, CS8},  // divisor 5: the nearest standard rate
      {{14400, 8, 1, 'N'}, B19200, CS8},  // halfway between two: the faster one
      {{110, 8, 2, 'N'}, B110, CS8 | CSTOPB},
      {{50, 8, 1, 'N'}, B110, CS8},        // below the table
      {{230400, 8, 1, 'N'}, B115200, CS8}  // above it
  };
  for (const FormatCase& c : cases) {
    // Failures are labelled like "300 5O2": speed, data bits, parity letter, stop bits.
    SCOPED_TRACE(::testing::Message() << c.format.speed << " " << c.format.data_bits
                                      << c.format.parity << c.format.stop_bits);
    termios tio{};
    // Starting from stale flags shows that ConfigureRawTermios clears unwanted bits instead of
    // only adding its own.
    tio.c_cflag = CS8 | PARENB | PARODD | CSTOPB | CRTSCTS;  // leftovers from a previous user
    tio.c_iflag = IXON | IXOFF | ICRNL | ISTRIP;
    tio.c_lflag = ICANON | ECHO | ISIG;
    tio.c_oflag = OPOST | ONLCR;
    ConfigureRawTermios(c.format, tio);
    EXPECT_EQ(cfgetospeed(&tio), c.speed);
    EXPECT_EQ(cfgetispeed(&tio), c.speed);
    EXPECT_EQ(tio.c_cflag & (CSIZE | CSTOPB | PARENB | PARODD | CMSPAR), c.flags);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | HUPCL | CREAD | CRTSCTS), CLOCAL | HUPCL | CREAD);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | PARMRK), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  }
}

// A pseudo-terminal keeps the speed and stop bits it is given (it forces 8 bits, no parity).
TEST_F(SerialDeviceLineTest, SetFormatReachesTheDevice) {
  // The 300 7E2 row still expects CSTOPB, so stop bits reach the pty even though it discards the
  // requested data bits and parity.
  const FormatCase cases[] = {
      {{9600, 8, 1, 'N'}, B9600, 0},
      {{300, 7, 2, 'E'}, B300, CSTOPB},
      {{57600, 8, 1, 'N'}, B57600, 0},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.format.speed);
    line_.SetFormat(c.format);
    const termios tio = SlaveSettings();
    EXPECT_EQ(cfgetospeed(&tio), c.speed);
    EXPECT_EQ(tio.c_cflag & CSTOPB, c.flags);
    EXPECT_EQ(tio.c_lflag & ICANON, 0u);  // still raw
  }
}

TEST_F(SerialDeviceLineTest, TheFarEndGoingAwayDropsCarrierWithoutSpinning) {
  line_.SetControlLines(true, true);
  // Closing the master hangs up the slave, and the line sees this through the waiter.
  CloseFarEnd();
  EXPECT_TRUE(waiter_.WaitFor(kPatience, [&] { return line_.failed(); }));
  EXPECT_FALSE(line_.Lines().dcd);
  EXPECT_GT(notifications_, 0);
  // Out of the poll set: a later wait sleeps instead of waking on the hangup again.
  std::vector<pollfd> fds;
  line_.CollectPollFds(fds);
  EXPECT_TRUE(fds.empty());
  EXPECT_TRUE(line_.CanSend());  // output is dropped rather than backing the board up
  line_.Send('x');
}

TEST(SerialDeviceLineOpen, FailsWithAReadableError) {
  testing::ScratchDir dir;
  // The regular file exists but is not a tty, so it gets its own message instead of a system error
  // text.
  const std::string plain = dir.Write("modem.txt", "not a tty").string();
  const std::string missing = (dir.path() / "ttyS9").string();
  const std::pair<std::string, std::string> cases[] = {
      {missing, missing + ": No such file or directory"},
      {plain, plain + ": not a serial device"},
  };
  RealClock clock;
  for (const auto& [path, message] : cases) {
    // Each case gets a fresh line, and is_open is checked after each failed Open.
    SerialDeviceLine line(clock);
    std::string error;
    EXPECT_FALSE(line.Open(path, error));
    EXPECT_EQ(error, message);
    EXPECT_FALSE(line.is_open());
  }
}

}  // namespace
}  // namespace virl
