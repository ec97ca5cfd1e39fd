// The main menu on the virtual modem: a caller who has logged on already (the test fills in
// who he is) works the menu's keys until he signs off, runs out of time or drops carrier.
#include "call/run_call.h"

#include <gtest/gtest.h>

#include <string>

#include "support/call_fixture.h"
#include "support/text_search.h"
#include "terminal/clock.h"
#include "users/user_file.h"

namespace virl {
namespace {

using testing::Count;

using std::chrono::minutes;
using std::chrono::seconds;

constexpr std::string_view kFullPrompt = " Select Option: ";
constexpr std::string_view kExpertPrompt = "Select Option: ";
constexpr std::string_view kExpertMenuLine =
    "(M)essages (P)age Sysop  (S)ign Off (U)sers (W)elcome";
constexpr std::string_view kBulletinPrompt = " Select Option or Press (ENTER) To Exit: ";
constexpr std::string_view kContinue = "Press Enter To Continue ";
constexpr std::string_view kRestricted = "Unauthorized Action Requested - Restricted Access.";
constexpr std::uint8_t kCtrlA = 1;
constexpr std::uint8_t kCtrlQ = 17;

class MainMenuTest : public testing::CallFixture {
 protected:
  void SetUp() override {
    CallFixture::SetUp();
    directory().Write("MENUS/MAINMENU.ASC", "THE FULL MAIN MENU\r\n");
    directory().Write("MENUS/BULLET.ASC", "THE BULLETIN LIST\r\n");
    directory().Write("MENUS/NOCHAT.ASC", "THE SYSOP IS AWAY\r\n");
    directory().Write("MENUS/GOODBYE.ASC", "THE GOODBYE SCREEN\r\n");
    directory().Write("MENUS/SYSOP1.ASC", "THE SYSOP MENU\r\n");
  }

  // The caller is on the line and known: the call goes straight to the menu, his minutes
  // counting from now.
  void RunMenu(std::uint8_t level, bool expert = false) {
    Connect();
    CallerState& caller = board().caller;
    caller.name = "ADA LOVELACE";
    caller.access_level = level;
    caller.expert = expert;
    caller.logged_on = true;
    caller.logon_stamp = "12-12-26 16:0";
    board().line.logon_pending = false;
    ReadClock(board(), kClockStart);
    seen_from_ = caller_.received().size();
    RunCall(board());
  }

  std::string Log() { return directory().Read("USERS/BOARDREC.BBS"); }
  // What this call's menu sent; earlier calls of the same test are left out.
  std::string_view Received() const {
    return std::string_view(caller_.received()).substr(seen_from_);
  }

