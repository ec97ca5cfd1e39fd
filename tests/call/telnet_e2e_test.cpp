// The built program on the demo board, called over a real telnet connection on loopback in
// real time: answering, telnet options, the busy notice, carrier loss and recycling, and a
// caller who registers, signs off, calls again and logs on.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/board_process.h"
#include "support/loopback.h"
#include "support/telnet_client.h"
#include "support/text_search.h"

namespace virl {
namespace {

using testing::Count;

using std::chrono::seconds;

constexpr unsigned char kIac = 255, kWill = 251, kDo = 253;
constexpr unsigned char kEcho = 1, kBinary = 0, kSga = 3;
constexpr std::string_view kNamePrompt = "What Is Your First & Last Name? ";
constexpr std::string_view kContinue = "Press Enter To Continue ";

using Client = testing::TelnetClient;

TEST(TelnetCall, AnswersNegotiatesRefusesASecondCallerAndRecycles) {
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();

  Client first(port);
  ASSERT_TRUE(first.connected());
  // Agree to everything at once, as a terminal program does.
  first.Send(std::string{static_cast<char>(kIac), static_cast<char>(kDo), static_cast<char>(kEcho),
                         static_cast<char>(kIac), static_cast<char>(kDo), static_cast<char>(kSga),
                         static_cast<char>(kIac), static_cast<char>(kDo),
                         static_cast<char>(kBinary), static_cast<char>(kIac),
                         static_cast<char>(kWill), static_cast<char>(kBinary)});
  ASSERT_TRUE(first.WaitFor(kNamePrompt)) << first.received();
  EXPECT_NE(first.received().find("VIRL Demonstration Board"), std::string::npos);
  const std::string offered = first.received();
  for (const unsigned char option : {kEcho, kSga, kBinary}) {
    EXPECT_NE(offered.find(std::string{static_cast<char>(kIac), static_cast<char>(kWill),
                                       static_cast<char>(option)}),
              std::string::npos)
        << "WILL " << int{option};
  }
  EXPECT_NE(offered.find(std::string{static_cast<char>(kIac), static_cast<char>(kDo),
                                     static_cast<char>(kBinary)}),
            std::string::npos);
  EXPECT_TRUE(board.ConsoleShows("PHONE RINGING - "));

  {
    Client second(port);
    ASSERT_TRUE(second.connected());
    EXPECT_TRUE(second.WaitForClose()) << "a second caller is turned away at once";
    EXPECT_NE(second.received().find("BUSY"), std::string::npos) << second.received();
  }

  first.Type("hi\r");  // too short for a name: asked again
  ASSERT_TRUE(first.WaitFor(kNamePrompt)) << first.received();

  // The caller hangs up; the board recycles the line and a caller arriving meanwhile rings.
  first.Close();
  Client third(port);
  ASSERT_TRUE(third.connected());
  EXPECT_TRUE(board.ConsoleShows("INITIALIZING MODEM", 2)) << board.console();
  EXPECT_TRUE(board.ConsoleShows("ATZ{~~ATE0V0X1S0=0M0{", 2));
  ASSERT_TRUE(third.WaitFor(kNamePrompt, seconds(30))) << third.received();
  // Five names too short to be taken: the fifth ends the call.
  for (const char* name : {"al\r", "bo\r", "cy\r", "di\r"}) {
    third.Type(name);
    ASSERT_TRUE(third.WaitFor(kNamePrompt)) << third.received();
  }
  third.Type("ed\r");
  EXPECT_TRUE(third.WaitFor("Access Denied!"));
  EXPECT_TRUE(third.WaitForClose()) << "the board hangs up";
}

// Signs off from the main menu: no comment, and the board hangs up.
void SignOff(Client& caller) {
  ASSERT_TRUE(caller.Answer(" Select Option: ", "S")) << caller.received();
  ASSERT_TRUE(caller.Answer("Disconnect, are you sure (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer("Leave any comments (Y/N)? ", "N"));
  EXPECT_TRUE(caller.WaitFor("thanks for calling!  Please call again!"));
  EXPECT_TRUE(caller.WaitForClose(seconds(15))) << "the board hangs up";
}

// WELCOME, RULES and HOWDY end in a pause each; then the mail check.
void ThroughTheWelcomeScreens(Client& caller) {
  for (int screen = 0; screen < 3; ++screen)
    ASSERT_TRUE(caller.Answer(kContinue, "\r")) << caller.received();
  EXPECT_TRUE(caller.WaitFor("Sorry, no new mail"));
}

TEST(TelnetCall, ACallerRegistersSignsOffCallsAgainAndLogsOn) {
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();
  {
    Client caller(port);
    ASSERT_TRUE(caller.connected());
    ASSERT_TRUE(caller.Answer(kNamePrompt, "grace hopper\r")) << caller.received();
    ASSERT_TRUE(caller.Answer("Your Name Is GRACE HOPPER (Y/N)? ", "Y"));
    ASSERT_TRUE(caller.WaitFor("Visitor Number: 1"));
    ASSERT_TRUE(caller.Answer("Select Password : ", "cobol\r"));
    ASSERT_TRUE(caller.Answer("Once more please: ", "cobol\r"));
    ASSERT_TRUE(caller.Answer("Do you want hotkeys (Y/N)? ", "Y\r"));
    ASSERT_TRUE(caller.Answer("IBM Compatible Computer (Y/N)? ", "Y"));
    ASSERT_TRUE(caller.Answer("Select Option: ", "3"));
    ASSERT_TRUE(caller.Answer("Do you want a prompt bell (Y/N)? ", "N"));
    ASSERT_TRUE(caller.Answer("Phone Number (XXX-XXX-XXXX): ", "2025550123"));
    ASSERT_TRUE(caller.Answer(" Correct (Y/N)? ", "Y"));
    ASSERT_TRUE(caller.Answer("Street Address? ", "1 Navy Yard Road\r"));
    ASSERT_TRUE(caller.Answer(" Correct (Y/N)? ", "Y"));
    ASSERT_TRUE(caller.Answer("City, State (XX), Zip? ", "Arlington, VA 22202\r"));
    ASSERT_TRUE(caller.Answer(" Correct (Y/N)? ", "Y"));
    ASSERT_TRUE(caller.Answer(" Select Option or Press (ENTER) To Exit: ", "\r"));
    ThroughTheWelcomeScreens(caller);
    SignOff(caller);
    EXPECT_EQ(caller.received().find("COBOL"), std::string::npos) << "passwords are not echoed";
  }
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ", 2)) << board.console();
  {
    Client caller(port);
    ASSERT_TRUE(caller.connected());
    ASSERT_TRUE(caller.Answer(kNamePrompt, "GRACE HOPPER\r")) << caller.received();
    ASSERT_TRUE(caller.WaitFor("Visitor Number: 2"));
    ASSERT_TRUE(caller.WaitFor("Last visit  : "));
    ASSERT_TRUE(caller.Answer("Password    ? ", "COBOL\r"));
    ThroughTheWelcomeScreens(caller);
    SignOff(caller);
  }
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ", 3)) << board.console();

  const testing::ScratchDir& files = board.directory();
  const std::string users = files.Read("USERS/USERIDS.BBS");
  ASSERT_EQ(users.size(), 152u);
  EXPECT_EQ(users.substr(0, 13), "\x0cGRACE HOPPER");
  EXPECT_EQ(users.substr(55, 5), "COBOL");
  EXPECT_EQ(Count(files.Read("USERS/BOARDREC.BBS"), "* LOG *  :  GRACE HOPPER"), 2u)
      << files.Read("USERS/BOARDREC.BBS");
  EXPECT_EQ(files.Read("VIRL.DAT"), "2");
}

// Like nc: no telnet at all, everything it types sent in one write per line (a paste, or a
// terminal in line mode), Enter as a lone LF.
TEST(TelnetCall, ARawClientPastingEachAnswerInOneWriteRegisters) {
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();
  Client caller(port);
  ASSERT_TRUE(caller.connected());
  const auto paste = [&caller](std::string_view prompt, std::string_view keys) {
    if (!caller.WaitFor(prompt)) return false;
    caller.Send(keys);
    return true;
  };
  ASSERT_TRUE(paste(kNamePrompt, "Alice Newcomer\n")) << caller.received();
  ASSERT_TRUE(paste("Your Name Is ALICE NEWCOMER (Y/N)? ", "Y")) << caller.received();
  ASSERT_TRUE(paste("Select Password : ", "sesame\n"));
  ASSERT_TRUE(paste("Once more please: ", "sesame\n"));
  ASSERT_TRUE(paste("Do you want hotkeys (Y/N)? ", "N\n")) << caller.received();
  ASSERT_TRUE(paste("IBM Compatible Computer (Y/N)? ", "Y\n"));
  ASSERT_TRUE(paste("Select Option: ", "3\n"));
  ASSERT_TRUE(paste("Do you want a prompt bell (Y/N)? ", "N\n"));
  ASSERT_TRUE(paste("Phone Number (XXX-XXX-XXXX): ", "2025550123"));
  ASSERT_TRUE(paste(" Correct (Y/N)? ", "Y\n"));
  ASSERT_TRUE(paste("Street Address? ", "1 Navy Yard Road\n"));
  ASSERT_TRUE(paste(" Correct (Y/N)? ", "Y\n"));
  ASSERT_TRUE(paste("City, State (XX), Zip? ", "Arlington, VA 22202\n"));
  ASSERT_TRUE(paste(" Correct (Y/N)? ", "Y\n")) << caller.received();
  ASSERT_TRUE(caller.WaitFor(" Select Option or Press (ENTER) To Exit: ")) << caller.received();
  // Only the offers at the very start were telnet; nothing after them.
  const std::string after_offers = caller.received().substr(12);
  EXPECT_EQ(after_offers.find(static_cast<char>(kIac)), std::string::npos);
  caller.Close();
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ", 2)) << board.console();
  const std::string users = board.directory().Read("USERS/USERIDS.BBS");
  ASSERT_EQ(users.size(), 152u);
  EXPECT_EQ(users.substr(0, 15), "\x0e" "ALICE NEWCOMER");
  EXPECT_EQ(users.substr(54, 7), "\x06" "SESAME");
}

// A UTF-8 terminal answers the cursor position request in column 2 and goes on to the name
// prompt; its answer never reaches the board as typed keys.
TEST(TelnetCall, AUtf8TerminalAnsweringTheProbeGoesOnToTheNamePrompt) {
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();
  Client caller(port);
  ASSERT_TRUE(caller.connected());
  ASSERT_TRUE(caller.WaitFor("\x1b[6n")) << caller.received();
  caller.Send("\x1b[1;2R");
  ASSERT_TRUE(caller.WaitFor(kNamePrompt)) << caller.received();
  EXPECT_NE(caller.received().find("VIRL Demonstration Board"), std::string::npos);
  caller.Type("Ada Lovelace\r");
  EXPECT_TRUE(caller.WaitFor("Your Name Is ADA LOVELACE (Y/N)? ")) << caller.received();
}

}  // namespace
}  // namespace virl
