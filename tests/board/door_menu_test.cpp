// The doors menu with a caller on the virtual modem and real batch files in a scratch board:
// a door that reads its drop file and talks to the caller, Enter and 0, a missing door, the
// sysop's keys while a door runs, and doors that must go when the caller does.
#include "board/door_menu.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "board/sysop_shell.h"
#include "platform/keyboard.h"
#include "support/process_group.h"
#include "support/call_fixture.h"
#include "support/text_search.h"
#include "terminal/caller_output.h"

namespace virl {
namespace {

using testing::Count;
using testing::GroupGone;
using SteadyClock = std::chrono::steady_clock;

constexpr std::string_view kPrompt = " Select Option or Press (ENTER) To Exit: ";

// Reads its drop file and the caller's key, and shows what it got.
constexpr std::string_view kTalkingDoor =
    "printf 'HELLO %s\\r\\n' \"$(sed -n 2p DORINFO1.DEF | tr -d '\\r')\"\n"
    "printf 'ARGS %s:%s\\r\\n' \"$#\" \"$*\"\n"
    "printf 'KEY? '\n"
    "key=$(dd bs=1 count=1 2>/dev/null)\n"
    "printf 'GOT %s\\r\\n' \"$key\"\n";

// Ignores the hang-up; only SIGKILL ends it. Its process group is written down.
constexpr std::string_view kStubbornDoor =
    "trap '' HUP\n"
    "echo $$ > door.pid\n"
    "sleep 600 &\n"
    "printf 'STUBBORN\\r\\n'\n"
    "while :; do sleep 1; done\n";

class DoorMenuTest : public testing::CallFixture {
 protected:
  void SetUp() override {
    CallFixture::SetUp();
    directory().Write("MENUS/DOORS.ASC", "THE DOORS LIST\r\n");
    directory().Write("DOOR1.BAT", kTalkingDoor);
    directory().Write("DOOR2.BAT", kStubbornDoor);
  }

  void RunDoorMenu() {
    Connect();
    CallerState& caller = board().caller;
    caller.name = "ADA LOVELACE";
    caller.city_state_zip = "LONDON, UK 12345";
    caller.access_level = 5;
    caller.minutes_left = 30;
    caller.logged_on = true;
    DoorMenu(board());
  }

  std::string_view Received() const { return caller_.received(); }
};

TEST_F(DoorMenuTest, ADoorTalksToTheCallerAndTheMenuComesBack) {
  caller_.Dial()
      .WhenShows(std::string(kPrompt), "1\r")
      .WhenShows("KEY? ", "z")
      .WhenShows("GOT z", "")
      .WhenShows(std::string(kPrompt), "\r");
  RunDoorMenu();
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_NE(Received().find("HELLO ADA\r\n"), std::string::npos) << Received();
  EXPECT_NE(Received().find("ARGS 1:REMOTE\r\n"), std::string::npos);
  EXPECT_EQ(Count(Received(), "THE DOORS LIST"), 2u);
  // The sysop saw the same on the local screen.
  EXPECT_NE(t_.Transcript().find("HELLO ADA"), std::string::npos);
  EXPECT_NE(t_.Transcript().find("GOT z"), std::string::npos);
  EXPECT_NE(directory().Read("DORINFO1.DEF").find("\r\nCOM1\r\n2400 BAUD,N,8,1\r\n"),
            std::string::npos);
  EXPECT_TRUE(CallerPresent(board()));
}

TEST_F(DoorMenuTest, EnterAndZeroLeaveWithoutADropFile) {
  for (const char* answer : {"\r", "0\r", "?\r"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(answer)));
    caller_.Dial().WhenShows(std::string(kPrompt), answer);
    const std::size_t before = Received().size();
    RunDoorMenu();
    EXPECT_TRUE(ScriptDone());
    EXPECT_EQ(Count(Received().substr(before), kPrompt), 1u);
    EXPECT_EQ(directory().Read("DORINFO1.DEF"), "");
    HangUp(board());
  }
}

TEST_F(DoorMenuTest, AMissingDoorBringsTheMenuBack) {
  caller_.Dial()
      .WhenShows(std::string(kPrompt), "5\r")
      .WhenShows(std::string(kPrompt), "\r");
  RunDoorMenu();
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Count(Received(), "THE DOORS LIST"), 2u);
  EXPECT_TRUE(CallerPresent(board()));
}

// Carrier lost: SIGHUP, then SIGKILL five seconds on; nothing of the door is left, and the
// line answers the next caller.
TEST_F(DoorMenuTest, ADoorDeafToTheHangUpIsGoneWithinSixSecondsOfTheCarrier) {
  SteadyClock::time_point dropped;
  caller_.Dial()
      .WhenShows(std::string(kPrompt), "2\r")
      .WaitFor("STUBBORN")
      .Then([&] { dropped = SteadyClock::now(); })
      .DropCarrier();
  RunDoorMenu();
  const auto took = SteadyClock::now() - dropped;
  EXPECT_TRUE(ScriptDone());
  EXPECT_GE(took, std::chrono::milliseconds(4900));
  EXPECT_LT(took, std::chrono::seconds(6));
  const std::string pid = directory().Read("door.pid");
  ASSERT_FALSE(pid.empty());
  EXPECT_TRUE(GroupGone(std::stoi(pid)));

  caller_.Dial().Wait(std::chrono::seconds(1));
  Connect();
  EXPECT_TRUE(caller_.connected());
  EXPECT_TRUE(CallerPresent(board()));
}

