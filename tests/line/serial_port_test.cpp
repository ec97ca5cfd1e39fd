/*
 * Exercises the serial line layer of a simulated board. SetUp opens COM1 before every fixture
 * test. Each test then drives the far end through PeerLine, by injecting bytes, setting modem
 * lines or honouring RTS, and checks the port's ring counts and flags or what the peer was sent.
 * Arrive pairs each injection with the line time its bytes take, so counts read afterwards include
 * them. The tests cover ring sizes and flow thresholds, XON/XOFF and RTS/CTS handshakes, full
 * rings, timed reads, speed and format programming, and closing the port.
 */
#include "line/serial_port.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/uart.h"
#include "support/test_board.h"

namespace virl {
namespace {

using testing::TestBoard;

// The standard DC1 and DC3 codes of XON/XOFF flow control, as seen on the wire in both directions.
constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;
// One character (ten bits) at the 2400 bits per second the port is opened at, rounded up.
constexpr Duration kCharacterTime = std::chrono::nanoseconds(4166667);

// Fixture whose SetUp opens COM1; the ASSERT there stops a test at once if the port did not open.
class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.OpenCom1();
    ASSERT_TRUE(board().serial.open);
  }

  Board& board() { return t_.board(); }
  PeerLine& peer() { return t_.peer(); }
  // Drains only what is already in the receive ring; it advances no time, so bytes still on the
  // line are not waited for.
  std::string ReadAll() {
    std::string text;
    std::uint8_t ch = 0;
    while (ReadRemoteChar(board(), ch))
      text.push_back(static_cast<char>(ch));
    return text;
  }
  // A failed ASSERT here returns from this helper only; the test goes on, but gtest still marks it
  // failed.
  void ReadCount(int n) {
    std::uint8_t ch = 0;
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(ReadRemoteChar(board(), ch));
  }
  // Bytes from the far end, and the time the line takes to carry them: the UART receives
  // one character per character time.
  void Arrive(std::string_view bytes) {
    peer().Inject(bytes);
    LineTime(bytes.size());
  }
  // For example, LineTime(1100) pauses 1100 × 4166667 ns, about 4.58 s of machine time.
  void LineTime(std::size_t characters) {
    t_.machine().Pause(kCharacterTime * static_cast<long>(characters));
  }
  // COM1's registers start at I/O port 0x3F8, so an offset selects one register, read through the
  // simulated I/O space.
  std::uint8_t Register(int offset) {
    return t_.machine().io().In(static_cast<std::uint16_t>(0x3F8 + offset));
  }

  TestBoard t_;
};

// The defaults give a 2048-slot ring with last index 2047. The thresholds follow by integer
// division: low water 2047/4 = 511 and high water 511 × 3 = 1533.
TEST_F(SerialPortTest, DefaultRingsAndThresholds) {
  const SerialPort& s = board().serial;
  EXPECT_EQ(s.rx_last, 2047);
  EXPECT_EQ(s.tx_last, 2047);
  EXPECT_EQ(s.low_water, 511);
  EXPECT_EQ(s.high_water, 1533);
  EXPECT_EQ(s.repeat_mark, 1836);

  // The 0 and -1 arguments are not taken as sizes: the receive ring comes out with last index
  // 4095, and high water is recomputed as 4095/4*3 = 3069.
  InitSerialRings(board(), 0, -1, 0, 0, 0);
  EXPECT_EQ(board().serial.rx_last, 4095);
  EXPECT_EQ(board().serial.tx_last, 1131);
  EXPECT_EQ(board().serial.high_water, 4095 / 4 * 3);
}

TEST_F(SerialPortTest, BytesGoBothWaysThroughTheRings) {
  for (const char c : std::string("ATZ\r"))
    SendRemoteChar(board(), static_cast<std::uint8_t>(c));
  EXPECT_EQ(peer().TakeSent(), "ATZ\r");
  EXPECT_EQ(board().serial.tx_count, 0);

  // The length argument keeps the embedded NUL; 0x00 and 0xFF must reach the reader unaltered.
  Arrive(std::string("OK\r\x00\xff", 5));
  EXPECT_TRUE(RemoteCharWaiting(board()));
  EXPECT_EQ(board().serial.rx_count, 5);
  EXPECT_EQ(ReadAll(), std::string("OK\r\x00\xff", 5));
  EXPECT_FALSE(RemoteCharWaiting(board()));
}

