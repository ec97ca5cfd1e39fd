/*
 * Drives HayesModem from its DTE side by hand on simulated time. Bytes are typed into Send,
 * results are drained from TakeReceived, and a FakeRemote records what reaches the caller and how
 * often the caller is hung up. Each test builds a ModemBench, whose Waiter advances the
 * SimulatedClock, so the ring cadence, handshake, guard times and pacing are checked to the
 * millisecond. The suites cover command parsing, ringing and answering, online data with line-end
 * folding and CP437/UTF-8 translation, the +++ escape, DTR and carrier handling, and CTS/RTS flow
 * marks. Work that waits for the end of a round relies on PollOnce or Pause to let the modem's
 * deadline fire.
 */
#include "platform/hayes_modem.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/waiter.h"

namespace virl {
namespace {

using std::chrono::milliseconds;
using namespace std::string_literals;

// A fixed start for the simulated clock, so every test begins from the same instant.
constexpr DateTime kEvening{1992, 5, 9, 6, 22, 0, 0, 0};

// Keeps every byte the modem forwards to the caller and counts hang-ups, so tests can check both
// what the caller saw and whether the modem dropped the line.
class FakeRemote final : public ModemRemote {
 public:
  void DeliverToRemote(std::string_view bytes) override { delivered += bytes; }
  void HangUpRemote() override { ++hang_ups; }

  std::string delivered;
  int hang_ups = 0;
};

// A modem on virtual time with its DTE driven by hand: the fixture of every test here.
struct ModemBench {
  // Attaching the modem to the waiter lets its deadlines fire during Pause and WaitFor, and the
  // listener counts change notices. Raising DTR and RTS first makes the DTE ready, so held data
  // and DTR-dependent answering only come into play when a test lowers a line.
  explicit ModemBench(std::uint16_t speed = 2400) : modem(clock, speed) {
    waiter.Attach(modem);
    modem.set_listener([this] { ++notifications; });
    modem.SetControlLines(true, true);
  }

  void Type(std::string_view text) {
    for (const char ch : text) {
      // Fails the test instead of sending past a full buffer; CanSend turns false at the hard send
      // limit.
      ASSERT_TRUE(modem.CanSend());
      modem.Send(static_cast<std::uint8_t>(ch));
    }
  }
  std::string Read() {
    std::string got;
    // Drains only what is queued for the DTE at this moment; it does not wait for bytes still to
    // come.
    while (modem.HasReceived())
      got.push_back(static_cast<char>(modem.TakeReceived()));
    return got;
  }
  std::string Command(std::string_view line) {
    Type(line);
    Type("\r");
    return Read();
  }
  // A caller rings, the DTE answers with echo off; returns when connected.
  void Connect() {
    // With echo off, ATA returns only the RING queued when IncomingCall rang at once.
    Command("ATE0");
    ASSERT_TRUE(modem.IncomingCall(remote));
    EXPECT_EQ(Command("ATA"), "\r\nRING\r\n");
    waiter.Pause(HayesModem::kHandshake);
    ASSERT_EQ(Read(), "\r\nCONNECT 2400\r\n");
    ASSERT_EQ(modem.state(), ModemState::kOnline);
  }
  // Guard time, "+++", guard time.
  void Escape() {
    // One second of silence on each side of the pluses meets the default guard time.
    waiter.Pause(seconds{1});
    Type("+++");
    waiter.Pause(seconds{1});
    ASSERT_EQ(Read(), "\r\nOK\r\n");
    ASSERT_EQ(modem.state(), ModemState::kOnlineCommand);
  }
  Duration Elapsed() const { return clock.Now() - start; }

