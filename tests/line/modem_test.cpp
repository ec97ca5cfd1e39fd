/*
 * Tests the modem code through a TestBoard whose peer line plays the modem. The fixture opens COM1
 * at 2400 and records every byte the board sends with its elapsed time. When a whole "ATA\r" line
 * arrives and answer_ is set, it injects that reply 300 ms later. Tests cover command-string
 * escapes and pacing, result codes setting the speed, the waiting screen and its keys, and hang-up
 * in remote and local calls.
 */
#include "line/modem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "line/serial_port.h"
#include "platform/machine.h"
#include "support/test_board.h"

namespace virl {
namespace {

using std::chrono::milliseconds;
using testing::TestBoard;

class ModemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // modem_delay 500 is the pause before each string's closing CR in the timing tests, and '{' in
    // these strings goes out as a CR.
    board().config.modem_delay = 500;
    board().config.modem_reset = "ATZ{";
    board().config.modem_init = "ATE0V0{";
    board().config.modem_answer = "ATA{";
    board().config.modem_hangup = "~~~+++~~~ATH0{";
    InitSerialRings(board(), 2048, 2048, -1, -1, -1);
    ASSERT_TRUE(OpenPort(board(), 1, 2400, 'N', 8, 1));
    // line_ collects bytes up to each CR. The CR the delay adds after "ATA{" then forms an empty
    // "\r" line, which does nothing.
    peer().set_on_send([this](std::uint8_t byte) {
      sends_.emplace_back(t_.ElapsedMs(), static_cast<char>(byte));
      line_ += static_cast<char>(byte);
      if (byte == '\r') {
        if (line_ == "ATA\r" && !answer_.empty()) {
          // The reply comes 300 ms after the ATA line, through the schedule, so the board must be
          // waiting on the line to read it.
          t_.schedule().At(t_.clock().Now() + milliseconds(300),
                           [this] { peer().Inject(answer_); });
        }
        line_.clear();
      }
    });
  }

  Board& board() { return t_.board(); }
  PeerLine& peer() { return t_.peer(); }
  // Times are relative to the simulated clock's current time, not to the test's start.
  void At(int ms, std::function<void()> event) {
    t_.schedule().At(t_.clock().Now() + milliseconds(ms), std::move(event));
  }
  void RingAt(int ms) {
    // RI goes up with carrier off, and nothing here lowers it again.
    At(ms, [this] { peer().SetLines({.cts = true, .dsr = true, .ri = true, .dcd = false}); });
  }
  std::string Screen() { return ScreenText(t_.machine().video()); }
  // The UART shifts out what is left once the board waits again.
  void LetTheLineRun() { t_.machine().waiter().PollOnce(); }

  TestBoard t_;
  // Each entry is the elapsed ms at which the peer received a byte, and the byte.
  std::vector<std::pair<long long, char>> sends_;
  std::string line_;
  std::string answer_;  // what the modem replies to ATA
};

TEST_F(ModemTest, CommandStringEscapesAndTiming) {
  SendModemString(board(), "ATZ{");
  LetTheLineRun();
  // A, T and Z go out 50 ms apart from 0, and '{' goes out as CR at 150. The next slot is 200;
  // adding modem_delay 500 gives the closing CR at 700.
  const std::vector<std::pair<long long, char>> expected = {
      {0, 'A'}, {50, 'T'}, {100, 'Z'}, {150, '\r'}, {700, '\r'}};
  EXPECT_EQ(sends_, expected);
  // The screen shows the string as configured, escape included.
  EXPECT_NE(Screen().find("ATZ{"), std::string::npos);
}

TEST_F(ModemTest, PlusSignsWithGuardPauses) {
  board().config.modem_delay = 0;
  SendModemString(board(), "+++~~A");
  LetTheLineRun();
  const std::vector<std::pair<long long, char>> expected = {
      {0, '+'}, {50, '+'}, {100, '+'}, {1250, 'A'}, {1300, '\r'}};
  EXPECT_EQ(sends_, expected);
}

TEST_F(ModemTest, EmptyStringStillGivesTheLineThePauseAndACr) {
  SendModemString(board(), "");
  LetTheLineRun();
  // With nothing to send, only the 500 ms delay and the closing CR remain.
  const std::vector<std::pair<long long, char>> expected = {{500, '\r'}};
  EXPECT_EQ(sends_, expected);
}

struct AnswerCase {
  const char* name;
  std::string reply;
  std::uint16_t speed;
};
// Gives gtest the case's name to print in place of a dump of the struct.
void PrintTo(const AnswerCase& c, std::ostream* out) {
  *out << c.name;
}

class Answering : public ModemTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answering, ResultCodeSetsTheSpeed) {
  answer_ = GetParam().reply;
  board().config.top_baud = 2400;
  RingAt(2000);
  WaitForCall(board());
  EXPECT_EQ(board().line.connect_speed, GetParam().speed);
  EXPECT_EQ(board().serial.speed, GetParam().speed);
  EXPECT_NE(Screen().find("PHONE RINGING -\nANSWERING PHONE\n"), std::string::npos) << Screen();
  EXPECT_FALSE(RemoteCharWaiting(board()));  // the rest of the reply was drained
}