// The unread count drives the flow control. XOFF goes out on reaching high water (1533), and once
// more at 1836. Nothing is sent beyond that, and XON goes out only when reads bring the count down
// to low water (511), not at 512.
TEST_F(SerialPortTest, ThrottlesTheSenderWithXoffAndXon) {
  board().line.cts_flow = false;  // XON/XOFF alone: the peer keeps sending
  board().line.dsr_flow = false;
  Arrive(std::string(1532, 'a'));
  EXPECT_EQ(peer().TakeSent(), "");
  Arrive("b");  // the 1533rd unread byte
  EXPECT_EQ(peer().TakeSent(), std::string(1, kXoff));
  Arrive(std::string(1835 - 1533, 'c'));
  EXPECT_EQ(peer().TakeSent(), "");
  Arrive("d");  // exactly 1836
  EXPECT_EQ(peer().TakeSent(), std::string(1, kXoff));
  Arrive("e");  // 1837: no third one
  EXPECT_EQ(peer().TakeSent(), "");

  ReadCount(1837 - 512);
  EXPECT_EQ(board().serial.rx_count, 512);
  EXPECT_EQ(peer().TakeSent(), "");
  ReadCount(1);  // down to 511
  EXPECT_EQ(peer().TakeSent(), std::string(1, kXon));
  ReadCount(10);
  EXPECT_EQ(peer().TakeSent(), "");
}

// Once the ring holds 2047 bytes, the bytes that follow are dropped and receive_blocked is set.
// One read clears the flag, and the next arrival only refills the freed slot.
TEST_F(SerialPortTest, FullReceiveRingDiscardsUntilTheNextRead) {
  board().line.cts_flow = false;
  board().line.dsr_flow = false;
  Arrive(std::string(2047, 'a'));
  Arrive("lost");
  EXPECT_TRUE(board().serial.receive_blocked);
  EXPECT_EQ(board().serial.rx_count, 2047);
  ReadCount(1);
  EXPECT_FALSE(board().serial.receive_blocked);
  Arrive("z");
  EXPECT_EQ(board().serial.rx_count, 2047);
}

// With the peer obeying RTS, receiving stops a byte or so past high water. RTS comes back only at
// low water, and refilling after that loses no data.
TEST_F(SerialPortTest, HardwareHoldOffLowersRtsAtHighWater) {
  peer().set_honour_rts(true);
  board().line.dsr_flow = false;
  Arrive(std::string(3000, 'a'));
  // RTS fell at the 1533rd byte; the peer held the rest back (one byte was already in the
  // UART's receive register).
  EXPECT_GE(board().serial.rx_count, 1533);
  EXPECT_LE(board().serial.rx_count, 1534);
  EXPECT_FALSE(peer().rts());
  EXPECT_TRUE(peer().dtr());
  ReadCount(board().serial.rx_count - 512);
  EXPECT_FALSE(peer().rts());
  ReadCount(1);
  EXPECT_TRUE(peer().rts());
  LineTime(1100);
  EXPECT_GE(board().serial.rx_count, 1533);  // the peer filled up to the mark again
  // Nothing is lost: everything arrives as the program reads.
  std::size_t read = (3000 - peer().pending_receive()) - board().serial.rx_count;
  // At most ten rounds of reading, each followed by 1600 character times (about 6.7 s) for the
  // peer to send more.
  for (int round = 0; round < 10 && read < 3000; ++round) {
    read += ReadAll().size();
    LineTime(1600);
  }
  EXPECT_EQ(read, 3000u);
}

// One parameter set: the instance name, the board's xon_xoff switch, and the data the reader
// should get.
struct FlowCase {
  const char* name;
  bool xon_xoff;
  std::string expected_data;
};
void PrintTo(const FlowCase& c, std::ostream* out) {
  *out << c.name;
}

class XonXoffConsumption : public SerialPortTest, public ::testing::WithParamInterface<FlowCase> {};

// With the switch on, XOFF and XON from the peer are taken as flow control and never reach the
// reader; with it off they are ordinary data.
TEST_P(XonXoffConsumption, ConsumedOnlyWhileSwitchedOn) {
  board().line.xon_xoff = GetParam().xon_xoff;
  Arrive(std::string("a") + kXoff + "b" + kXon + "c");
  EXPECT_EQ(ReadAll(), GetParam().expected_data);
}