  SimulatedClock clock{kEvening};
  // The bench's commands do not move the clock, so Elapsed times ringing and answering from the
  // bench's creation.
  Instant start = clock.Now();
  Waiter waiter{clock};
  HayesModem modem;
  FakeRemote remote;
  int notifications = 0;
};

// --- command mode ---

struct Step {
  std::string typed;
  std::string shown;
};
struct CommandCase {
  std::string_view name;
  std::vector<Step> steps;
};

// Each case starts a fresh bench, types its steps in order and compares everything the modem sent
// back for that step. With echo on, the typed text comes first. V0 gives digits ended by a lone
// CR, and Q1 gives nothing. E0 and E1 take effect only after their own line has been echoed.
TEST(HayesModemCommands, LinesAreParsedEchoedAndAnswered) {
  const std::string ok = "\r\nOK\r\n";
  const std::string error = "\r\nERROR\r\n";
  // Verbose results are framed by S3 S4, which is CR LF by default, so S3=64 turns the same line's
  // OK into "@", LF, "OK", "@", LF. In the &W case, ATZ is still echoed because E1 was in force
  // while it was typed, and the restored E0 then silences the next echo.
  const CommandCase cases[] = {
      {"plain AT, echoed", {{"AT\r", "AT\r" + ok}}},
      {"E0 stops the echo after its line", {{"ATE0\r", "ATE0\r" + ok}, {"AT\r", ok}}},
      {"E1 turns it back on", {{"ATE0\r", "ATE0\r" + ok}, {"ATE1\r", ok}, {"AT\r", "AT\r" + ok}}},
      {"V0 numeric codes", {{"ATE0V0\r", "ATE0V0\r0\r"}, {"ATY\r", "4\r"}, {"ATV1\r", ok}}},
      {"Q1 suppresses results", {{"ATE0Q1\r", "ATE0Q1\r"}, {"ATY\r", ""}, {"ATQ0\r", ok}}},
      {"several commands on one line",
       {{"ATE0V0X1S0=0M0\r", "ATE0V0X1S0=0M0\r0\r"}, {"ATS0=3S0?\r", "003\r\n0\r"}}},
      {"case and spaces do not matter",
       {{"ate0 v1 s7 = 30\r", "ate0 v1 s7 = 30\r" + ok}, {"aTs7?\r", "\r\n030\r\n" + ok}}},
      {"Sn selects a register for = and ?",
       {{"ATE0S9\r", "ATE0S9\r" + ok}, {"AT=12?\r", "\r\n012\r\n" + ok}}},
      {"backspace edits the line",
       {{"ATE0\r", "ATE0\r" + ok}, {"ATS0=9\b2\r", ok}, {"ATS0?\r", "\r\n002\r\n" + ok}}},
      {"S5 and S3 choose backspace and end of line",
       {{"ATE0S5=127S3=64\r",
         "ATE0S5=127S3=64\r@\n"
         "OK@\n"},
        {"ATS0=9\x7f"
         "4@",
         "@\nOK@\n"}}},
      {"A/ repeats the last line",
       {{"ATE0S0=5S0?\r", "ATE0S0=5S0?\r\r\n005\r\n" + ok}, {"A/", "\r\n005\r\n" + ok}}},
      {"bytes before AT are ignored", {{"ATE0\r", "ATE0\r" + ok}, {"xyz\rAT\r", ok}}},
      {"unknown or out of range commands",
       {{"ATE0\r", "ATE0\r" + ok},
        {"ATY\r", error},
        {"AT&Y\r", error},
        {"ATE2\r", error},
        {"ATX5\r", error},
        {"ATS28=1\r", error},
        {"ATS0=256\r", error},
        {"ATS\r", error},
        {"ATO\r", error},
        {"AT" + std::string(81, 'E') + "\r", error}}},
      {"commands before a bad one still apply", {{"ATE0\r", "ATE0\r" + ok}, {"ATV0Y\r", "4\r"}}},
      {"&W stores what Z restores, &F restores the factory settings",
       {{"ATE0S0=2&W\r", "ATE0S0=2&W\r" + ok},
        {"ATE1S0=0\r", ok},
        {"ATZ\r", "ATZ\r" + ok},
        {"ATS0?\r", "\r\n002\r\n" + ok},
        {"AT&F\r", ok},
        {"ATS0?\r", "ATS0?\r\r\n000\r\n" + ok}}},
      {"identification",
       {{"ATE0I0\r", "ATE0I0\r\r\n2400\r\n" + ok}, {"ATI3\r", "\r\nVIRL virtual modem\r\n" + ok}}},
      {"settings that only need remembering",
       {{"ATE0M0L3B1&C0&D3&K3&S1\r", "ATE0M0L3B1&C0&D3&K3&S1\r" + ok}}},
      {"dialling out finds no carrier", {{"ATE0DT5551234\r", "ATE0DT5551234\r\r\nNO CARRIER\r\n"}}},
  };
  for (const CommandCase& test : cases) {
    SCOPED_TRACE(test.name);
    ModemBench bench;
    for (const Step& step : test.steps) {
      SCOPED_TRACE(step.typed);
      bench.Type(step.typed);
      EXPECT_EQ(bench.Read(), step.shown);
    }
  }
}

// --- ringing and answering ---

TEST(HayesModemRinging, RingsTwoSecondsOnFourOffWithARingResultEachTime) {
  ModemBench bench;
  bench.Command("ATE0");
  std::vector<std::string> edges;
  bool ri = false;
  // The listener fires on any change; it records only the moments RI actually flips, stamped in
  // milliseconds since the bench started.
  bench.modem.set_listener([&] {
    if (bench.modem.Lines().ri == ri) return;
    ri = !ri;
    const auto at = std::chrono::duration_cast<milliseconds>(bench.Elapsed()).count();
    edges.push_back((ri ? "on@" : "off@") + std::to_string(at));
  });
  ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
  // Data from the caller before carrier never reaches the DTE, so only RING results are read
  // below.
  bench.modem.RemoteData("noise before the carrier");
  bench.waiter.Pause(seconds{13});
  // Two seconds on and four off put ring starts at 0, 6 and 12 s, each with an off edge 2 s later
  // within the 13 s. S1 counts the three rings.
  EXPECT_EQ(edges,
            (std::vector<std::string>{"on@0", "off@2000", "on@6000", "off@8000", "on@12000"}));
  EXPECT_EQ(bench.Read(), "\r\nRING\r\n\r\nRING\r\n\r\nRING\r\n");
  EXPECT_EQ(bench.modem.s_register(1), 3);
  EXPECT_EQ(bench.modem.state(), ModemState::kRinging);
  EXPECT_FALSE(bench.modem.Lines().dcd);
}

// x is the X result level. At X0 any speed reports a bare CONNECT, numeric 1. At X1 and above,
// 1200 and 2400 add their speed, numeric 5 and 10, while 300 stays plain.
struct AnswerCase {
  std::uint16_t speed;
  int x;
  std::string verbose;
  std::string numeric;
};

TEST(HayesModemRinging, AnswersByAtaOrAfterS0RingsWithTheResultForXAndSpeed) {
  const AnswerCase cases[] = {
      {300, 0, "CONNECT", "1"},  {300, 1, "CONNECT", "1"},        {300, 4, "CONNECT", "1"},
      {1200, 0, "CONNECT", "1"}, {1200, 1, "CONNECT 1200", "5"},  {1200, 4, "CONNECT 1200", "5"},
      {2400, 0, "CONNECT", "1"}, {2400, 1, "CONNECT 2400", "10"}, {2400, 3, "CONNECT 2400", "10"},
  };
  for (const AnswerCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.speed) + " X" + std::to_string(test.x));
    {
      ModemBench bench(test.speed);
      bench.Command("ATE0X" + std::to_string(test.x));
      ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
      // ATA's own result is the earlier RING, and RI drops at once. DCD and CONNECT are checked
      // one millisecond short of kHandshake and then exactly at it.
      bench.waiter.Pause(seconds{1});
      EXPECT_EQ(bench.Command("ATA"), "\r\nRING\r\n");
      EXPECT_FALSE(bench.modem.Lines().ri);
      bench.waiter.Pause(HayesModem::kHandshake - milliseconds{1});
      EXPECT_EQ(bench.Read(), "");
      EXPECT_FALSE(bench.modem.Lines().dcd);
      bench.waiter.Pause(milliseconds{1});
      EXPECT_EQ(bench.Read(), "\r\n" + test.verbose + "\r\n");
      EXPECT_TRUE(bench.modem.Lines().dcd);
      EXPECT_EQ(bench.modem.state(), ModemState::kOnline);
    }
    {
      ModemBench bench(test.speed);
      // With S0=2 the modem answers by itself on the second ring, 6 s in, so carrier comes at 6 s
      // plus the handshake. In V0 each RING shows as "2" and a CR.
      bench.Command("ATE0V0S0=2X" + std::to_string(test.x));
      ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
      EXPECT_TRUE(bench.waiter.WaitFor(seconds{20}, [&] { return bench.modem.carrier(); }));
      EXPECT_EQ(bench.Elapsed(), seconds{6} + HayesModem::kHandshake);  // second ring + handshake
      EXPECT_EQ(bench.Read(), "2\r2\r" + test.numeric + "\r");
    }
  }
}