  std::size_t seen_from_ = 0;
};

// The time is shown at every menu and counted down, except for the sysop.
TEST_F(MainMenuTest, OnlyTheSysopNeverSeesHisTimeRemaining) {
  struct Case {
    std::uint8_t level;
    bool expert;
    bool shows_time;
  };
  for (const Case& c :
       {Case{9, false, false}, Case{9, true, false}, Case{5, false, true}, Case{5, true, true}}) {
    SCOPED_TRACE(::testing::Message() << "level " << int{c.level} << (c.expert ? " expert" : ""));
    caller_.Dial()
        .WhenShows(std::string(kExpertPrompt), "x")
        .WaitFor(std::string(kExpertPrompt))
        .DropCarrier();
    RunMenu(c.level, c.expert);
    EXPECT_TRUE(ScriptDone()) << Received();
    EXPECT_EQ(Received().find("Time Remaining: ") != std::string::npos, c.shows_time) << Received();
    EXPECT_EQ(Received().find(kExpertMenuLine) != std::string::npos, c.expert);
    EXPECT_EQ(Received().find("THE FULL MAIN MENU") != std::string::npos, !c.expert);
  }
}

TEST_F(MainMenuTest, TheSysopOutstaysHisAllowanceAtTheMenu) {
  board().config.time_factor = 1;  // nine minutes a day at level 9, were they counted
  caller_.Dial()
      .WaitFor(std::string(kFullPrompt))
      .Wait(minutes(5))
      .Type("x")
      .WaitFor(std::string(kFullPrompt))
      .Wait(minutes(5))
      .Type("x")
      .WaitFor(std::string(kFullPrompt))
      .Then([&] { EXPECT_FALSE(caller_.hung_up()); })
      .DropCarrier();
  RunMenu(9);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Received().find("Your time has expired."), std::string::npos);
}

TEST_F(MainMenuTest, TimeRunningOutAtTheMenuHangsUp) {
  board().config.time_factor = 1;  // level 1: one minute a day
  caller_.Dial()
      .WaitFor(std::string(kFullPrompt))
      .Wait(seconds(70))
      .Type("x")
      .WaitFor("Your time has expired.  Thanks for calling!");
  RunMenu(1);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(caller_.hung_up());
  EXPECT_NE(Received().find("Time Remaining:   0 Minutes"), std::string::npos);
}

// H gives an expert the full screen, and the key answered there is the command.
TEST_F(MainMenuTest, HelpShowsAnExpertTheFullMenuAndCarriesOutItsAnswer) {
  caller_.Dial()
      .WhenShows(std::string(kExpertPrompt), "H")
      .WhenShows(std::string(kFullPrompt), "M")
      .WhenShows(" Select Option or Press (ENTER) To Exit: ", "\r")
      .WaitFor(std::string(kExpertPrompt))
      .DropCarrier();
  RunMenu(5, true);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Count(Received(), "THE FULL MAIN MENU"), 1u);
  EXPECT_NE(Received().find(" Total Messages: "), std::string::npos) << "the message menu";
  EXPECT_EQ(Count(Received(), kExpertMenuLine), 2u) << "the answer was not taken as a key";
}

TEST_F(MainMenuTest, HelpGivesOtherCallersNothingExtra) {
  caller_.Dial()
      .WhenShows(std::string(kFullPrompt), "H")
      .WaitFor(std::string(kFullPrompt))
      .DropCarrier();
  RunMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Count(Received(), "THE FULL MAIN MENU"), 2u);  // the menu before and after H
  EXPECT_EQ(Count(Received(), kFullPrompt), 2u);
}

// "*" opens the first bulletin; 0, Enter and "?" leave the bulletin menu. Every visit is
// logged.
TEST_F(MainMenuTest, BulletinsOpenByNumberOrStarAndCloseOnZeroEnterOrQuestionMark) {
  directory().Write("BULLETIN/BULL1.TXT", "NEWS OF THE FIRST BULLETIN\r\n");
  caller_.Dial()
      .WhenShows(std::string(kFullPrompt), "B")
      .WhenShows(std::string(kBulletinPrompt), "*\r")
      .WhenShows(std::string(kContinue), "\r")
      .WhenShows(std::string(kBulletinPrompt), "0\r")
      .WhenShows(std::string(kFullPrompt), "B")
      .WhenShows(std::string(kBulletinPrompt), "\r")
      .WhenShows(std::string(kFullPrompt), "B")
      .WhenShows(std::string(kBulletinPrompt), "?\r")
      .WaitFor(std::string(kFullPrompt))
      .DropCarrier();
  RunMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Count(Received(), "NEWS OF THE FIRST BULLETIN"), 1u);
  EXPECT_EQ(Count(Received(), "THE BULLETIN LIST"), 4u);  // again after the bulletin
  EXPECT_EQ(Count(Log(), "_12-12-26:  ADA LOVELACE VIEWED THE BULLETINS\r\n"), 3u) << Log();
}

TEST_F(MainMenuTest, AMissingBulletinIsNamedAndTheBulletinMenuComesBack) {
  caller_.Dial()
      .WhenShows(std::string(kFullPrompt), "B")
      .WhenShows(std::string(kBulletinPrompt), "7\r")
      .WhenShows(std::string(kBulletinPrompt), "\r")
      .WaitFor(std::string(kFullPrompt))
      .DropCarrier();
  RunMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_NE(Received().find("File Non-existent"), std::string::npos);
}

