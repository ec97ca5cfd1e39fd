// The built board on a copy of the demo board, called over a real telnet connection: a caller
// plays the sample door and comes back to the doors menu; a door deaf to the hang-up is gone
// within six seconds of the caller hanging up, and the board answers the next caller.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/board_process.h"
#include "support/loopback.h"
#include "support/process_group.h"
#include "support/telnet_client.h"
#include "support/tmux_session.h"
#include "support/user_file_bytes.h"

namespace virl {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using SteadyClock = std::chrono::steady_clock;
using testing::TelnetClient;

// The caller waits for this exact text, trailing space included, before typing its name.
constexpr std::string_view kNamePrompt = "What Is Your First & Last Name? ";
// Seen once on reaching the doors menu and again when a door ends, so the same text marks both
// arrival and return.
constexpr std::string_view kDoorPrompt = " Select Option or Press (ENTER) To Exit: ";

// The demo board with GRACE HOPPER (level 5, password COBOL) on file and the sample door
// beside DOOR1.BAT.
class DoorCall : public ::testing::Test {
 protected:
  DoorCall() {
    UserRecord grace;
    grace.name = "GRACE HOPPER";
    grace.access_level = 5;
    grace.record_number = 1;
    grace.active = 1;
    grace.hotkeys = 1;
    grace.password = "COBOL";
    grace.clear_screen_code = "\x0c";
    grace.backspace_char = 8;
    grace.linefeed_char = 10;
    grace.city_state_zip = "ARLINGTON, VA 22202";
    grace.screen_type = 1;
    // GRACE HOPPER becomes the only record in the user file, matching her record_number of 1.
    files().Write("USERS/USERIDS.BBS", testing::UserFileBytes({grace}));
    std::filesystem::copy_file(VIRL_DOOR_BINARY, files().path() / "virl-door");
  }

  const testing::ScratchDir& files() const { return board_.directory(); }

  // Logs GRACE HOPPER on and opens the doors menu.
  void ToTheDoors(TelnetClient& caller) {
    ASSERT_TRUE(caller.connected());
    ASSERT_TRUE(caller.Answer(kNamePrompt, "GRACE HOPPER\r")) << caller.received();
    ASSERT_TRUE(caller.Answer("Password    ? ", "COBOL\r")) << caller.received();
    // The welcome screens, each with its pause, up to the mail check.
    while (caller.received().find("Checking Your Mailbox") == std::string::npos &&
           caller.WaitFor("Press Enter To Continue ", seconds(5))) {
      caller.Type("\r");
    }
    // D at the main menu opens the doors menu.
    ASSERT_TRUE(caller.Answer(" Select Option: ", "D")) << caller.received();
    ASSERT_TRUE(caller.WaitFor(kDoorPrompt)) << caller.received();
  }