// Auto-answer is held while DTR is low. The ring at 0 passes unanswered, DTR rises at 5 s, and the
// ring at 6 s is answered.
TEST(HayesModemRinging, AutoAnswerWaitsForDtrUnderD2) {
  ModemBench bench;
  bench.Command("ATE0S0=1");
  bench.modem.SetControlLines(false, true);
  ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
  bench.waiter.Pause(seconds{5});
  EXPECT_EQ(bench.modem.state(), ModemState::kRinging);
  bench.modem.SetControlLines(true, true);
  EXPECT_TRUE(bench.waiter.WaitFor(seconds{5}, [&] { return bench.modem.carrier(); }));
  EXPECT_EQ(bench.Elapsed(), seconds{6} + HayesModem::kHandshake);
}

// Answering with no call waits kSilentLineWait, then reports NO CARRIER and returns to idle. In
// the second half, a CR typed while answering neither cancels the answer nor reaches the DTE.
TEST(HayesModemRinging, AnsweringFailsOnASilentLineButNotWhenTheDteTypes) {
  ModemBench silent;
  EXPECT_EQ(silent.Command("ATE0A"), "ATE0A\r");
  EXPECT_EQ(silent.modem.state(), ModemState::kAnswering);
  EXPECT_TRUE(silent.waiter.WaitFor(seconds{10}, [&] { return silent.modem.HasReceived(); }));
  EXPECT_EQ(silent.Elapsed(), HayesModem::kSilentLineWait);
  EXPECT_EQ(silent.Read(), "\r\nNO CARRIER\r\n");
  EXPECT_EQ(silent.modem.state(), ModemState::kIdle);

  ModemBench typed;
  typed.Command("ATE0");
  ASSERT_TRUE(typed.modem.IncomingCall(typed.remote));
  typed.Command("ATA");
  typed.Read();
  typed.Type("\r");  // the CR a board sends after its answer string
  EXPECT_EQ(typed.Read(), "");
  typed.waiter.Pause(HayesModem::kHandshake);
  EXPECT_EQ(typed.Read(), "\r\nCONNECT 2400\r\n");
  EXPECT_EQ(typed.remote.hang_ups, 0);
  EXPECT_EQ(typed.modem.state(), ModemState::kOnline);
}