// The page is logged as an attempt even when the sysop answers and chats.
TEST_F(MainMenuTest, APageTheSysopAnswersIsStillLogged) {
  board().line.chat_available = true;
  caller_.Dial()
      .WhenShows(std::string(kFullPrompt), "P")
      .WaitFor("  PAGING THE SYSOP  ")
      .SysopKey(kCtrlA)
      .WaitFor("ADA LOVELACE, this is the sysop.")
      .SysopKey(kCtrlQ)
      .WaitFor(std::string(kFullPrompt))
      .DropCarrier();
  RunMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Log(), "_12-12-26:  ADA LOVELACE ATTEMPTED TO PAGE THE SYSOP\r\n");
  EXPECT_EQ(Received().find("THE SYSOP IS AWAY"), std::string::npos);
}

TEST_F(MainMenuTest, WithoutChatThePageOffersAComment) {
  caller_.Dial()
      .WhenShows(std::string(kFullPrompt), "P")
      .WhenShows("Leave a comment (Y/N)? ", "Y")
      .WhenShows("1: ", "PLEASE CALL ME\r")
      .WhenShows("2: ", "\r")
      .WaitFor(std::string(kFullPrompt))
      .DropCarrier();
  RunMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Received().find("PAGING THE SYSOP"), std::string::npos);
  EXPECT_NE(Received().find("THE SYSOP IS AWAY"), std::string::npos);
  const std::string log = Log();
  EXPECT_NE(log.find(".  PLEASE CALL ME\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("_12-12-26:  ADA LOVELACE LEFT A COMMENT\r\n"), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("_12-12-26:  ADA LOVELACE ATTEMPTED TO PAGE THE SYSOP\r\n")) << log;
}

// Anything but Y keeps the caller on the menu; Y asks for comments and hangs up.
TEST_F(MainMenuTest, GoodbyeAsksTwiceBeforeHangingUp) {
  caller_.Dial()
      .WhenShows(std::string(kFullPrompt), "S")
      .WhenShows("Disconnect, are you sure (Y/N)? ", "N")
      .WhenShows(std::string(kFullPrompt), "S")
      .WhenShows("Disconnect, are you sure (Y/N)? ", "Y")
      .WhenShows("Leave any comments (Y/N)? ", "N")
      .WaitFor("ADA LOVELACE thanks for calling!  Please call again!");
  RunMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(caller_.hung_up());
  EXPECT_EQ(Count(Received(), "Leave any comments (Y/N)? "), 1u);
  EXPECT_EQ(Count(Received(), "THE FULL MAIN MENU"), 2u);
  EXPECT_EQ(Count(Received(), "THE GOODBYE SCREEN"), 2u);
}

// A caller below the area's level is told why, with the level as one digit; nothing is
// logged. One who reaches it is let through to the area.
TEST_F(MainMenuTest, DoorsAndFilesAreGuardedByTheirLevels) {
  struct Case {
    char key;
    std::uint8_t door_level;
    std::uint8_t file_level;
    std::string_view shown;
    bool refused;
  };
  const Case cases[] = {
      {'D', 5, 0, "You Must Have An Access Level Of At Least 5 To Enter The Doors", true},
      {'F', 0, 7, "You Must Have An Access Level Of At Least 7 To Enter The File System", true},
      {'D', 12, 0, "You Must Have An Access Level Of At Least 1 To Enter The Doors", true},
      {'D', 2, 0, " Select Option or Press (ENTER) To Exit: ", false},
      {'F', 0, 2, "FILEMENU.ASC Non-existent", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    board().config.door_level = c.door_level;
    board().config.file_level = c.file_level;
    board().file_section.sysop_entry = true;
    testing::ScriptedCaller& script =
        caller_.Dial().WhenShows(std::string(kFullPrompt), std::string(1, c.key));
    if (c.key == 'D' && !c.refused) script.WhenShows(std::string(c.shown), "\r");  // the doors menu
    if (c.key == 'F' && !c.refused) script.WhenShows("Select Option: ", "Q");     // the file menu
    script.WaitFor(std::string(kFullPrompt)).DropCarrier();
    RunMenu(2);
    EXPECT_TRUE(ScriptDone()) << Received();
    EXPECT_NE(Received().find(c.shown), std::string::npos);
    const bool noticed = Received().find(kRestricted) != std::string::npos;
    EXPECT_EQ(noticed, c.refused);
    EXPECT_EQ(Received().find("\x07\x07\x07" + std::string(kRestricted)) != std::string::npos,
              c.refused);
    EXPECT_EQ(board().file_section.sysop_entry, c.refused || c.key != 'F');
    EXPECT_EQ(Log(), "");
  }
}

TEST_F(MainMenuTest, TheHiddenSysopKeyAnswersOnlyLevelNine) {
  for (const std::uint8_t level : {8, 9}) {
    SCOPED_TRACE(int{level});
    caller_.Dial().WhenShows(std::string(kFullPrompt), "#");
    if (level == 9) caller_.WhenShows("Press (ENTER) To Exit: ", "\r");
    caller_.WaitFor(std::string(kFullPrompt)).DropCarrier();
    RunMenu(level);
    EXPECT_TRUE(ScriptDone()) << Received();
    EXPECT_EQ(Received().find("THE SYSOP MENU") != std::string::npos, level == 9);
  }
}

TEST_F(MainMenuTest, AMaintenanceLogonGoesToTheSysopMenuAndHangsUpAfterIt) {
  board().line.maintenance_logon = true;
  caller_.Dial().WhenShows("THE SYSOP MENU", "\r");
  RunMenu(9);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(caller_.hung_up());
  EXPECT_EQ(Received().find("THE FULL MAIN MENU"), std::string::npos);
  EXPECT_EQ(Received().find(kFullPrompt), std::string::npos);
}

// L lists only the call lines of the activity log, then logs that it was read.
TEST_F(MainMenuTest, TheLogCommandShowsTheCallLines) {
  directory().Write(
      "USERS/BOARDREC.BBS",
      "* LOG *  :  GRACE HOPPER.............. ON: 12-11-26 9:0     OFF: 12-11-26 9:5\r\n"
      "_12-11-26:  GRACE HOPPER VIEWED THE BULLETINS\r\n");
  caller_.Dial()
      .WhenShows(std::string(kFullPrompt), "L")
      .WhenShows(std::string(kContinue), "\r")
      .WaitFor(std::string(kFullPrompt))
      .DropCarrier();
  RunMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_NE(Received().find("GRACE HOPPER.............. ON: 12-11-26 9:0"), std::string::npos);
  EXPECT_EQ(Received().find("GRACE HOPPER VIEWED"), std::string::npos);
  EXPECT_TRUE(Log().ends_with("_12-12-26:  ADA LOVELACE CHECKED USERLOG\r\n")) << Log();
}

// The listing logs itself and the menu command logs it again: the log gets two lines.
TEST_F(MainMenuTest, TheUsersCommandListsTheUsersAndLogsIt) {
  UserRecord user;
  user.name = "GRACE HOPPER";
  user.access_level = 5;
  user.record_number = 1;
  user.active = 1;
  WriteUserRecord(OpenUserFile(board()), 1, user);
  caller_.Dial()
      .WhenShows(std::string(kFullPrompt), "U")
      .WhenShows(std::string(kContinue), "\r")
      .WaitFor(std::string(kFullPrompt))
      .DropCarrier();
  RunMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_NE(Received().find("NAME: GRACE HOPPER"), std::string::npos);
  EXPECT_EQ(Log(), "_12-12-26:  ADA LOVELACE CHECKED USER LISTING\r\n");
}

}  // namespace
}  // namespace virl
