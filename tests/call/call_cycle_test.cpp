// Whole calls on the simulated clock: a scripted caller dials the virtual modem, the board
// answers, runs the call and recycles the line.
#include "call/call_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "line/modem.h"
#include "line/serial_port.h"
#include "platform/keyboard.h"
#include "support/call_fixture.h"
#include "support/scripted_caller.h"
#include "support/test_board.h"
#include "support/text_search.h"
#include "users/user_file.h"

namespace virl {
namespace {

using testing::Count;

using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::ScriptedCaller;

constexpr std::string_view kPrompt = "What Is Your First & Last Name?";

// The board's files (the caller counter, the log) land in the test's own folder.
class CallCycleTest : public testing::CallFixture {
 protected:
  double Seconds() const { return static_cast<double>(t_.ElapsedMs()) / 1000.0; }
};

TEST_F(CallCycleTest, ACallIsAnsweredRunAndTheLineRecycled) {
  // Five names too short to be taken: the fifth ends the call.
  caller_.Dial()
      .WhenShows(std::string(kPrompt), "al\r")
      .WhenShows(std::string(kPrompt), "bo\r")
      .WaitFor(std::string(kPrompt))
      .Wait(seconds(1))  // a sysop key in the same instant as a caller's key would win over it
      .SysopExtendedKey(scan::F(1))
      .Wait(seconds(1))
      .Type("cy\r")
      .WhenShows(std::string(kPrompt), "di\r")
      .WhenShows(std::string(kPrompt), "ed\r")
      .WaitFor("Access Denied!");
  WaitForCall(board());
  EXPECT_EQ(board().line.connect_speed, 2400);
  EXPECT_EQ(board().serial.speed, 2400);
  EXPECT_TRUE(CarrierDetect(board()));

  ServeCall(board());
  t_.machine().waiter().PollOnce();  // the caller reads the last words
  EXPECT_TRUE(caller_.finished());
  EXPECT_TRUE(caller_.hung_up());
  EXPECT_FALSE(CarrierDetect(board()));
  EXPECT_TRUE(board().serial.open);  // closed and opened again for the next call
  EXPECT_TRUE(board().line.chat_available) << "console toggles outlive the call";
  EXPECT_FALSE(board().line.printer_echo);
  EXPECT_TRUE(caller_.screen().Shows("Access Denied!")) << caller_.screen().Text();

  // The next wait resets and initialises the modem again, and the next caller gets in.
  caller_.Dial().WaitFor(std::string(kPrompt)).DropCarrier();
  WaitForCall(board());
  const std::string transcript = t_.Transcript();
  EXPECT_EQ(Count(transcript, "INITIALIZING MODEM"), 2u) << transcript;
  EXPECT_EQ(Count(transcript, "ATZ{~~ATE0V0X1S0=0M0{"), 2u);
  EXPECT_EQ(Count(transcript, "PHONE RINGING -"), 2u);
  ServeCall(board());
  t_.machine().waiter().PollOnce();
  EXPECT_TRUE(caller_.finished());
}

// Only a call that completed its logon is saved: the log's call line and the counter.
TEST_F(CallCycleTest, TheEndOfCallSaveRunsOnlyForACallerWhoLoggedOn) {
  for (const bool logged_on : {false, true}) {
    SCOPED_TRACE(logged_on ? "logged on" : "never logged on");
    caller_.Dial()
        .WaitFor(std::string(kPrompt))
        .Then([&] {
          board().caller.logged_on = logged_on;
          board().caller.logon_stamp = "12-12-26 16:0";
          board().caller_count = 7;
        })
        .DropCarrier();
    WaitForCall(board());
    ServeCall(board());
    t_.machine().waiter().PollOnce();
    ASSERT_TRUE(caller_.finished());
    const std::string log = t_.directory().Read("USERS/BOARDREC.BBS");
    if (logged_on) {
      // The name is what the name prompt got before the carrier went: nothing.
      EXPECT_EQ(
          log,
          "* LOG *  :  .......................... ON: 12-12-26 16:0    OFF: 12-12-26 16:0\r\n");
      EXPECT_EQ(t_.directory().Read("VIRL.DAT"), "7");
      EXPECT_EQ(board().caller_count, 7);  // read back by the next cycle
    } else {
      EXPECT_EQ(log, "");
      EXPECT_EQ(t_.directory().Read("VIRL.DAT"), "0");  // created, never written back
    }
  }
}

// The user record and the call line are on the disk before the counter is renamed into place.
TEST_F(CallCycleTest, TheEndOfCallSaveCommitsRecordAndLogBeforeTheCounter) {
  std::vector<std::string> trace;
  caller_.Dial()
      .WaitFor(std::string(kPrompt))
      .Then([&] {
        board().caller.logged_on = true;
        board().caller.name = "ADA LOVELACE";
        board().caller.logon_stamp = "12-12-26 16:0";
        board().caller_count = 1;
        t_.machine().dos().set_trace(&trace);
      })
      .DropCarrier();
  WaitForCall(board());
  ServeCall(board());
  t_.machine().dos().set_trace(nullptr);
  ASSERT_TRUE(caller_.finished());
  const auto at = [&](std::string_view entry) {
    return std::ranges::find(trace, entry) - trace.begin();
  };
  const auto users = at("commit USERS\\USERIDS.BBS");
  const auto log = at("commit USERS\\BOARDREC.BBS");
  const auto counter = at("rewrite VIRL.DAT");
  ASSERT_LT(counter, static_cast<std::ptrdiff_t>(trace.size())) << ::testing::PrintToString(trace);
  EXPECT_LT(users, counter) << ::testing::PrintToString(trace);
  EXPECT_LT(log, counter) << ::testing::PrintToString(trace);
  EXPECT_EQ(t_.directory().Read("VIRL.DAT"), "1");
}

// A caller who hangs up while the phone rings leaves a NO CARRIER behind; it ends the answer
// at once, and whoever calls next is answered within seconds.
TEST_F(CallCycleTest, ACallerGoneDuringTheRingDoesNotHoldUpTheNext) {
  for (const int drop_ms : {100, 200, 1000}) {
    SCOPED_TRACE(drop_ms);
    double second_dial = 0;
    double prompt = 0;
    caller_.Wait(seconds(10))  // the board is on its waiting screen, ready to answer
        .Dial()
        .Wait(milliseconds(drop_ms))
        .DropCarrier()
        .Wait(seconds(1))
        .Dial()
        .Then([&] { second_dial = Seconds(); })
        .WaitFor(std::string(kPrompt))
        .Then([&] { prompt = Seconds(); })
        .DropCarrier();
    for (int cycle = 0; cycle < 4 && !caller_.finished(); ++cycle) {
      WaitForCall(board());
      ServeCall(board());
    }
    ASSERT_TRUE(caller_.finished());
    EXPECT_GT(prompt, second_dial);
    EXPECT_LE(prompt - second_dial, 10.0);
  }
}

TEST_F(CallCycleTest, TheCallerSeesTheBoardOnHisTerminal) {
  caller_.Dial().WhenShows(std::string(kPrompt), "abc").Wait(seconds(1)).DropCarrier();
  WaitForCall(board());
  ServeCall(board());
  const auto& screen = caller_.screen();
  EXPECT_TRUE(screen.Shows("THE TEST BOARD")) << screen.Text();
  EXPECT_TRUE(screen.Shows(std::string(kPrompt) + " abc")) << screen.Text();
}

TEST_F(CallCycleTest, SixQuietMinutesHangUp) {
  board().logon_limit.limit = seconds(0);  // the shorter time to log on would end it first
  double prompt_at = 0;
  caller_.Dial().WaitFor(std::string(kPrompt)).Then([&] { prompt_at = Seconds(); });
  WaitForCall(board());
  ServeCall(board());
  EXPECT_TRUE(caller_.hung_up());
  const double quiet = Seconds() - prompt_at;
  EXPECT_GE(quiet, 6 * 60.0);
  EXPECT_LE(quiet, 6 * 60.0 + 10.0);
}

TEST_F(CallCycleTest, CarrierLostAtAPromptEndsTheCallWithinTwoSeconds) {
  double dropped_at = 0;
  caller_.Dial()
      .WaitFor(std::string(kPrompt))
      .Wait(seconds(5))
      .Then([&] { dropped_at = Seconds(); })
      .DropCarrier();
  WaitForCall(board());
  ServeCall(board());
  EXPECT_LE(Seconds() - dropped_at, 2.1);
  EXPECT_FALSE(board().caller.logged_on);
}

TEST_F(CallCycleTest, SysopLocalCall) {
  t_.schedule().At(t_.clock().Now() + seconds(3),
                   [this] { t_.machine().keyboard().PushExtended(scan::F(5)); });
  // The sysop types at the console, a key every 200 ms.
  // ENTERING LOCAL, then five names too short to be taken: the fifth ends the local call.
  const std::string keys = "\ral\rbo\rcy\rdi\red\r";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    t_.schedule().At(t_.clock().Now() + seconds(30) + milliseconds(200 * i), [this, c = keys[i]] {
      t_.machine().keyboard().PushAscii(static_cast<std::uint8_t>(c));
    });
  }
  WaitForCall(board());
  EXPECT_TRUE(board().line.local_mode);
  ServeCall(board());
  EXPECT_FALSE(board().line.local_mode);
  const std::string transcript = t_.Transcript();
  EXPECT_NE(transcript.find("ATH1{"), std::string::npos);  // off hook for the local call
  EXPECT_NE(transcript.find("ENTERING LOCAL"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("Access Denied!"), std::string::npos);
  EXPECT_TRUE(caller_.received().empty()) << "nothing goes down the line in a local call";
}

// F6 on the waiting screen: the sysop's password, then straight into the maintenance menu;
// Enter there ends the local call, and the call is saved and logged like any other.
TEST_F(CallCycleTest, MaintenanceLogonGoesToTheSysopMenuAndEnterEndsTheCall) {
  directory().Write("MENUS/SYSOP1.ASC", "THE SYSOP MENU\r\n");
  directory().Write("MENUS/MAINMENU.ASC", "THE FULL MAIN MENU\r\n");
  UserRecord sysop;
  sysop.name = "SYSOP";
  sysop.password = "MASTER";
  sysop.access_level = 9;
  sysop.record_number = 1;
  sysop.active = 1;
  sysop.screen_type = 1;
  WriteUserRecord(OpenUserFile(board()), 1, sysop);
  // A changed index must reach the disk when the menu is left.
  board().messages.index.count = 1;
  board().messages.index.at(1).number = 1;
  board().messages.index.changed = true;

  t_.schedule().At(t_.clock().Now() + seconds(3),
                   [this] { t_.machine().keyboard().PushExtended(scan::F(6)); });
  // ENTERING LOCAL, the password once its prompt is up, then Enter at the menu; the sysop
  // types a key every 200 ms.
  const auto types = [this](seconds from, const std::string& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      t_.schedule().At(t_.clock().Now() + from + milliseconds(200 * i), [this, c = keys[i]] {
        t_.machine().keyboard().PushAscii(static_cast<std::uint8_t>(c));
      });
    }
  };
  types(seconds(30), " ");
  types(seconds(45), "master\r");
  types(seconds(75), "\r");
  WaitForCall(board());
  EXPECT_TRUE(board().line.maintenance_logon);
  ServeCall(board());
  EXPECT_FALSE(board().line.local_mode);
  const std::string transcript = t_.Transcript();
  EXPECT_NE(transcript.find("THE SYSOP MENU"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find(" Select Option or Press (ENTER) To Exit: "), std::string::npos);
  EXPECT_EQ(transcript.find("THE FULL MAIN MENU"), std::string::npos) << "no main menu";
  EXPECT_EQ(Count(transcript, "THE SYSOP MENU"), 1) << "Enter left at once";
  EXPECT_EQ(directory().Read("MESSAGES.BBS").size(), 27U) << "the changed index saved";
  EXPECT_NE(directory().Read("USERS/BOARDREC.BBS").find("* LOG *  :  SYSOP"), std::string::npos);
  EXPECT_TRUE(caller_.received().empty()) << "nothing goes down the line in a local call";
}

TEST_F(CallCycleTest, SecondCallerWhileOnlineIsBusy) {
  caller_.Dial()
      .WaitFor(std::string(kPrompt))
      .Then([this] {
        ScriptedCaller second(t_.machine().waiter(), t_.modem(), t_.machine().keyboard());
        EXPECT_FALSE(t_.modem().IncomingCall(second));
      })
      .DropCarrier();
  WaitForCall(board());
  ServeCall(board());
  t_.machine().waiter().PollOnce();
  EXPECT_TRUE(caller_.finished());
}

using CallCycleDeathTest = CallCycleTest;

TEST_F(CallCycleDeathTest, F10OnTheWaitingScreenHangsUpAndEnds) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        t_.schedule().At(t_.clock().Now() + seconds(2),
                         [this] { t_.machine().keyboard().PushExtended(scan::F(10)); });
        WaitForCall(board());
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace virl