// The caller hangs up while it rings and the answer comes just after: nobody is there, and
// the modem says so at once instead of listening for a carrier; the next caller rings anew.
TEST(HayesModemRinging, AnAnswerAfterTheCallerHungUpIsNoCarrierAtOnce) {
  ModemBench bench;
  bench.Command("ATE0");
  ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
  bench.waiter.Pause(milliseconds{200});
  bench.modem.RemoteHungUp();
  EXPECT_EQ(bench.Read(), "\r\nRING\r\n");
  EXPECT_EQ(bench.Command("ATA"), "\r\nNO CARRIER\r\n");
  EXPECT_EQ(bench.modem.state(), ModemState::kIdle);
  // The clock still reads only the 200 ms pause, so no carrier wait ran.
  EXPECT_EQ(bench.Elapsed(), milliseconds{200});

  ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
  EXPECT_EQ(bench.Command("ATA"), "\r\nRING\r\n");
  bench.waiter.Pause(HayesModem::kHandshake);
  EXPECT_EQ(bench.Read(), "\r\nCONNECT 2400\r\n");
  EXPECT_EQ(bench.modem.state(), ModemState::kOnline);
}

TEST(HayesModemRinging, ResetWhileRingingKeepsTheCallAnswerable) {
  // Both resets answer OK after the pending RING and leave the call ringing. S1 reads 2 after the
  // ring at 6 s, so the ring counted before the reset is kept.
  for (const std::string reset : {"ATZ", "AT&F"}) {
    SCOPED_TRACE(reset);
    ModemBench bench;
    bench.Command("ATE0");
    ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
    EXPECT_EQ(bench.Command(reset), "\r\nRING\r\n\r\nOK\r\n");
    EXPECT_EQ(bench.modem.state(), ModemState::kRinging);
    bench.waiter.Pause(seconds{6});
    EXPECT_EQ(bench.Read(), "\r\nRING\r\n");
    EXPECT_EQ(bench.modem.s_register(1), 2);
    bench.Command("ATA");
    EXPECT_TRUE(bench.waiter.WaitFor(seconds{1}, [&] { return bench.modem.carrier(); }));
    EXPECT_EQ(bench.remote.hang_ups, 0);
  }
}

// IncomingCall refuses a second caller in every busy state. ATH1 hangs up the connected caller but
// keeps the line off hook, and only ATH0 frees it; the new caller has received nothing.
TEST(HayesModemRinging, TheLineIsBusyWhileRingingAnsweringOnlineOrOffHook) {
  FakeRemote other;
  ModemBench bench;
  bench.Command("ATE0");
  ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
  EXPECT_FALSE(bench.modem.IncomingCall(other));  // ringing
  bench.Command("ATA");
  EXPECT_FALSE(bench.modem.IncomingCall(other));  // answering
  bench.waiter.Pause(HayesModem::kHandshake);
  EXPECT_EQ(bench.Read(), "\r\nCONNECT 2400\r\n");
  EXPECT_FALSE(bench.modem.IncomingCall(other));  // online
  bench.Escape();
  EXPECT_FALSE(bench.modem.IncomingCall(other));  // online command mode
  EXPECT_EQ(bench.Command("ATH1"), "\r\nOK\r\n");
  EXPECT_EQ(bench.remote.hang_ups, 1);
  EXPECT_FALSE(bench.modem.IncomingCall(other));  // off hook
  EXPECT_EQ(bench.Command("ATH0"), "\r\nOK\r\n");
  EXPECT_TRUE(bench.modem.IncomingCall(other));
  EXPECT_TRUE(other.delivered.empty());
}

// --- online ---

TEST(HayesModemOnline, DataFlowsBothWaysUntouchedButForLineEnds) {
  ModemBench bench;
  bench.Connect();
  bench.Type("hello\xff\r\n");
  // Bytes typed online go to the caller only when a round ends, which PollOnce forces.
  bench.waiter.PollOnce();
  EXPECT_EQ(bench.remote.delivered, "hello\xff\r\n");
  // Online, the AT text is plain data. The NUL after CR is folded into the line end, and 0xFF
  // stays.
  bench.modem.RemoteData("ATH\r\x00\xff"s);
  EXPECT_EQ(bench.Read(), "ATH\r\xff"s);
  EXPECT_EQ(bench.modem.state(), ModemState::kOnline);
}

TEST(HayesModemOnline, OutputReachesTheCallerInOneBatchPerRound) {
  struct CountingRemote final : ModemRemote {
    void DeliverToRemote(std::string_view bytes) override {
      delivered += bytes;
      ++deliveries;
    }
    void HangUpRemote() override {}
    std::string delivered;
    int deliveries = 0;
  };
  ModemBench bench;
  CountingRemote remote;
  bench.Command("ATE0");
  ASSERT_TRUE(bench.modem.IncomingCall(remote));
  bench.Command("ATA");
  bench.waiter.Pause(HayesModem::kHandshake);
  bench.Read();
  remote.deliveries = 0;
  bench.Type(std::string(1000, 'x'));
  EXPECT_EQ(remote.deliveries, 0) << "nothing yet: the round has not ended";
  ASSERT_TRUE(bench.modem.NextDeadline().has_value()) << "and the modem asks for one at once";
  bench.waiter.PollOnce();
  EXPECT_EQ(remote.deliveries, 1);
  EXPECT_EQ(remote.delivered, std::string(1000, 'x'));
  // A long burst goes in blocks; the hang-up sends what is left before the line closes.
  bench.Type(std::string(HayesModem::kRemoteBatch + 10, 'y'));
  // The count reaching 2 during Type means a full batch leaves at once, without waiting for the
  // round; the last 10 bytes stay queued.
  EXPECT_EQ(remote.deliveries, 2);
  bench.modem.SetControlLines(false, true);
  EXPECT_EQ(remote.deliveries, 3);
  EXPECT_EQ(remote.delivered.size(), 1000 + HayesModem::kRemoteBatch + 10);
}

