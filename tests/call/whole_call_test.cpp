// Whole calls through the call cycle on the simulated clock: a scripted caller dials the
// virtual modem, registers or logs on, uses the main menu and signs off, and the cycle saves
// what the call changed. The demo board's display files are on the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/caller_counter.h"
#include "platform/keyboard.h"
#include "support/call_fixture.h"
#include "support/text_search.h"
#include "support/user_file_bytes.h"
#include "users/user_record.h"

namespace virl {
namespace {

using testing::Count;

using std::chrono::seconds;

constexpr std::string_view kNamePrompt = "What Is Your First & Last Name? ";
constexpr std::string_view kMenuPrompt = " Select Option: ";
constexpr std::string_view kContinue = "Press Enter To Continue ";

class WholeCall : public testing::CallFixture {
 protected:
  void SetUp() override {
    CallFixture::SetUp();
    std::filesystem::copy(std::filesystem::path(VIRL_DEMO_DIR) / "MENUS",
                          directory().path() / "MENUS",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
  }

  // The registration dialogue of a new caller, from the name prompt to the main menu.
  void Registers(const std::string& name, const std::string& password) {
    caller_.WhenShows(std::string(kNamePrompt), name + "\r")
        .WhenShows("Your Name Is " + name + " (Y/N)? ", "Y")
        .WhenShows("Select Password : ", password + "\r")
        .WhenShows("Once more please: ", password + "\r")
        .WhenShows("Do you want hotkeys (Y/N)? ", "Y\r")
        .WhenShows("IBM Compatible Computer (Y/N)? ", "Y")
        .WhenShows("Select Option: ", "1")
        .WhenShows("Do you want a prompt bell (Y/N)? ", "N")
        .WhenShows("Phone Number (XXX-XXX-XXXX): ", "5551234567")
        .WhenShows(" Correct (Y/N)? ", "Y")
        .WhenShows("Street Address? ", "12 Main Street\r")
        .WhenShows(" Correct (Y/N)? ", "Y")
        .WhenShows("City, State (XX), Zip? ", "Springfield, IL 62701\r")
        .WhenShows(" Correct (Y/N)? ", "Y")
        .WhenShows(" Select Option or Press (ENTER) To Exit: ", "\r");
    ThroughTheWelcomeScreens(true);
  }

  // A known caller's name and password.
  void LogsOn(const std::string& name, const std::string& password) {
    caller_.WhenShows(std::string(kNamePrompt), name + "\r")
        .WhenShows("Password    ? ", password + "\r");
  }

  // WELCOME, RULES (below level 5) and HOWDY, each ending in a pause; then the mailbox.
  void ThroughTheWelcomeScreens(bool rules) {
    caller_.WhenShows(std::string(kContinue), "\r");
    if (rules) caller_.WhenShows(std::string(kContinue), "\r");
    caller_.WhenShows(std::string(kContinue), "\r").WaitFor("Sorry, no new mail");
  }

  void SignsOff() {
    caller_.WhenShows(std::string(kMenuPrompt), "S")
        .WhenShows("Disconnect, are you sure (Y/N)? ", "Y")
        .WhenShows("Leave any comments (Y/N)? ", "N")
        .WaitFor("thanks for calling!  Please call again!");
  }

  // Answers, serves the call and recycles; true when the caller's script ran to its end.
  bool Call() {
    Connect();
    ServeCall(board());
    return ScriptDone();
  }

  // What the caller received in the call under test (after any OnFile call).
  std::string ThisCall() const { return caller_.received().substr(this_call_from_); }
  std::string UserFile() { return directory().Read("USERS/USERIDS.BBS"); }
  std::string Log() { return directory().Read("USERS/BOARDREC.BBS"); }
  UserRecord Record(std::size_t number) { return testing::UserRecordAt(UserFile(), number); }
  // A user put on file by an earlier call.
  void OnFile(const std::string& name, const std::string& password, std::uint8_t level) {
    caller_.Dial();
    Registers(name, password);
    SignsOff();
    ASSERT_TRUE(Call()) << caller_.received();
    this_call_from_ = caller_.received().size();
    if (level != 1) {
      std::string bytes = UserFile();
      const std::size_t at = bytes.rfind(static_cast<char>(name.size()) + name);
      ASSERT_NE(at, std::string::npos);
      bytes[at + 27] = static_cast<char>(level);
      directory().Write("USERS/USERIDS.BBS", bytes);
    }
  }

  std::size_t this_call_from_ = 0;
};

TEST_F(WholeCall, ANewCallerRegistersAndReachesTheMainMenu) {
  board().config.auto_validate = true;
  board().config.auto_validate_level = 2;
  caller_.Dial();
  Registers("ADA LOVELACE", "ENGINE");
  caller_.WhenShows(std::string(kMenuPrompt), "W").WhenShows(std::string(kContinue), "\r");
  caller_.WhenShows(std::string(kContinue), "\r").WhenShows(std::string(kContinue), "\r");
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_TRUE(caller_.hung_up());

  const std::string seen = ThisCall();
  EXPECT_NE(seen.find("Visitor Number: 1"), std::string::npos);
  EXPECT_EQ(seen.find("ENGINE"), std::string::npos) << "a password is never echoed";

  ASSERT_EQ(UserFile().size(), kUserRecordSize);
  const UserRecord ada = Record(1);
  EXPECT_EQ(ada.name, "ADA LOVELACE");
  EXPECT_EQ(ada.password, "ENGINE");
  EXPECT_EQ(ada.access_level, 2);
  EXPECT_EQ(ada.record_number, 1);
  EXPECT_EQ(ada.active, 1);
  EXPECT_EQ(ada.phone, "555-123-4567");
  EXPECT_EQ(ada.street, "12 MAIN STREET");
  EXPECT_EQ(ada.city_state_zip, "SPRINGFIELD, IL 62701");
  EXPECT_EQ(ada.screen_type, 1);
  EXPECT_EQ(ada.clear_screen_code, "\f");
  EXPECT_EQ(ada.hotkeys, 1);
  EXPECT_EQ(ada.prompt_bell, 0);
  EXPECT_EQ(Count(Log(), "* LOG *  :  ADA LOVELACE"), 1u) << Log();
  EXPECT_EQ(directory().Read("VIRL.DAT"), "1");
}

TEST_F(WholeCall, ASecondCallLogsOnWithThePassword) {
  OnFile("ADA LOVELACE", "ENGINE", 1);
  caller_.Dial();
  LogsOn("ada lovelace", "engine");
  ThroughTheWelcomeScreens(true);
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  const std::string seen = ThisCall();
  EXPECT_NE(seen.find("Visitor Number: 2"), std::string::npos);
  EXPECT_NE(seen.find("Last visit  : 12-12-26 16:"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Access level: 1"), std::string::npos);
  EXPECT_EQ(seen.find("Select Password"), std::string::npos);
  EXPECT_EQ(UserFile().size(), kUserRecordSize) << "the same record, rewritten";
  EXPECT_EQ(Count(Log(), "* LOG *  :  ADA LOVELACE"), 2u) << Log();
  EXPECT_EQ(directory().Read("VIRL.DAT"), "2");
}

// Only the right password makes a caller that user: four wrong ones end the call with the
// record, the call lines and the counter untouched, and one line saying the logon failed.
TEST_F(WholeCall, FourWrongPasswordsEndTheCallAndChangeNothingOfTheUser) {
  OnFile("ADA LOVELACE", "ENGINE", 1);
  const std::string users = UserFile();
  const std::string log = Log();
  const std::string counter = directory().Read("VIRL.DAT");
  caller_.Dial().WhenShows(std::string(kNamePrompt), "ADA LOVELACE\r");
  for (int i = 0; i < 4; ++i)
    caller_.WhenShows("Password    ? ", "WRONG" + std::to_string(i) + "\r");
  caller_.WaitFor("Access Denied!");
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_TRUE(caller_.hung_up());
  EXPECT_EQ(Count(ThisCall(), "Password    ? "), 4u);
  EXPECT_EQ(ThisCall().find(std::string(kMenuPrompt)), std::string::npos);
  EXPECT_EQ(UserFile(), users) << "byte for byte";
  EXPECT_EQ(Count(Log(), "* LOG *  :  ADA LOVELACE"), 1u) << "only the first call's";
  ASSERT_EQ(Log().substr(0, log.size()), log);
  const std::string added = Log().substr(log.size());
  EXPECT_EQ(Count(added, "\r\n"), 1u) << added;
  EXPECT_TRUE(testing::Contains(added, ":  logon failed for ADA LOVELACE\r\n")) << added;
  EXPECT_EQ(directory().Read("VIRL.DAT"), counter);
}

// A stranger who types a known name and drops the line at the password prompt leaves the
// user file byte for byte as it was, no call line and the counter where it stood.
TEST_F(WholeCall, ANameTypedAndDroppedAtThePasswordPromptChangesNothingOfTheUser) {
  OnFile("MARY ROE", "SECRET", 1);
  const std::string users = UserFile();
  const std::string log = Log();
  const std::string counter = directory().Read("VIRL.DAT");
  for (int call = 0; call < 3; ++call) {
    caller_.Dial()
        .WhenShows(std::string(kNamePrompt), "MARY ROE\r")
        .WaitFor("Password    ? ")
        .Wait(seconds(2))
        .DropCarrier();
    ASSERT_TRUE(Call()) << caller_.received();
    EXPECT_FALSE(board().caller.logged_on);
  }
  EXPECT_EQ(UserFile(), users) << "byte for byte";
  EXPECT_EQ(Count(Log(), "* LOG *"), 1u) << Log();
  EXPECT_EQ(Count(Log(), "logon failed for MARY ROE"), 3u) << "one line a call";
  EXPECT_EQ(Log().substr(0, log.size()), log);
  EXPECT_EQ(directory().Read("VIRL.DAT"), counter);
}

// Three failed calls for one name within the hour lock it for 15 minutes: a fourth call with
// that name is refused with one line, logged once, and never asked for a password. Once the
// time is up the right password gets in again.
TEST_F(WholeCall, ThreeFailedCallsLockTheNameForAQuarterOfAnHour) {
  OnFile("ADA LOVELACE", "ENGINE", 1);
  for (int call = 0; call < 3; ++call) {
    caller_.Dial().WhenShows(std::string(kNamePrompt), "ADA LOVELACE\r");
    for (int i = 0; i < 4; ++i)
      caller_.WhenShows("Password    ? ", "GUESS" + std::to_string(call * 4 + i) + "\r");
    caller_.WaitFor("Access Denied!");
    ASSERT_TRUE(Call()) << caller_.received();
  }
  const std::string users = UserFile();
  this_call_from_ = caller_.received().size();
  caller_.Dial()
      .WhenShows(std::string(kNamePrompt), "ADA LOVELACE\r")
      .WaitFor("Too many failed logons for this name.  Please try again later.");
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_TRUE(caller_.hung_up());
  EXPECT_TRUE(testing::Contains(
      ThisCall(), "Too many failed logons for this name.  Please try again later.\r\n"));
  EXPECT_FALSE(testing::Contains(ThisCall(), "Password")) << ThisCall();
  EXPECT_FALSE(testing::Contains(ThisCall(), "Last visit")) << ThisCall();
  EXPECT_EQ(Count(Log(), "logon failed for ADA LOVELACE"), 3u) << Log();
  EXPECT_EQ(Count(Log(), "logon refused for ADA LOVELACE: locked out"), 1u) << Log();
  EXPECT_EQ(UserFile(), users);

  // A quarter of an hour later the lock is gone.
  t_.machine().waiter().Pause(std::chrono::minutes(15));
  this_call_from_ = caller_.received().size();
  caller_.Dial();
  LogsOn("ADA LOVELACE", "ENGINE");
  ThroughTheWelcomeScreens(true);
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_EQ(Count(Log(), "* LOG *  :  ADA LOVELACE"), 2u) << Log();
}

// Failures spread wider than the window never add up to a lock.
TEST_F(WholeCall, FailuresAnHourApartDoNotLockTheName) {
  OnFile("ADA LOVELACE", "ENGINE", 1);
  for (int call = 0; call < 4; ++call) {
    caller_.Dial().WhenShows(std::string(kNamePrompt), "ADA LOVELACE\r");
    for (int i = 0; i < 4; ++i)
      caller_.WhenShows("Password    ? ", "GUESS\r");
    caller_.WaitFor("Access Denied!");
    ASSERT_TRUE(Call()) << caller_.received();
    t_.machine().waiter().Pause(std::chrono::minutes(31));
  }
  this_call_from_ = caller_.received().size();
  caller_.Dial();
  LogsOn("ADA LOVELACE", "ENGINE");
  ThroughTheWelcomeScreens(true);
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_EQ(Count(Log(), "locked out"), 0u) << Log();
}

TEST_F(WholeCall, ALevelZeroUserIsRefusedAfterTheRightPassword) {
  OnFile("ADA LOVELACE", "ENGINE", 0);
  caller_.Dial();
  LogsOn("ADA LOVELACE", "ENGINE");
  caller_.WaitFor("ADA LOVELACE, Access Denied!");
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_TRUE(caller_.hung_up());
  EXPECT_EQ(ThisCall().find(std::string(kMenuPrompt)), std::string::npos);
  EXPECT_EQ(Record(1).access_level, 0);
}

TEST_F(WholeCall, TheFifthNameTypedEndsTheCall) {
  caller_.Dial();
  for (const char* name : {"AL", "BOB", "CY", "DEE"})
    caller_.WhenShows(std::string(kNamePrompt), std::string(name) + "\r");
  caller_.WhenShows(std::string(kNamePrompt), "EDWARD TEACH\r").WaitFor("Access Denied!");
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_TRUE(caller_.hung_up());
  EXPECT_EQ(UserFile(), "");
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(directory().Read("VIRL.DAT"), "0");
}

TEST_F(WholeCall, AClosedBoardHangsUpOnTheThirdUnknownNameOfARemoteCaller) {
  board().config.open_board = false;
  caller_.Dial();
  for (const char* name : {"ANNE BONNY", "MARY READ", "JACK RACKHAM"})
    caller_.WhenShows(std::string(kNamePrompt), std::string(name) + "\r");
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_TRUE(caller_.hung_up());
  EXPECT_EQ(caller_.received().find("Your Name Is"), std::string::npos);
  EXPECT_EQ(Count(caller_.received(), std::string(kNamePrompt)), 3u);
  EXPECT_EQ(UserFile(), "");
}

TEST_F(WholeCall, AClosedBoardStillLetsTheSysopRegisterAtTheConsole) {
  board().config.open_board = false;
  // F5 on the waiting screen starts the local call; the sysop then types at the console, a
  // key every two seconds (the console drops keys typed ahead of a line of output).
  t_.schedule().At(t_.clock().Now() + seconds(2),
                   [this] { t_.machine().keyboard().PushExtended(scan::F(5)); });
  std::string keys = "\r";  // ENTERING LOCAL
  keys += "ANNE BONNY\rN";  // not her after all
  keys += "MARY READ\rN";
  keys += "JACK RACKHAM\rN";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    t_.schedule().At(
        t_.clock().Now() + seconds(20) + seconds(2) * static_cast<int>(i),
        [this, c = keys[i]] { t_.machine().keyboard().PushAscii(static_cast<std::uint8_t>(c)); });
  }
  Connect();
  EXPECT_TRUE(board().line.local_mode);
  ServeCall(board());
  const std::string transcript = t_.Transcript();
  EXPECT_EQ(Count(transcript, "Your Name Is "), 3u) << transcript;
  EXPECT_EQ(transcript.find("Visitor Number"), std::string::npos);
  EXPECT_FALSE(board().line.local_mode) << "the third pass ends the local call";
  EXPECT_EQ(directory().Read("VIRL.DAT"), "0");
}

TEST_F(WholeCall, CarrierLostAtTheNamePromptLeavesNoTrace) {
  directory().Write("VIRL.DAT", "41");
  ReadCallerCount(board());
  caller_.Dial().WaitFor(std::string(kNamePrompt)).Wait(seconds(3)).DropCarrier();
  ASSERT_TRUE(Call());
  EXPECT_FALSE(board().caller.logged_on);
  EXPECT_EQ(UserFile(), "");
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(directory().Read("VIRL.DAT"), "41");
  EXPECT_EQ(board().caller_count, 41);
}

TEST_F(WholeCall, TimeRunningOutAtTheMainMenuEndsTheCall) {
  OnFile("ADA LOVELACE", "ENGINE", 1);
  // Level 1 now gets two minutes a day; the first call may have used one of them.
  board().config.time_factor = 2;
  caller_.Dial();
  LogsOn("ADA LOVELACE", "ENGINE");
  ThroughTheWelcomeScreens(true);
  caller_.WhenShows(std::string(kMenuPrompt), "")
      .Wait(seconds(130))
      .Type("X")  // no command: the menu comes round again and finds the time used up
      .WaitFor("Your time has expired.  Thanks for calling!");
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_TRUE(caller_.hung_up());
  EXPECT_EQ(Count(Log(), "* LOG *  :  ADA LOVELACE"), 2u);
}

}  // namespace
}  // namespace virl
