#include "platform/telnet_modem_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/waiter.h"

namespace virl {
namespace {

using namespace std::string_literals;

// IAC WILL ECHO, IAC WILL SUPPRESS-GO-AHEAD, IAC WILL BINARY, IAC DO BINARY.
const std::string kOffer = "\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00"s;

// A caller's TCP connection, read inside the same wait as the line so nothing sleeps.
class TestClient final : public WaitSource {
 public:
  // With `wait`, connect() returns once the connection is made; without, the client is
  // counted connected while the handshake is still under way (a burst of callers).
  TestClient(Waiter& waiter, std::uint16_t port, bool wait = true) : waiter_(waiter) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!wait) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    const int result = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    connected_ = result == 0 || (!wait && errno == EINPROGRESS);
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    waiter_.Attach(*this);
  }
  ~TestClient() override {
    waiter_.Detach(*this);
    Close();
  }

  bool connected() const { return connected_; }
  void Write(std::string_view bytes) {
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  void CollectPollFds(std::vector<pollfd>& fds) override {
    if (fd_ >= 0 && !eof) fds.push_back(pollfd{fd_, POLLIN, 0});
  }
  void Service(std::span<const pollfd> ready, Instant) override {
    for (const pollfd& entry : ready) {
      if (entry.revents == 0) continue;
      char buffer[4096];
      for (;;) {
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got > 0) {
          received.append(buffer, static_cast<std::size_t>(got));
          continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) eof = true;
        break;
      }
    }
  }

  std::string received;
  bool eof = false;

 private:
  Waiter& waiter_;
  int fd_ = -1;
  bool connected_ = false;
};

struct TelnetModemLineTest : ::testing::Test {
  TelnetModemLineTest() {
    std::string error;
    EXPECT_TRUE(line.Listen("127.0.0.1", 0, error)) << error;
    EXPECT_NE(line.bound_port(), 0);
    waiter.Attach(line);
    line.SetControlLines(true, true);
  }

  bool WaitFor(const std::function<bool()>& done) { return waiter.WaitFor(seconds{2}, done); }
  void Drain() {
    while (line.HasReceived())
      dte.push_back(static_cast<char>(line.TakeReceived()));
  }
  bool DteSees(std::string_view text) {
    return WaitFor([&] {
      Drain();
      return dte.find(text) != std::string::npos;
    });
  }
  void Type(std::string_view text) {
    for (const char ch : text) {
      ASSERT_TRUE(line.CanSend());
      line.Send(static_cast<std::uint8_t>(ch));
    }
  }
  std::unique_ptr<TestClient> Dial() {
    auto client = std::make_unique<TestClient>(waiter, line.bound_port());
    EXPECT_TRUE(client->connected());
    return client;
  }
  // Dials, waits for the ring and answers it.
  std::unique_ptr<TestClient> Call() {
    auto client = Dial();
    EXPECT_TRUE(DteSees("RING"));
    Type("ATA\r");
    EXPECT_TRUE(DteSees("CONNECT 2400"));
    dte.clear();
    return client;
  }
  std::vector<pollfd> PollFds() {
    std::vector<pollfd> fds;
    line.CollectPollFds(fds);
    return fds;
  }

  RealClock clock;
  Waiter waiter{clock};
  TelnetModemLine line{clock, 2400};
  std::string dte;
};

TEST_F(TelnetModemLineTest, AnIdleLineWatchesOnlyForCallersAndSetsNoTimer) {
  const std::vector<pollfd> fds = PollFds();
  ASSERT_EQ(fds.size(), 1u);
  EXPECT_EQ(fds[0].events, POLLIN);
  EXPECT_EQ(line.NextDeadline(), std::nullopt);
}

TEST_F(TelnetModemLineTest, AConnectionGetsTheOfferAndRingsTheModem) {
  const auto client = Dial();
  EXPECT_TRUE(DteSees("\r\nRING\r\n"));
  EXPECT_TRUE(line.Lines().ri);
  EXPECT_TRUE(WaitFor([&] { return client->received.size() >= kOffer.size(); }));
  EXPECT_EQ(client->received, kOffer);
  EXPECT_EQ(line.modem().state(), ModemState::kRinging);
}

TEST_F(TelnetModemLineTest, ATelnetClientHasIacDoubledAndItsLineEndsTakenOnce) {
  auto client = Dial();
  // It answers the offers at once (refusing binary), as telnet programs do.
  client->Write("\xff\xfd\x01\xff\xfd\x03\xff\xfe\x00\xff\xfc\x00"s);
  EXPECT_TRUE(DteSees("RING"));
  Type("ATA\r");
  EXPECT_TRUE(DteSees("CONNECT 2400"));
  dte.clear();
  EXPECT_FALSE(line.caller_is_raw());
  // IAC IAC is one 0xFF; CR NUL, CR LF and a lone LF are each a CR, even split across reads.
  client->Write(
      "a\xff\xff"
      "b\r\0c\r\nd\r"s);
  EXPECT_TRUE(
      DteSees("a\xff"
              "b\rc\rd\r"));
  client->Write("\0e\nf"s);
  EXPECT_TRUE(DteSees("f"));
  EXPECT_EQ(dte,
            "a\xff"
            "b\rc\rd\re\rf");
  // Towards the caller only IAC is doubled; CR and LF pass as they are.
  client->received.clear();
  Type("x\xffy\r\n\n");
  EXPECT_TRUE(WaitFor([&] { return client->received.size() >= 7; }));
  EXPECT_EQ(client->received, "x\xff\xffy\r\n\n");
  // All sent: nothing asks to be woken for writing.
  for (const pollfd& fd : PollFds())
    EXPECT_EQ(fd.events & POLLOUT, 0);
}