// With top_baud 2400 the codes map as 10 to 2400, 1 and 12 to 300, and 5 to 1200. The last two
// cases show that a code line before 10, or verbose text and blank lines before 5, do not decide
// the speed.
INSTANTIATE_TEST_SUITE_P(Codes, Answering,
                         ::testing::Values(AnswerCase{"code10", "10\r", 2400},
                                           AnswerCase{"code1", "1\r", 300},
                                           AnswerCase{"code5", "5\r", 1200},
                                           AnswerCase{"code12", "12\r", 300},
                                           AnswerCase{"ringThen10", "2\r10\r", 2400},
                                           AnswerCase{"verboseNoise", "\r\nOK\r\n5\r", 1200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemTest, NoResultCodeFallsBackToTopSpeedAfterTwentyTries) {
  // answer_ stays empty, so the peer never replies and every read of a result code times out.
  board().config.top_baud = 1200;
  RingAt(1000);
  const long long before = 0;
  WaitForCall(board());
  EXPECT_EQ(board().line.connect_speed, 1200);
  // 20 silent reads of about 3 s each.
  EXPECT_GE(t_.ElapsedMs() - before, 20 * 3072);
  EXPECT_LE(t_.ElapsedMs() - before, 20 * 3072 + 10000);
  EXPECT_EQ(board().serial.tx_count, 0);
}

TEST_F(ModemTest, WaitingScreenShowsTheToggles) {
  RingAt(100);
  answer_ = "10\r";
  // Only DSR is turned off, so the screen must show CTS and XONXOFF ON from their defaults.
  board().line.dsr_flow = false;
  WaitForCall(board());
  // The screen was cleared after the modem's initialisation.
  EXPECT_EQ(Screen().find("INITIALIZING MODEM"), std::string::npos);
  EXPECT_NE(Screen().find("Awaiting Caller: CTS ON - DSR OFF - XONXOFF ON\n"
                          "Toggle ON/OFF: ALT-(C)ts ALT-(D)sr ALT-(X)onxoff\n"
                          "Press F5 for LOCAL or F6 for SYSOP MAINTENANCE"),
            std::string::npos)
      << Screen();
}

TEST_F(ModemTest, ResetAndInitGoOutBeforeTheWait) {
  RingAt(100);
  answer_ = "10\r";
  WaitForCall(board());
  std::string sent;
  for (const auto& [at, ch] : sends_)
    sent += ch;
  // rfind with position 0 tests for a prefix. Reset, init and answer each end with the '{' CR and
  // then the CR after the delay.
  EXPECT_EQ(sent.rfind("ATZ\r\rATE0V0\r\rATA\r\r", 0), 0u) << sent;
}

TEST_F(ModemTest, CarrierAloneDoesNotStartACallWhenTheBoardAnswers) {
  answer_ = "10\r";
  // Carrier at 1000 ms with no ring must not count as a call; the wait ends only after the ring at
  // 5000.
  At(1000, [this] { peer().SetDcd(true); });
  RingAt(5000);
  WaitForCall(board());
  EXPECT_GE(t_.ElapsedMs(), 5000);
}

TEST_F(ModemTest, AutoAnsweringModemIsRecognisedByCarrier) {
  // With no answer string, the board must take carrier plus a result code as the call, and send
  // nothing once they arrive.
  board().config.modem_answer = "";
  At(4000, [this] {
    peer().SetDcd(true);
    peer().Inject("10\r");
  });
  WaitForCall(board());
  EXPECT_EQ(board().line.connect_speed, 2400);
  for (const auto& [at, ch] : sends_)
    EXPECT_LT(at, 4000) << "nothing is sent after carrier";
}

TEST_F(ModemTest, F5WhileRingingStartsALocalCallAndIgnoresTheRing) {
  board().config.modem_offhook = "ATH1{";
  answer_ = "10\r";
  RingAt(2000);
  // F5 lands at the same moment as the ring, so the key must win over answering.
  At(2000, [this] { t_.machine().keyboard().PushExtended(scan::F(5)); });
  WaitForCall(board());
  LetTheLineRun();
  EXPECT_TRUE(board().line.local_mode);
  EXPECT_FALSE(board().line.maintenance_logon);
  std::string sent;
  for (const auto& [at, ch] : sends_)
    sent += ch;
  EXPECT_EQ(sent.find("ATA"), std::string::npos);
  // The off-hook string replaces ATA; its '{' CR and delay CR follow it.
  EXPECT_NE(sent.find("ATH1\r\r"), std::string::npos);
}

TEST_F(ModemTest, AltKeysToggleFlowControlOnTheWaitingScreen) {
  answer_ = "10\r";
  At(100, [this] { t_.machine().keyboard().PushExtended(scan::kAltX); });
  At(200, [this] { t_.machine().keyboard().PushExtended(scan::kAltC); });
  At(300, [this] { t_.machine().keyboard().PushExtended(scan::kAltD); });
  RingAt(400);
  WaitForCall(board());
  EXPECT_FALSE(board().line.xon_xoff);
  EXPECT_FALSE(board().line.cts_flow);
  EXPECT_FALSE(board().line.dsr_flow);
  EXPECT_NE(Screen().find("Awaiting Caller: CTS OFF - DSR OFF - XONXOFF OFF"), std::string::npos);
}

// The next caller starts from the defaults, and the modem in command mode gets nothing but
// its commands: F4, ALT-T and F8 wait for a caller.
TEST_F(ModemTest, KeysForACallerDoNothingOnTheWaitingScreen) {
  answer_ = "10\r";
  BiosKeyboard& keyboard = t_.machine().keyboard();
  At(100, [&keyboard] {
    keyboard.PushExtended(scan::F(4));
    keyboard.PushAscii('9');
  });
  At(200, [&keyboard] {
    keyboard.PushExtended(scan::kAltT);
    for (const char c : std::string("30\r"))
      keyboard.PushAscii(static_cast<std::uint8_t>(c));
  });
  At(300, [&keyboard] { keyboard.PushExtended(scan::F(8)); });
  RingAt(1000);
  WaitForCall(board());
  LetTheLineRun();
  // Compared with a default CallerState, so any change from the keys on the waiting screen fails
  // here.
  EXPECT_EQ(board().caller.access_level, CallerState{}.access_level);
  EXPECT_EQ(board().caller.added_minutes, 0);
  std::string sent;
  for (const auto& [at, ch] : sends_)
    sent += ch;
  // Exact equality: the '9' after F4, ALT-T's "30\r" and F8 sent nothing to the modem.
  EXPECT_EQ(sent, "ATZ\r\rATE0V0\r\rATA\r\r");
  EXPECT_NE(Screen().find("Press F5 for LOCAL or F6 for SYSOP MAINTENANCE\nPHONE RINGING -"),
            std::string::npos)
      << Screen();
}

// A port setting other than 1 or 2 opens COM1 or COM2 all the same; hanging up must drop DTR
// on the port that was opened, not on the one the setting's address would name.
TEST_F(ModemTest, HangUpDropsDtrOnThePortOpenedForAnOddPortSetting) {
  for (const int setting : {0, -1}) {
    SCOPED_TRACE(setting);
    ClosePort(board());
    board().config.com_port = static_cast<std::int16_t>(setting);
    // Preset to COM2's address, so the check after OpenPort shows that OpenPort set the address
    // itself.
    board().line.port_base = 0x2F8;  // the settings' address for anything but COMPORT 1
    InitSerialRings(board(), 2048, 2048, -1, -1, -1);
    ASSERT_TRUE(OpenPort(board(), setting, 2400, 'N', 8, 1));  // COM1, where the peer is
    EXPECT_EQ(board().line.port_base, 0x3F8);
    std::vector<bool> dtr;
    peer().set_on_control([&](bool on, bool) { dtr.push_back(on); });
    peer().SetDcd(true);
    HangUp(board());
    // DTR drops for the hang-up and rises again afterwards.
    EXPECT_EQ(dtr, (std::vector<bool>{false, true}));
    peer().set_on_control(nullptr);
    peer().SetDcd(false);
  }
}

TEST_F(ModemTest, HangUpInARemoteCall) {
  std::vector<std::pair<long long, bool>> dtr;
  peer().set_on_control([&](bool on, bool) { dtr.emplace_back(t_.ElapsedMs(), on); });
  // Raising DCD makes HangUp go through the escape and ATH0 sequence rather than DTR alone.
  peer().SetDcd(true);  // this modem keeps carrier up until told
  HangUp(board());
  LetTheLineRun();
  ASSERT_EQ(dtr.size(), 2u);
  EXPECT_FALSE(dtr[0].second);
  EXPECT_TRUE(dtr[1].second);
  std::string sent;
  for (const auto& [at, ch] : sends_) {
    sent += ch;
    // While OUT2 was off everything waited in the ring: it all goes out once DTR is back.
    EXPECT_EQ(at, dtr[1].first);
  }
  // The '~' pauses leave no bytes of their own. The hang-up string's '{' CR and delay CR come
  // first, then the reset string follows in full.
  EXPECT_EQ(sent, "+++ATH0\r\rATZ\r\r");
}

TEST_F(ModemTest, HangUpInALocalCall) {
  board().config.modem_offhook = "";
  // An empty off-hook string means the local call sends nothing to the modem, so sends_ stays
  // empty through the hang-up.
  StartLocal(board());
  EXPECT_TRUE(board().line.local_mode);
  std::vector<bool> dtr;
  peer().set_on_control([&](bool on, bool) { dtr.push_back(on); });
  HangUp(board());
  EXPECT_FALSE(board().line.local_mode);
  // DTR is still dropped and raised in a local call.
  EXPECT_EQ(dtr, (std::vector<bool>{false, true}));
  EXPECT_TRUE(sends_.empty());
}

}  // namespace
}  // namespace virl