// The sysop's keys work while a door has the line: F7 throws the caller off, and the door
// goes with him.
TEST_F(DoorMenuTest, TheSysopThrowsTheCallerOffWhileADoorRuns) {
  directory().Write("DOOR3.BAT", "printf 'PLAYING\\r\\n'\nsleep 600\n");
  caller_.Dial().WhenShows(std::string(kPrompt), "3\r").WaitFor("PLAYING").SysopExtendedKey(
      scan::F(7));
  const auto started = SteadyClock::now();
  RunDoorMenu();
  EXPECT_LT(SteadyClock::now() - started, std::chrono::seconds(5));
  EXPECT_NE(Received().find("YOUR PRESENCE IS NO LONGER DESIRED ON THIS SYSTEM!"),
            std::string::npos);
  EXPECT_FALSE(CallerPresent(board()));
}

// F8 breaks into a door for a chat; when the chat ends, the door has the line again and gets
// the caller's next key, not what he typed in the chat.
TEST_F(DoorMenuTest, TheSysopBreaksIntoADoorAndHandsItBack) {
  constexpr std::uint8_t kCtrlQ = 17;
  caller_.Dial()
      .WhenShows(std::string(kPrompt), "1\r")
      .WaitFor("KEY? ")
      .SysopExtendedKey(scan::F(8))
      .WhenShows("this is the SYSOP breaking in!", "hi")
      .SysopKey(kCtrlQ)
      .SysopKey(kCtrlQ)
      .Wait(std::chrono::seconds(1))
      .Type("z")
      .WhenShows("GOT z", "")
      .WhenShows(std::string(kPrompt), "\r");
  RunDoorMenu();
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Received().find("GOT h"), std::string::npos);
  EXPECT_TRUE(CallerPresent(board()));
}

// A caller whose minutes are gone is not kept in a door.
TEST_F(DoorMenuTest, ADoorEndsWhenTheCallersTimeIsUp) {
  directory().Write("DOOR4.BAT", "printf 'PLAYING\\r\\n'\nsleep 600\n");
  caller_.Dial()
      .WhenShows(std::string(kPrompt), "4\r")
      .WhenShows(std::string(kPrompt), "\r");
  Connect();
  board().caller.name = "ADA LOVELACE";
  board().caller.access_level = 5;
  board().caller.minutes_left = 0;
  const auto started = SteadyClock::now();
  DoorMenu(board());
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_LT(SteadyClock::now() - started, std::chrono::seconds(5));
}

TEST_F(DoorMenuTest, ALocalDoorGetsLocalAndCom0) {
  directory().Write("DOOR6.BAT", "echo \"$*\" > args.txt\nsed -n 4p DORINFO1.DEF > port.txt\n");
  board().line.local_mode = true;
  board().caller.name = "THE SYSOP";
  board().caller.access_level = 9;
  caller_.Wait(std::chrono::seconds(1))
      .SysopKey('6')
      .SysopKey('\r')
      .Wait(std::chrono::seconds(3))
      .SysopKey('\r');
  DoorMenu(board());
  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(directory().Read("args.txt"), "LOCAL\n");
  EXPECT_EQ(directory().Read("port.txt"), "COM0\r\n");
}

// The shell over the line is the sysop's RCTTY.BAT; a missing one is reported on the
// console only, in the words of each style.
TEST_F(DoorMenuTest, RemoteShellsRunRcttyAndReportWhatFails) {
  directory().Write("RCTTY.BAT", "printf 'REMOTE SHELL %s\\r\\n' \"$#\"\n");
  caller_.Dial().WaitFor("REMOTE SHELL 0");
  Connect();
  board().caller.access_level = kSysopLevel;  // the sysop's own call: no time limit
  SysopShell(board(), 1);
  t_.machine().waiter().WaitFor(std::chrono::seconds(5), [&] { return caller_.finished(); });
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_NE(Received().find("Type EXIT < CR > To Return To VIRL"), std::string::npos);

  std::filesystem::remove(directory().path() / "RCTTY.BAT");
  const auto before = t_.ElapsedMs();
  SysopShell(board(), 1);
  EXPECT_NE(t_.Transcript().find("DOSERROR = 2"), std::string::npos);
  EXPECT_EQ(Received().find("DOSERROR"), std::string::npos);
  EXPECT_GE(t_.ElapsedMs() - before, 5000);

  caller_.WhenShows("Type EXIT <CR> to return to VIRL", "").Wait(std::chrono::seconds(1)).SysopKey('\r');
  SysopShell(board(), 2);
  EXPECT_NE(t_.Transcript().find("Can't Find Command.Com"), std::string::npos);
  EXPECT_NE(Received().find("Press Enter To Continue "), std::string::npos);
}

}  // namespace
}  // namespace virl