TEST_F(TelnetModemLineTest, ARawClientThatAnswersNoOfferGetsNoMoreTelnet) {
  // Like nc: it sends nothing until the caller types.
  const auto client = Call();
  EXPECT_TRUE(line.Lines().dcd);
  EXPECT_TRUE(line.caller_is_raw()) << "the answer came after the wait for telnet";
  // Its bytes pass as they are (0xFF too); its Enter, a lone LF, is a CR; CR LF is one CR.
  client->Write("a\xff\xff" "b\nc\r\nd"s);
  EXPECT_TRUE(DteSees("d"));
  EXPECT_EQ(dte, "a\xff\xff" "b\rc\rd"s);
  // 0xFF goes out as itself, and nothing beyond the first offer is telnet.
  Type("x\xffy\r\n");
  EXPECT_TRUE(WaitFor([&] { return client->received.size() >= kOffer.size() + 5; }));
  EXPECT_EQ(client->received, kOffer + "x\xffy\r\n");
}

TEST_F(TelnetModemLineTest, AfterBinaryIsAgreedAChildGetsEveryByteRaw) {
  auto client = Dial();
  // The answers to our offer (DO BINARY, WILL BINARY), at once.
  client->Write("\xff\xfd\x00\xff\xfb\x00"s);
  EXPECT_TRUE(DteSees("RING"));
  Type("ATA\r");
  EXPECT_TRUE(DteSees("CONNECT 2400"));
  dte.clear();
  EXPECT_FALSE(line.caller_is_raw());
  // The board's own line: its line ends are still the board's.
  client->Write("a\r\0b\r\nc\xff\xff"s);
  EXPECT_TRUE(DteSees("c\xff"));
  EXPECT_EQ(dte, "a\rb\rc\xff"s);
  dte.clear();
  // A child (the transfer driver) owns the line: every byte as it came.
  line.SetChildOwnsLine(true);
  client->Write("a\r\0b\r\nc\xff\xff"s);
  EXPECT_TRUE(WaitFor([&] {
    Drain();
    return dte.size() >= 8;
  }));
  EXPECT_EQ(dte, "a\r\0b\r\nc\xff"s);
  // Both answers were agreements: the modem has nothing to reply.
  EXPECT_EQ(client->received, kOffer);
}

TEST_F(TelnetModemLineTest, FurtherCallersGetABusyNoticeAndTheCallGoesOn) {
  const auto first = Dial();
  EXPECT_TRUE(DteSees("RING"));
  const auto while_ringing = Dial();
  EXPECT_TRUE(WaitFor([&] { return while_ringing->eof; }));
  EXPECT_EQ(while_ringing->received, TelnetModemLine::kBusyNotice);

  Type("ATA\r");
  EXPECT_TRUE(DteSees("CONNECT 2400"));
  const auto while_online = Dial();
  EXPECT_TRUE(WaitFor([&] { return while_online->eof; }));
  EXPECT_EQ(while_online->received, TelnetModemLine::kBusyNotice);

  first->Write("still here");
  EXPECT_TRUE(DteSees("still here"));
  EXPECT_TRUE(line.Lines().dcd);
  EXPECT_FALSE(first->eof);
  // Once the rejected callers close their ends, nothing of them remains, not even a timer.
  while_ringing->Close();
  while_online->Close();
  EXPECT_TRUE(WaitFor([&] { return line.NextDeadline() == std::nullopt; }));
}

// A flood of connections during a call: every one hears the busy notice soon, none is left
// waiting in the queue unanswered, and the call goes on.
TEST_F(TelnetModemLineTest, ABurstOfAHundredCallersAreAllToldTheLineIsBusy) {
  auto first = Call();
  std::vector<std::unique_ptr<TestClient>> burst;
  for (int i = 0; i < 100; ++i) {
    burst.push_back(std::make_unique<TestClient>(waiter, line.bound_port(), false));
    ASSERT_TRUE(burst.back()->connected());
  }
  const auto all_told = [&] {
    return std::ranges::all_of(burst, [](const auto& client) { return client->eof; });
  };
  EXPECT_TRUE(waiter.WaitFor(seconds{5}, all_told));
  int told = 0;
  for (const auto& client : burst)
    told += client->received == TelnetModemLine::kBusyNotice ? 1 : 0;
  EXPECT_EQ(told, 100);
  first->Write("still here");
  EXPECT_TRUE(DteSees("still here"));
  EXPECT_TRUE(line.Lines().dcd);
}