  // Declared before board_, so the port is chosen before board_'s initializer passes it to the
  // board process.
  std::uint16_t port_ = testing::FreeLoopbackPort();
  testing::BoardProcess board_{VIRL_BINARY, VIRL_DEMO_DIR, port_};
};

TEST_F(DoorCall, TheCallerPlaysTheSampleDoorAndComesBackToTheDoorsMenu) {
  ASSERT_TRUE(board_.ConsoleShows("Awaiting Caller: ")) << board_.console();
  TelnetClient caller(port_);
  ToTheDoors(caller);
  caller.Type("1\r");
  ASSERT_TRUE(caller.WaitFor("Hello, GRACE HOPPER!  You have ")) << caller.received();
  ASSERT_TRUE(caller.WaitFor("Your guess (Q quits): ")) << caller.received();
  // The secret number is unknown, so any of the three replies to a guess of 50 passes.
  caller.Type("50\r");
  ASSERT_TRUE(caller.WaitFor("Your guess (Q quits): ")) << caller.received();
  const std::string played = caller.received();
  EXPECT_TRUE(played.find("Higher!") != std::string::npos ||
              played.find("Lower!") != std::string::npos ||
              played.find("Right!") != std::string::npos)
      << played;
  caller.Type("Q\r");
  ASSERT_TRUE(caller.WaitFor("Thanks for playing, GRACE HOPPER.")) << caller.received();
  // The clock starts at the door's goodbye; the time until the doors prompt returns is printed and
  // must stay under two seconds.
  const auto door_ended = SteadyClock::now();
  ASSERT_TRUE(caller.WaitFor(kDoorPrompt)) << caller.received();
  const auto back = SteadyClock::now() - door_ended;
  std::printf("door exit to the doors menu: %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<milliseconds>(back).count()));
  EXPECT_LT(back, seconds(2));

  // The sysop watched the same game.
  EXPECT_TRUE(board_.ConsoleShows("Hello, GRACE HOPPER!")) << board_.console();
  EXPECT_TRUE(board_.ConsoleShows("Thanks for playing, GRACE HOPPER.")) << board_.console();
  // The drop file the board wrote for the door has the first name, last name and port on their own
  // CR LF lines.
  EXPECT_NE(files().Read("DORINFO1.DEF").find("\r\nGRACE\r\nHOPPER\r\nCOM1\r\n"),
            std::string::npos);

  // Enter at the doors prompt leaves the doors menu for the main menu.
  caller.Type("\r");
  ASSERT_TRUE(caller.Answer(" Select Option: ", "S")) << caller.received();
  ASSERT_TRUE(caller.Answer("Disconnect, are you sure (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer("Leave any comments (Y/N)? ", "N"));
  EXPECT_TRUE(caller.WaitForClose(seconds(15)));
}

TEST_F(DoorCall, ADoorDeafToTheHangUpGoesWithinSixSecondsAndTheNextCallerIsAnswered) {
  // The script ignores SIGHUP, writes its pid, leaves a long sleep running in the background and
  // then loops forever. Neither the script nor its child ends on a hang-up, so it goes only if its
  // whole process group is killed.
  files().Write("DOOR2.BAT",
                "trap '' HUP\necho $$ > door.pid\nsleep 600 &\nprintf 'STUBBORN\\r\\n'\n"
                "while :; do sleep 1; done\n");
  ASSERT_TRUE(board_.ConsoleShows("Awaiting Caller: ")) << board_.console();
  pid_t group = 0;
  SteadyClock::time_point hung_up;
  {
    TelnetClient caller(port_);
    ToTheDoors(caller);
    caller.Type("2\r");
    ASSERT_TRUE(caller.WaitFor("STUBBORN")) << caller.received();
    // The shell's pid serves as the group id; killpg with signal 0 only checks that such a group
    // exists.
    group = std::stoi(files().Read("door.pid"));
    ASSERT_EQ(killpg(group, 0), 0);
    // Closing the telnet connection is the caller hanging up; the timing starts here.
    caller.Close();
    hung_up = SteadyClock::now();
  }
  // Waiting up to eight seconds lets a slow end be measured as too slow, rather than cut off at
  // the six-second limit.
  const bool gone = testing::GroupGone(group, seconds(8));
  const auto took = SteadyClock::now() - hung_up;
  EXPECT_TRUE(gone) << "a process of the door's group is still there";
  EXPECT_LT(took, seconds(6));
  EXPECT_GE(took, milliseconds(4500)) << "SIGKILL comes five seconds after SIGHUP";

  // The waiting screen already showed once before the call, so a second showing marks the board
  // ready again.
  ASSERT_TRUE(board_.ConsoleShows("Awaiting Caller: ", 2)) << board_.console();
  TelnetClient next(port_);
  ASSERT_TRUE(next.connected());
  // The next caller is allowed thirty seconds to reach the name prompt.
  EXPECT_TRUE(next.WaitFor(kNamePrompt, seconds(30))) << next.received();
}

// F10 at the console while a caller is in a door: the board ends with exit code 0 and takes
// the door's whole process group with it, even one deaf to SIGHUP.
TEST(DoorAtTheConsole, ShuttingTheBoardDownEndsTheDoorToo) {
  // This test runs the board in a real terminal and cannot run without tmux.
  if (!testing::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  testing::ScratchDir board_dir;
  std::filesystem::copy(VIRL_DEMO_DIR, board_dir.path(), std::filesystem::copy_options::recursive);
  UserRecord grace;
  grace.name = "GRACE HOPPER";
  grace.access_level = 5;
  grace.record_number = 1;
  grace.active = 1;
  grace.hotkeys = 1;
  grace.password = "COBOL";
  grace.clear_screen_code = "\x0c";
  grace.backspace_char = 8;
  grace.linefeed_char = 10;
  grace.screen_type = 1;
  board_dir.Write("USERS/USERIDS.BBS", testing::UserFileBytes({grace}));
  // This door also ignores SIGHUP and loops forever, but starts no background child.
  board_dir.Write("DOOR2.BAT", "trap '' HUP\necho $$ > door.pid\nprintf 'STUBBORN\\r\\n'\n"
                               "while :; do sleep 1; done\n");
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::TmuxSession tmux;
  // The board runs in an 80 by 25 terminal, with COM1 as a telnet listener on the chosen loopback
  // port.
  ASSERT_TRUE(tmux.Start(VIRL_BINARY, {}, board_dir.path().string(),
                         {"VIRL_COM1=telnet:127.0.0.1:" + std::to_string(port)}, 80, 25,
                         "screen-256color"));
  ASSERT_TRUE(tmux.Shows("Awaiting Caller:"));

  TelnetClient caller(port);
  ASSERT_TRUE(caller.connected());
  ASSERT_TRUE(caller.Answer(kNamePrompt, "GRACE HOPPER\r")) << caller.received();
  ASSERT_TRUE(caller.Answer("Password    ? ", "COBOL\r")) << caller.received();
  while (caller.received().find("Checking Your Mailbox") == std::string::npos &&
         caller.WaitFor("Press Enter To Continue ", seconds(5))) {
    caller.Type("\r");
  }
  ASSERT_TRUE(caller.Answer(" Select Option: ", "D")) << caller.received();
  ASSERT_TRUE(caller.Answer(kDoorPrompt, "2\r")) << caller.received();
  ASSERT_TRUE(caller.WaitFor("STUBBORN")) << caller.received();
  ASSERT_TRUE(tmux.Shows("STUBBORN"));  // the console shows the door's output too
  // The door's shell wrote its pid, which is also its process group id.
  const pid_t group = std::stoi(board_dir.Read("door.pid"));

  tmux.SendKeys({"F10"});
  EXPECT_EQ(tmux.WaitForExit(), "0\n");
  // Only one second is allowed after the board exits, so the door's group must already be gone or
  // going when the board ends.
  const bool gone = testing::GroupGone(group, seconds(1));
  EXPECT_TRUE(gone) << "the door outlived the board";
  // The caller's connection must also be closed once the board has exited.
  EXPECT_TRUE(caller.WaitForClose(seconds(5)));
}

}  // namespace
}  // namespace virl