// The lambda names the instances after FlowCase::name, so they show as
// Switch/XonXoffConsumption.ConsumedOnlyWhileSwitchedOn/on and /off.
INSTANTIATE_TEST_SUITE_P(Switch, XonXoffConsumption,
                         ::testing::Values(FlowCase{"on", true, "abc"},
                                           FlowCase{"off", false,
                                                    std::string("a") + kXoff + "b" + kXon + "c"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An XOFF from the peer leaves queued bytes in the transmit ring (tx_count 2) until XON releases
// them in order.
TEST_F(SerialPortTest, XoffFromTheCallerHoldsOutputUntilXon) {
  Arrive(std::string(1, kXoff));
  SendRemoteChar(board(), 'x');
  SendRemoteChar(board(), 'y');
  EXPECT_EQ(peer().TakeSent(), "");
  EXPECT_EQ(board().serial.tx_count, 2);
  Arrive(std::string(1, kXon));
  EXPECT_EQ(peer().TakeSent(), "xy");
}

// With CTS low, bytes wait in the transmit ring. Raising CTS alone sends them, with no further
// SendRemoteChar call.
TEST_F(SerialPortTest, CtsDropStopsOutputWithinOneCharacterAndItsReturnResumes) {
  SendRemoteChar(board(), '1');
  EXPECT_EQ(peer().TakeSent(), "1");
  peer().SetCts(false);
  for (const char c : std::string("2345"))
    SendRemoteChar(board(), static_cast<std::uint8_t>(c));
  EXPECT_EQ(peer().TakeSent(), "");
  peer().SetCts(true);  // the modem-status interrupt restarts output by itself
  EXPECT_EQ(peer().TakeSent(), "2345");
}

TEST_F(SerialPortTest, CtsIsIgnoredWhenItsHandshakeIsOff) {
  board().line.cts_flow = false;
  peer().SetCts(false);
  SendRemoteChar(board(), 'x');
  EXPECT_EQ(peer().TakeSent(), "x");
}

// CTS low keeps all 2047 bytes queued without any delay. The 2048th waits 500 ms and is then
// dropped, so tx_count stays 2047.
TEST_F(SerialPortTest, FullTransmitRingDropsAByteAfterAboutHalfASecond) {
  peer().SetCts(false);
  for (int i = 0; i < 2047; ++i)
    SendRemoteChar(board(), 'a');
  EXPECT_EQ(board().serial.tx_count, 2047);
  EXPECT_EQ(t_.ElapsedMs(), 0);
  SendRemoteChar(board(), 'b');
  EXPECT_EQ(board().serial.tx_count, 2047);
  EXPECT_EQ(t_.ElapsedMs(), 500);

  // With room made meanwhile, the byte waits only until then.
  t_.schedule().At(t_.clock().Now() + std::chrono::milliseconds(120),
                   [this] { peer().SetCts(true); });
  // CTS returns 120 ms later, so 'c' waits only that long: 500 + 120 = 620 ms in all. 'b' never
  // appears in the output.
  peer().SetAccepting(true);
  SendRemoteChar(board(), 'c');
  EXPECT_EQ(t_.ElapsedMs(), 620);
  EXPECT_EQ(peer().TakeSent(), std::string(2047, 'a') + "c");
}

// On silence the call returns 256, a value no received byte can have, after about 3 seconds. A
// byte arriving at 700 ms is returned at once.
TEST_F(SerialPortTest, ReadWithTimeoutOnASilentLine) {
  EXPECT_EQ(ReadRemoteCharTimeout(board(), 3), 256);
  EXPECT_NEAR(t_.ElapsedMs(), 3000, 100);

  t_.schedule().At(t_.clock().Now() + std::chrono::milliseconds(700),
                   [this] { peer().Inject("5"); });
  EXPECT_EQ(ReadRemoteCharTimeout(board(), 3), '5');
  EXPECT_NEAR(t_.ElapsedMs(), 3700, 100);
}

// The speed the caller asks for, the value kept in serial.speed, and the speed actually programmed
// into the UART.
struct SpeedCase {
  const char* name;
  std::uint16_t asked;
  std::uint16_t recorded;
  std::uint32_t programmed;
};
void PrintTo(const SpeedCase& c, std::ostream* out) {
  *out << c.name;
}

class SpeedClamp : public SerialPortTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedClamp, ProgramsTheTableSpeed) {
  SetLineParameters(board(), 1, GetParam().asked, 'N', 8, 1);
  EXPECT_EQ(board().serial.speed, GetParam().recorded);
  EXPECT_EQ(peer().format().speed, GetParam().programmed);
}

// 19200 is clamped to 9600 both in the record and in the UART. 1800 is recorded as asked but
// programmed at 9600. 100 is raised to 110 in both.
INSTANTIATE_TEST_SUITE_P(
    Speeds, SpeedClamp,
    ::testing::Values(SpeedCase{"s19200", 19200, 9600, 9600}, SpeedCase{"s1800", 1800, 1800, 9600},
                      SpeedCase{"s100", 100, 110, 110}, SpeedCase{"s300", 300, 300, 300},
                      SpeedCase{"s1200", 1200, 1200, 1200}, SpeedCase{"s2400", 2400, 2400, 2400}),
    [](const auto& info) { return std::string(info.param.name); });

// A lower-case parity letter is stored in upper case, and a word length of 9 falls back to 8 bits.
TEST_F(SerialPortTest, LineFormats) {
  SetLineParameters(board(), 1, 1200, 'e', 7, 2);
  EXPECT_EQ(peer().format(), (LineFormat{1200, 7, 2, 'E'}));
  SetLineParameters(board(), 1, 1200, 'M', 7, 1);
  EXPECT_EQ(peer().format(), (LineFormat{1200, 7, 1, 'M'}));
  SetLineParameters(board(), 1, 1200, 'S', 9, 1);  // bad word length: 8 bits
  EXPECT_EQ(peer().format(), (LineFormat{1200, 8, 1, 'S'}));
}

TEST_F(SerialPortTest, ClosePortRestoresTheUartAndLeavesDtrOn) {
  // While open, the modem control register has DTR, RTS and OUT2 set. Receive, line-status and
  // modem-status interrupts are enabled, and IRQ4 is unmasked in the PIC mask at port 0x21.
  EXPECT_EQ(Register(uart::kModemControl), 0x0B);
  EXPECT_EQ(Register(uart::kInterruptEnable) & 0x0D, 0x0D);
  EXPECT_EQ(t_.machine().interrupts().ReadPort(0x21) & 0x10, 0);
  // Closing leaves only DTR in modem control, disables UART interrupts, masks IRQ4 and clears
  // vector 0x0C.
  ClosePort(board());
  EXPECT_FALSE(board().serial.open);
  EXPECT_EQ(Register(uart::kModemControl), 0x01);
  EXPECT_EQ(Register(uart::kInterruptEnable), 0x00);
  EXPECT_EQ(t_.machine().interrupts().ReadPort(0x21) & 0x10, 0x10);
  EXPECT_FALSE(t_.machine().interrupts().GetVector(0x0C));
  EXPECT_TRUE(peer().dtr());
  // Output to a closed port goes nowhere and breaks nothing.
  SendRemoteChar(board(), 'x');
  EXPECT_EQ(peer().TakeSent(), "");
}

// The second reply lands 2 ms after the first and is swallowed too, so the drain waits for a quiet
// line rather than an empty ring.
TEST_F(SerialPortTest, DrainInputSwallowsRepliesUntilTheLineIsQuiet) {
  peer().Inject("OK\r");
  t_.schedule().At(t_.clock().Now() + std::chrono::milliseconds(2),
                   [this] { peer().Inject("0\r"); });
  DrainInput(board());
  EXPECT_FALSE(RemoteCharWaiting(board()));
  peer().Inject("x");
  EXPECT_TRUE(RemoteCharWaiting(board()));
}

TEST_F(SerialPortTest, StatusLines) {
  EXPECT_FALSE(CarrierDetect(board()));
  peer().SetDcd(true);
  EXPECT_TRUE(CarrierDetect(board()));
  EXPECT_FALSE(RingIndicator(board()));
  peer().SetLines({.cts = true, .dsr = true, .ri = true, .dcd = false});
  EXPECT_TRUE(RingIndicator(board()));
}

// A board whose port was never opened; with no UART behind COM2, OpenPort fails and the port stays
// closed.
TEST(SerialPortAbsent, OpenFailsWhereNoUartAnswers) {
  TestBoard t;
  InitSerialRings(t.board(), 2048, 2048, -1, -1, -1);
  EXPECT_FALSE(OpenPort(t.board(), 2, 2400, 'N', 8, 1));  // COM2 has no backend
  EXPECT_FALSE(t.board().serial.open);
}

}  // namespace
}  // namespace virl