// Every caller's Enter is one CR, whatever his terminal sends for it; while a child program
// owns the line the bytes pass as they are.
struct LineEndCase {
  const char* name;
  std::vector<std::string> chunks;  // as they arrive
  std::string board_sees;
  std::string child_sees;
};

class HayesModemLineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(HayesModemLineEnds, EnterIsOneCarriageReturn) {
  const LineEndCase& c = GetParam();
  for (const bool child : {false, true}) {
    SCOPED_TRACE(child ? "child owns the line" : "the board's line");
    ModemBench bench;
    bench.Connect();
    bench.modem.SetChildOwnsLine(child);
    for (const std::string& chunk : c.chunks)
      bench.modem.RemoteData(chunk);
    EXPECT_EQ(bench.Read(), child ? c.child_sees : c.board_sees);
  }
}

// The fold remembers a trailing CR across RemoteData calls. In CrLfSplitAcrossReads the LF opening
// the second read is dropped, and in CrCrIsTwoEnters only the LF after the second CR is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, HayesModemLineEnds,
    ::testing::Values(LineEndCase{"LoneLf", {"ab\n"}, "ab\r", "ab\n"},
                      LineEndCase{"CrLf", {"ab\r\n"}, "ab\r", "ab\r\n"},
                      LineEndCase{"CrNul", {"ab\r\0"s}, "ab\r", "ab\r\0"s},
                      LineEndCase{"CrLfSplitAcrossReads", {"ab\r", "\ncd"}, "ab\rcd", "ab\r\ncd"},
                      LineEndCase{"TwoLfsAreTwoEnters", {"\n\n"}, "\r\r", "\n\n"},
                      LineEndCase{"CrCrIsTwoEnters", {"\r\r\n"}, "\r\r", "\r\r\n"}),
    [](const ::testing::TestParamInfo<LineEndCase>& info) { return std::string(info.param.name); });

// --- the caller's charset ---

// What a terminal answers to the probe, if anything, and what the modem makes of it.
struct ProbeCase {
  const char* name;
  CharsetChoice choice;
  std::optional<std::string> answer;  // the terminal's reply to the probe
  bool probe_sent;
  CallerCharset charset;
  Duration connect_after;  // from the answer's start
};

class HayesModemCharsetProbe : public ::testing::TestWithParam<ProbeCase> {};