// A subnegotiation that never ends (or ends far beyond any parser's buffer) is taken out
// whole: none of it, and nothing after it until IAC SE, reaches the board as typed keys.
TEST_F(TelnetModemLineTest, ASubnegotiationOfAnyLengthIsDiscardedUpToItsEnd) {
  auto client = Dial();
  client->Write("\xff\xfd\x01\xff\xfd\x03\xff\xfe\x00\xff\xfc\x00"s);  // a telnet client
  EXPECT_TRUE(DteSees("RING"));
  Type("ATA\r");
  EXPECT_TRUE(DteSees("CONNECT 2400"));
  dte.clear();
  ASSERT_FALSE(line.caller_is_raw());
  client->Write("a\xff\xfa\x18"s + std::string(40000, 'x') + "\xff\xff y\xff\xf0" + "b");
  EXPECT_TRUE(DteSees("b"));
  EXPECT_TRUE(dte == "ab") << dte.size() << " bytes: " << dte.substr(0, 40);
  client->Write("\xff\xfa\x18"s + std::string(20000, 'z'));
  client->Write("more keys that are still inside");
  client->Write("\xff\xf0" "c"s);
  EXPECT_TRUE(DteSees("c"));
  EXPECT_TRUE(dte == "abc") << dte.size() << " bytes: " << dte.substr(0, 40);
  EXPECT_TRUE(line.Lines().dcd);
}

TEST_F(TelnetModemLineTest, TheCallerClosingDropsCarrierAndFreesTheLine) {
  auto client = Call();
  client->Write("last words");
  EXPECT_TRUE(DteSees("last words"));  // across the line before the caller hangs up
  client->Close();
  EXPECT_TRUE(DteSees("\r\nNO CARRIER\r\n"));
  EXPECT_EQ(dte, "last words\r\nNO CARRIER\r\n");
  EXPECT_FALSE(line.Lines().dcd);
  EXPECT_FALSE(line.has_caller());
  const auto next = Dial();
  EXPECT_TRUE(DteSees("RING"));
}

TEST_F(TelnetModemLineTest, AthClosesTheCallersSocketAfterWhatWasSent) {
  Type("ATE0S12=0\r");  // no guard time, so the escape needs no waiting
  const auto client = Call();
  Type("bye\r\n+++");
  EXPECT_TRUE(DteSees("OK"));
  Type("ATH\r");
  EXPECT_TRUE(WaitFor([&] { return client->eof; }));
  EXPECT_EQ(client->received, kOffer + "bye\r\n+++");
  EXPECT_FALSE(line.Lines().dcd);
  EXPECT_EQ(line.modem().state(), ModemState::kIdle);
  client->Close();
  EXPECT_TRUE(WaitFor([&] { return line.NextDeadline() == std::nullopt; }));
}

TEST_F(TelnetModemLineTest, RtsLowStopsReadingFromTheCaller) {
  const auto client = Call();
  // The caller's entry is the one watching for the peer's end of stream.
  const auto caller_events = [&] {
    for (const pollfd& fd : PollFds()) {
      if (fd.events & POLLRDHUP) return fd.events;
    }
    return short{-1};
  };
  EXPECT_NE(caller_events() & POLLIN, 0);
  line.SetControlLines(true, false);
  EXPECT_EQ(caller_events() & POLLIN, 0);
  client->Write("held back");
  waiter.PollOnce();
  Drain();
  EXPECT_EQ(dte, "");
  line.SetControlLines(true, true);
  EXPECT_TRUE(DteSees("held back"));
}

}  // namespace
}  // namespace virl

namespace virl {
namespace {

// A peer that rings and leaves again and again hears only the busy notice once it has done
// so often enough; the modem does not ring for it. Off unless set.
TEST_F(TelnetModemLineTest, AnAddressThatKeepsRingingAndLeavingIsToldTheLineIsBusy) {
  line.set_hammer_settings(HammerSettings{.calls = 3, .window = seconds{60}, .block = seconds{300}});
  for (int i = 0; i < 3; ++i) {
    auto scanner = Dial();
    EXPECT_TRUE(DteSees("RING"));
    scanner->Close();
    EXPECT_TRUE(WaitFor([&] { return !line.has_caller(); })) << "call " << i + 1;
    dte.clear();
  }
  const auto blocked = Dial();
  EXPECT_TRUE(WaitFor([&] { return blocked->eof; }));
  EXPECT_EQ(blocked->received, TelnetModemLine::kBusyNotice);
  Drain();
  EXPECT_EQ(dte.find("RING"), std::string::npos) << dte;
  EXPECT_EQ(line.modem().state(), ModemState::kIdle);
  EXPECT_FALSE(line.has_caller());
}

TEST_F(TelnetModemLineTest, WithoutTheGuardEveryCallRings) {
  for (int i = 0; i < 8; ++i) {
    auto client = Dial();
    EXPECT_TRUE(DteSees("RING")) << "call " << i + 1;
    client->Close();
    EXPECT_TRUE(WaitFor([&] { return !line.has_caller(); }));
    dte.clear();
  }
}

}  // namespace
}  // namespace virl