// Under kAuto, ATA sends kCharsetProbe to the caller, and the cursor report that comes back picks
// the charset, as the case names show. The wipe follows the probe and the report never reaches the
// DTE. CONNECT comes at the handshake, or at kCharsetProbeWait when no report arrives.
TEST_P(HayesModemCharsetProbe, DecidesBeforeTheConnectResult) {
  const ProbeCase& c = GetParam();
  ModemBench bench;
  bench.modem.set_charset_choice(c.choice);
  bench.Command("ATE0");
  ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
  bench.Command("ATA");
  const Instant answered = bench.clock.Now();
  const std::string probe(kCharsetProbe);
  EXPECT_EQ(bench.remote.delivered, c.probe_sent ? probe : "");
  if (c.answer) {
    bench.waiter.Pause(milliseconds{40});  // the round trip
    bench.modem.RemoteData(*c.answer);
  }
  std::string dte;
  ASSERT_TRUE(bench.waiter.WaitFor(seconds{5}, [&] {
    dte += bench.Read();
    return bench.modem.state() == ModemState::kOnline;
  }));
  dte += bench.Read();
  EXPECT_EQ(dte, "\r\nCONNECT 2400\r\n") << "the report never reaches the board";
  EXPECT_EQ(bench.clock.Now() - answered, c.connect_after);
  EXPECT_EQ(bench.modem.charset(), c.charset);
  if (c.probe_sent) {
    EXPECT_EQ(bench.remote.delivered, probe + std::string(kCharsetProbeWipe));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HayesModemCharsetProbe,
    ::testing::Values(
        ProbeCase{"Utf8TerminalReportsColumnTwo", CharsetChoice::kAuto, "\x1b[1;2R", true,
                  CallerCharset::kUtf8, HayesModem::kHandshake},
        ProbeCase{"Cp437TerminalReportsColumnFour", CharsetChoice::kAuto, "\x1b[7;4R", true,
                  CallerCharset::kCp437, HayesModem::kHandshake},
        ProbeCase{"SilentTerminalIsCp437AfterTheWait", CharsetChoice::kAuto, std::nullopt, true,
                  CallerCharset::kCp437, HayesModem::kCharsetProbeWait},
        ProbeCase{"ForcedUtf8SendsNoProbe", CharsetChoice::kUtf8, std::nullopt, false,
                  CallerCharset::kUtf8, HayesModem::kHandshake},
        ProbeCase{"ForcedCp437SendsNoProbe", CharsetChoice::kCp437, "\x1b[1;2R", false,
                  CallerCharset::kCp437, HayesModem::kHandshake}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

// At 700 ms the modem is still answering while it waits for the report, so the report's arrival
// connects within the same call, without another Pause.
TEST(HayesModemCharset, ALateReportAfterTheHandshakeConnectsAtOnce) {
  ModemBench bench;
  bench.modem.set_charset_choice(CharsetChoice::kAuto);
  bench.Command("ATE0");
  ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
  bench.Command("ATA");
  bench.waiter.Pause(milliseconds{700});
  EXPECT_EQ(bench.modem.state(), ModemState::kAnswering);
  bench.modem.RemoteData("\x1b[1;2R");
  EXPECT_EQ(bench.modem.state(), ModemState::kOnline);
  EXPECT_EQ(bench.modem.charset(), CallerCharset::kUtf8);
}

TEST(HayesModemCharset, Utf8CallersTextIsTranslatedBothWaysExceptForAChild) {
  ModemBench bench;
  bench.modem.set_charset_choice(CharsetChoice::kUtf8);
  bench.Connect();
  // Boxes, blocks, shades and accents out; control bytes and escape sequences untouched.
  bench.Type("\xC9\xCD\xBB\xDB\xB0\x82\x1b[1;33mA\r\n");
  bench.waiter.PollOnce();
  EXPECT_EQ(bench.remote.delivered, "╔═╗█░é\x1b[1;33mA\r\n");
  // In: UTF-8 to CP437, characters CP437 lacks dropped (even split across reads).
  bench.modem.RemoteData("caf\xC3");
  bench.modem.RemoteData("\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80!\xE2\x96\x91");
  // The two-byte character split across the reads still yields one CP437 byte. The characters that
  // produce nothing are those CP437 lacks.
  EXPECT_EQ(bench.Read(), "caf\x82 !\xB0");
  // A child owns the line: bytes as they are, both ways.
  bench.remote.delivered.clear();
  bench.modem.SetChildOwnsLine(true);
  bench.Type("\xC9\xFF\r\n");
  bench.waiter.PollOnce();
  EXPECT_EQ(bench.remote.delivered, "\xC9\xFF\r\n");
  bench.modem.RemoteData("\xC3\xA9\r\n");
  EXPECT_EQ(bench.Read(), "\xC3\xA9\r\n");
  // And back to the board: translated again.
  bench.remote.delivered.clear();
  bench.modem.SetChildOwnsLine(false);
  bench.Type("\xDB");
  bench.waiter.PollOnce();
  EXPECT_EQ(bench.remote.delivered, "█");
}

// With CP437 chosen, all 256 byte values go out untouched, and the caller's bytes come in
// untouched.
TEST(HayesModemCharset, ACp437CallerGetsTheExactBytes) {
  ModemBench bench;
  bench.modem.set_charset_choice(CharsetChoice::kAuto);
  bench.Command("ATE0");
  ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
  bench.Command("ATA");
  bench.modem.RemoteData("\x1b[1;4R");
  bench.waiter.Pause(HayesModem::kHandshake);
  ASSERT_EQ(bench.modem.state(), ModemState::kOnline);
  bench.Read();
  bench.remote.delivered.clear();
  std::string all;
  for (int b = 0; b < 256; ++b)
    all.push_back(static_cast<char>(b));
  bench.Type(all);
  bench.waiter.PollOnce();
  EXPECT_EQ(bench.remote.delivered, all);
  bench.modem.RemoteData("\x82\xDB");
  EXPECT_EQ(bench.Read(), "\x82\xDB");
}

struct EscapeCase {
  std::string_view name;
  std::vector<std::pair<Duration, std::string>> script;  // pause, then type
  bool escapes;
};

TEST(HayesModemOnline, PlusPlusPlusEscapesOnlyWithGuardTimeAround) {
  const EscapeCase cases[] = {
      {"silence, +++, silence", {{milliseconds{1100}, "+++"}, {seconds{1}, ""}}, true},
      {"pluses slow but each within the guard",
       {{milliseconds{1100}, "+"},
        {milliseconds{900}, "+"},
        {milliseconds{900}, "+"},
        {seconds{1}, ""}},
       true},
      {"data too soon before",
       {{milliseconds{1100}, "x"}, {milliseconds{500}, "+++"}, {seconds{2}, ""}},
       false},
      {"data too soon after",
       {{milliseconds{1100}, "+++"}, {milliseconds{500}, "x"}, {seconds{2}, ""}},
       false},
      {"four pluses", {{milliseconds{1100}, "++++"}, {seconds{2}, ""}}, false},
      {"pluses too far apart",
       {{milliseconds{1100}, "+"},
        {milliseconds{1100}, "+"},
        {milliseconds{1100}, "+"},
        {seconds{2}, ""}},
       false},
      {"right after connecting", {{milliseconds{500}, "+++"}, {seconds{2}, ""}}, false},
  };
  // Script pauses are virtual time. The first pause after Connect must itself cover a guard time,
  // which is why 500 ms right after connecting fails. Every plus still reaches the caller, and
  // carrier stays up either way.
  for (const EscapeCase& test : cases) {
    SCOPED_TRACE(test.name);
    ModemBench bench;
    bench.Connect();
    std::string typed;
    for (const auto& [pause, text] : test.script) {
      bench.waiter.Pause(pause);
      bench.Type(text);
      typed += text;
    }
    EXPECT_EQ(bench.remote.delivered, typed);  // the pluses reach the caller too
    EXPECT_EQ(bench.Read(), test.escapes ? "\r\nOK\r\n" : "");
    EXPECT_EQ(bench.modem.state(), test.escapes ? ModemState::kOnlineCommand : ModemState::kOnline);
    EXPECT_TRUE(bench.modem.Lines().dcd);
  }
}

TEST(HayesModemOnline, TheEscapeComesOneGuardTimeAfterTheLastPlus) {
  ModemBench bench;
  bench.Connect();
  bench.Command("");  // nothing: still online, the CR goes to the caller
  bench.waiter.Pause(seconds{1});
  bench.Type("+++");
  const Instant typed = bench.clock.Now();
  EXPECT_TRUE(bench.waiter.WaitFor(seconds{5}, [&] { return bench.modem.HasReceived(); }));
  EXPECT_EQ(bench.clock.Now() - typed, seconds{1});
  // A shorter guard time (S12 in fiftieths) applies at once.
  EXPECT_EQ(bench.Command("ATS12=10O"), "\r\nOK\r\n\r\nCONNECT 2400\r\n");
  bench.waiter.Pause(milliseconds{200});
  bench.Type("+++");
  EXPECT_TRUE(bench.waiter.WaitFor(seconds{5}, [&] { return bench.modem.HasReceived(); }));
  EXPECT_EQ(bench.clock.Now() - typed, seconds{1} + milliseconds{400});
}

// In online command mode the caller's bytes are held, with WantsRemoteData false, and ATO delivers
// them right after its CONNECT.
TEST(HayesModemOnline, OnlineCommandModeHoldsTheCallersDataUntilAto) {
  ModemBench bench;
  bench.Connect();
  bench.Escape();
  EXPECT_FALSE(bench.modem.WantsRemoteData());
  bench.modem.RemoteData("held");
  EXPECT_EQ(bench.Command("AT"), "\r\nOK\r\n");
  EXPECT_EQ(bench.Command("ATO"), "\r\nCONNECT 2400\r\nheld");
  EXPECT_EQ(bench.modem.state(), ModemState::kOnline);
  EXPECT_TRUE(bench.modem.WantsRemoteData());
  EXPECT_EQ(bench.remote.delivered, "+++");  // the command lines stayed with the modem
}

// ATH from online command mode hangs up the caller, drops DCD, returns to idle and clears the ring
// count in S1.
TEST(HayesModemOnline, AthHangsUpTheCaller) {
  ModemBench bench;
  bench.Connect();
  bench.Escape();
  EXPECT_EQ(bench.Command("ATH"), "\r\nOK\r\n");
  EXPECT_EQ(bench.remote.hang_ups, 1);
  EXPECT_FALSE(bench.modem.Lines().dcd);
  EXPECT_EQ(bench.modem.state(), ModemState::kIdle);
  EXPECT_EQ(bench.modem.s_register(1), 0);
}

struct DtrCase {
  int mode;
  ModemState after;
  std::string shown;
  int hang_ups;
  int s7;  // set to 99 before the call; &D3 brings back the stored profile
};

TEST(HayesModemOnline, DroppingDtrFollowsAmpersandD) {
  // &D0 ignores the drop. &D1 goes to online command mode with OK. &D2 hangs up with NO CARRIER.
  // &D3 also restores the stored profile, so S7 goes from 99 back to 50.
  const DtrCase cases[] = {
      {0, ModemState::kOnline, "", 0, 99},
      {1, ModemState::kOnlineCommand, "\r\nOK\r\n", 0, 99},
      {2, ModemState::kIdle, "\r\nNO CARRIER\r\n", 1, 99},
      {3, ModemState::kIdle, "\r\nNO CARRIER\r\n", 1, 50},
  };
  for (const DtrCase& test : cases) {
    SCOPED_TRACE("&D" + std::to_string(test.mode));
    ModemBench bench;
    bench.Command("ATE0S7=99&D" + std::to_string(test.mode));
    bench.Connect();
    bench.modem.SetControlLines(false, true);
    EXPECT_EQ(bench.Read(), test.shown);
    EXPECT_EQ(bench.modem.state(), test.after);
    EXPECT_EQ(bench.remote.hang_ups, test.hang_ups);
    EXPECT_EQ(bench.modem.Lines().dcd, test.after != ModemState::kIdle);
    EXPECT_EQ(bench.modem.s_register(7), test.s7);
  }
}

// Under &C0, DCD is up even before any call and stays up after the caller leaves; under &C1 it
// follows the carrier. In both, the modem reports NO CARRIER without hanging up the remote itself.
TEST(HayesModemOnline, TheCallerHangingUpDropsCarrierUnlessAmpersandC0) {
  for (const int dcd_mode : {1, 0}) {
    SCOPED_TRACE("&C" + std::to_string(dcd_mode));
    ModemBench bench;
    bench.Command("AT&C" + std::to_string(dcd_mode));
    EXPECT_EQ(bench.modem.Lines().dcd, dcd_mode == 0);
    bench.Connect();
    EXPECT_TRUE(bench.modem.Lines().dcd);
    bench.modem.RemoteHungUp();
    EXPECT_EQ(bench.Read(), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(bench.modem.Lines().dcd, dcd_mode == 0);
    EXPECT_EQ(bench.modem.state(), ModemState::kIdle);
    EXPECT_EQ(bench.remote.hang_ups, 0);
  }
}

// Only the first paced byte is out after 10 ms. When the caller hangs up, the unsent bytes go with
// the carrier, so the full 10 s of reading shows only NO CARRIER.
TEST(HayesModemOnline, TheCallersBytesStillOnTheLineGoWithTheCarrier) {
  ModemBench bench;
  bench.Connect();
  bench.modem.set_pacing(true);
  bench.modem.RemoteData(std::string(1000, '\xff'));  // four seconds of line time at 2400
  bench.waiter.Pause(std::chrono::milliseconds(10));
  EXPECT_EQ(bench.Read(), "\xff");
  bench.modem.RemoteHungUp();
  std::string after;
  bench.waiter.WaitFor(seconds{10}, [&] {
    after += bench.Read();
    return false;
  });
  EXPECT_EQ(after, "\r\nNO CARRIER\r\n");
}

TEST(HayesModemOnline, ACallerWhoGivesUpWhileRingingStopsTheRinging) {
  ModemBench bench;
  bench.Command("ATE0");
  ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
  bench.modem.RemoteHungUp();
  EXPECT_EQ(bench.Read(), "\r\nRING\r\n");
  EXPECT_FALSE(bench.modem.Lines().ri);
  EXPECT_EQ(bench.modem.state(), ModemState::kIdle);
  EXPECT_EQ(bench.modem.NextDeadline(), std::nullopt);  // no timers left running
  EXPECT_TRUE(bench.modem.IncomingCall(bench.remote));
}

// --- flow control ---

TEST(HayesModemFlow, CtsFallsAndRisesWithTheBacklogTowardsTheCaller) {
  ModemBench bench;
  bench.Connect();
  struct Point {
    std::size_t backlog;
    bool cts;
    bool can_send;
  };
  // CTS drops once the backlog exceeds kCtsHighMark and returns only below kCtsLowMark, keeping
  // its last value in between. CanSend turns false only at kSendHardLimit. The listener must fire
  // exactly when CTS or CanSend changes.
  const Point points[] = {
      {HayesModem::kCtsHighMark, true, true},
      {HayesModem::kCtsHighMark + 1, false, true},
      {HayesModem::kCtsLowMark, false, true},
      {HayesModem::kCtsLowMark - 1, true, true},
      {HayesModem::kSendHardLimit, false, false},
      {HayesModem::kSendHardLimit - 1, false, true},
      {0, true, true},
  };
  for (const Point& point : points) {
    SCOPED_TRACE(point.backlog);
    const ModemLines before = bench.modem.Lines();
    const bool could_send = bench.modem.CanSend();
    bench.notifications = 0;
    bench.modem.RemoteBacklog(point.backlog);
    EXPECT_EQ(bench.modem.Lines().cts, point.cts);
    EXPECT_EQ(bench.modem.CanSend(), point.can_send);
    const bool changed = before.cts != point.cts || could_send != point.can_send;
    EXPECT_EQ(bench.notifications > 0, changed);
  }
}

// With RTS low, command replies still flow, but online the caller's bytes wait until RTS rises,
// which notifies the listener. A receive queue of kReceiveLimit bytes also stops taking caller
// data until the DTE reads it.
TEST(HayesModemFlow, RtsLowHoldsTheCallersBytesButNotTheModemsReplies) {
  ModemBench bench;
  bench.modem.SetControlLines(true, false);
  EXPECT_EQ(bench.Command("AT"), "AT\r\r\nOK\r\n");
  bench.modem.SetControlLines(true, true);
  bench.Connect();
  bench.modem.SetControlLines(true, false);
  EXPECT_FALSE(bench.modem.WantsRemoteData());
  bench.modem.RemoteData("wait");
  EXPECT_FALSE(bench.modem.HasReceived());
  bench.notifications = 0;
  bench.modem.SetControlLines(true, true);
  EXPECT_GT(bench.notifications, 0);
  EXPECT_TRUE(bench.modem.WantsRemoteData());
  EXPECT_EQ(bench.Read(), "wait");
  // A long queue towards the DTE stops the caller's side too.
  bench.modem.RemoteData(std::string(HayesModem::kReceiveLimit, 'x'));
  EXPECT_FALSE(bench.modem.WantsRemoteData());
  bench.Read();
  EXPECT_TRUE(bench.modem.WantsRemoteData());
}

TEST(HayesModemFlow, PacingReleasesBytesAtTheConnectSpeed) {
  ModemBench bench(1200);
  bench.Command("ATE0");
  ASSERT_TRUE(bench.modem.IncomingCall(bench.remote));
  bench.Command("ATA");
  bench.waiter.Pause(HayesModem::kHandshake);
  bench.Read();
  bench.modem.set_pacing(true);
  const Instant start = bench.clock.Now();
  bench.modem.RemoteData(std::string(12, 'p'));
  std::string got;
  EXPECT_TRUE(bench.waiter.WaitFor(seconds{1}, [&] {
    got += bench.Read();
    return got.size() == 12;
  }));
  // 120 characters a second: the first at once, then one every 1/120 s.
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(bench.clock.Now() - start);
  // Eleven gaps of 1/120 s make 91 666.7 µs, so the twelfth byte arrives within a microsecond of
  // 91667.
  EXPECT_NEAR(elapsed.count(), 91667, 1);
}

}  // namespace
}  // namespace virl
