// Registration of a new caller on the virtual modem: the whole dialogue from the logon to the
// user editor, the password rules, the terminal questions and when the record is first
// written, and the digit-by-digit telephone input.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/call_fixture.h"
#include "support/text_search.h"
#include "support/user_file_bytes.h"
#include "users/choose_password.h"
#include "users/logon.h"
#include "users/read_phone_number.h"
#include "users/register_user.h"
#include "users/save_caller.h"
#include "users/user_record.h"

namespace virl {
namespace {

using testing::Contains;
using testing::Count;

// The same user file the logon tests write; here it starts empty and the registration creates
// record 1.
constexpr std::string_view kUserFile = "USERS/USERIDS.BBS";
constexpr std::string_view kScreenMenu = "(1) MONO GRAPHICS (ASCII ONLY)";

class RegistrationTest : public testing::CallFixture {
 protected:
  // The records on file, by number from 1.
  std::vector<UserRecord> UsersOnFile() {
    // Turns the file's bytes back into records, record 1 first.
    return testing::UserRecordsIn(directory().Read(kUserFile));
  }

  const std::string& Received() const { return caller_.received(); }
};

TEST_F(RegistrationTest, ANewCallerRegistersFromTheLogonToTheUserEditor) {
  // Auto-validation to level 3 raises the caller's level for this call only; the record on file
  // keeps level 1 until SaveCaller runs.
  board().config.auto_validate = true;
  board().config.auto_validate_level = 3;
  caller_.Dial()
      .WhenShows("What Is Your First & Last Name? ", "grace hopper\r")
      .WhenShows("Your Name Is GRACE HOPPER (Y/N)? ", "y")
      .WhenShows("Select Password : ", "cobol\r")
      .WhenShows("Once more please: ", "cobol\r")
      .WhenShows("Do you want hotkeys (Y/N)? ", "n\r")
      // Without hotkeys every answer is a typed line.
      .WhenShows("IBM Compatible Computer (Y/N)? ", "y\r")
      .WhenShows("Select Option: ", "3\r")
      .WhenShows("Do you want a prompt bell (Y/N)? ", "y\r")
      .WhenShows("Phone Number (XXX-XXX-XXXX): ", "5551234567")
      .WhenShows(" Correct (Y/N)? ", "y\r")
      // Too short: asked again even though confirmed.
      .WhenShows("Street Address? ", "12 main\r")
      .WhenShows(" Correct (Y/N)? ", "y\r")
      .WhenShows("Street Address? ", "12 main road\r")
      .WhenShows(" Correct (Y/N)? ", "n\r")
      .WhenShows("Street Address? ", "12 Main Street\r")
      .WhenShows(" Correct (Y/N)? ", "y\r")
      .WhenShows("City, State (XX), Zip? ", "FAIRFAX VA\r")
      .WhenShows(" Correct (Y/N)? ", "y\r")
      .WhenShows("City, State (XX), Zip? ", "Arlington, VA 22201\r")
      .WhenShows(" Correct (Y/N)? ", "y\r")
      .WhenShows(" Select Option or Press (ENTER) To Exit: ", "\r")
      .WaitFor("Sorry, no new mail");
  Connect();
  Logon(board());
  ASSERT_TRUE(ScriptDone());

  const CallerState& caller = board().caller;
  EXPECT_TRUE(caller.logged_on);
  EXPECT_EQ(caller.record_number, 1);
  EXPECT_EQ(caller.access_level, 3) << "auto-validated for the rest of the call";
  EXPECT_EQ(caller.logon_stamp, "12-12-26 16:0");
  // The first caller on an empty board gets visitor number 1, printed without a separator.
  EXPECT_EQ(board().caller_count, 1);
  EXPECT_TRUE(Contains(Received(), "Visitor Number: 1\r\n"));
  EXPECT_TRUE(Contains(Received(), "Select Password : *****\r\n"));
  EXPECT_TRUE(Contains(Received(), "Once more please: *****\r\n"));
  EXPECT_EQ(Count(Received(), "Street Address? "), 3u);
  EXPECT_EQ(Count(Received(), "City, State (XX), Zip? "), 2u);

  const std::vector<UserRecord> users = UsersOnFile();
  ASSERT_EQ(users.size(), 1u);
  const UserRecord& record = users[0];
  EXPECT_EQ(record.name, "GRACE HOPPER");
  EXPECT_EQ(record.record_number, 1);
  EXPECT_EQ(record.active, 1);
  EXPECT_EQ(record.password, "COBOL");
  EXPECT_EQ(record.hotkeys, 0);
  EXPECT_EQ(record.screen_type, 3);
  // Screen type 3 gives the ANSI clear-screen sequence; the mono type keeps "\f", as the terminal
  // cases below show.
  EXPECT_EQ(record.clear_screen_code, "\x1b[2J");
  EXPECT_EQ(record.linefeed_char, 10);
  EXPECT_EQ(record.backspace_char, 8);
  EXPECT_EQ(record.prompt_bell, 1);
  EXPECT_EQ(record.phone, "555-123-4567");
  EXPECT_EQ(record.street, "12 MAIN STREET");
  EXPECT_EQ(record.city_state_zip, "ARLINGTON, VA 22201");
  EXPECT_EQ(record.access_level, 1) << "the raised level waits for the next save";

  SaveCaller(board());  // as at the end of the call
  EXPECT_EQ(UsersOnFile().at(0).access_level, 3);
}

TEST_F(RegistrationTest, APasswordMustBeTypedTwiceAlikeAndHaveTwoCharacters) {
  caller_.Dial();
  struct Attempt {
    const char* password;
    const char* confirmation;
  };
  // Mismatch, empty, one character, then "ab" against "AB", which is accepted and stored as "AB",
  // so the two entries are compared without regard to case.
  for (const Attempt attempt : {Attempt{"abc\r", "abd\r"}, Attempt{"\r", "\r"},
                                Attempt{"x\r", "x\r"}, Attempt{"ab\r", "AB\r"}}) {
    caller_.WhenShows("Select Password : ", attempt.password)
        .WhenShows("Once more please: ", attempt.confirmation);
  }
  Connect();
  ChoosePassword(board());
  ASSERT_TRUE(ScriptDone());

  EXPECT_EQ(board().caller.password, "AB");
  EXPECT_EQ(board().caller.logon_stamp, "12-12-26 16:0");
  // Each refusal names its reason, in this order.
  std::size_t at = 0;
  // An empty or one-letter entry is refused only after the second prompt, each entry is echoed as
  // one asterisk per character, and the mismatch message appears only once, for the first attempt.
  for (const std::string_view reply :
       {"Once more please: ***\r\nThey did'nt match!\r\n", "Select Password : ",
        "Once more please: \r\nPassword must be longer than 1 character!\r\n", "Select Password : ",
        "Once more please: *\r\nPassword must be longer than 1 character!\r\n",
        "Select Password : ", "Once more please: **\r\n"}) {
    const std::size_t found = Received().find(reply, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << reply << "\n"
                                        << Received();
    at = found + reply.size();
  }
  EXPECT_EQ(Count(Received(), "They did'nt match!"), 1u);
  EXPECT_FALSE(caller_.hung_up());
}

// Five mismatched pairs: the call ends with "Access Denied!" instead of a sixth "Select Password"
// prompt.
TEST_F(RegistrationTest, TheSixthPasswordAttemptEndsTheCall) {
  caller_.Dial();
  for (int attempt = 0; attempt < 5; ++attempt) {
    caller_.WhenShows("Select Password : ", "secret\r")
        .WhenShows("Once more please: ", "secrets\r");
  }
  caller_.WaitFor("Access Denied!");
  Connect();
  ChoosePassword(board());
  ASSERT_TRUE(ScriptDone());

  EXPECT_TRUE(caller_.hung_up());
  EXPECT_EQ(Count(Received(), "Select Password : "), 5u);
}

// Who is shown the screen-type menu, what he ends up with, and whether a record already
// exists when he leaves at the prompt-bell question.
struct TerminalCase {
  const char* name;
  bool ansi_screens;
  const char* ibm_answer;
  std::string_view screen_keys;  // one key per "Select Option: "; empty: no menu may appear
  std::uint8_t screen_type;
  std::string_view clear_code;
  // Whether the user file holds a record at the moment the caller drops at the prompt-bell
  // question.
  bool record_written;
};

// Lets gtest show a case by its name in failure output instead of dumping its raw bytes.
void PrintTo(const TerminalCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalQuestionsTest : public RegistrationTest,
                              public ::testing::WithParamInterface<TerminalCase> {};

TEST_P(TerminalQuestionsTest, TheTerminalAnswersSetTheScreenAndTheRecordIsWrittenWithTheMenu) {
  const TerminalCase& c = GetParam();
  board().config.ansi_screens = c.ansi_screens;
  board().config.auto_validate = true;
  board().config.auto_validate_level = 3;
  board().caller.name = "GRACE HOPPER";
  caller_.Dial()
      .WhenShows("Select Password : ", "cobol\r")
      .WhenShows("Once more please: ", "cobol\r")
      .WhenShows("Do you want hotkeys (Y/N)? ", "y\r")
      .WhenShows("IBM Compatible Computer (Y/N)? ", c.ibm_answer);
  for (const char key : c.screen_keys)
    caller_.WhenShows("Select Option: ", std::string(1, key));
  // Dropping carrier at the prompt-bell question shows what was stored before the remaining
  // questions.
  caller_.WaitFor("Do you want a prompt bell (Y/N)? ").DropCarrier();
  Connect();
  Register(board());
  ASSERT_TRUE(ScriptDone());

  const CallerState& caller = board().caller;
  EXPECT_EQ(caller.screen_type, c.screen_type);
  EXPECT_EQ(caller.clear_screen_code, c.clear_code);
  EXPECT_FALSE(caller.logged_on) << "no end-of-call save for a caller who left";
  // The level stays 1 because the auto-validated level is applied later in the dialogue than this
  // point.
  EXPECT_EQ(caller.access_level, 1);
  // The menu appears once per key answered, and never for cases with no keys.
  EXPECT_EQ(Count(Received(), kScreenMenu), c.screen_keys.size());

  const std::vector<UserRecord> users = UsersOnFile();
  ASSERT_EQ(users.size(), c.record_written ? 1u : 0u);
  if (!c.record_written) return;
  const UserRecord& record = users[0];
  EXPECT_EQ(record.name, "GRACE HOPPER");
  EXPECT_EQ(record.password, "COBOL");
  EXPECT_EQ(record.hotkeys, 1);
  EXPECT_EQ(record.screen_type, c.screen_type);
  EXPECT_EQ(record.access_level, 1);
  EXPECT_EQ(record.phone, "");
  EXPECT_EQ(record.street, "");
}

// NotIbm answers N and gets mono with no record yet; NoAnsiScreens gets no menu but a record;
// ColourGraphics picks 2; OnlyOneToThree types "0" and "x", each redrawing the menu, before "3".
INSTANTIATE_TEST_SUITE_P(
    Answers, TerminalQuestionsTest,
    ::testing::Values(TerminalCase{"NotIbm", true, "N", "", 1, "\f", false},
                      TerminalCase{"NoAnsiScreens", false, "Y", "", 1, "\f", true},
                      TerminalCase{"ColourGraphics", true, "Y", "2", 2, "\x1b[2J", true},
                      TerminalCase{"OnlyOneToThree", true, "Y", "0x3", 3, "\x1b[2J", true}),
    [](const ::testing::TestParamInfo<TerminalCase>& info) { return info.param.name; });

TEST_F(RegistrationTest, ThePhoneNumberTakesDigitsOnlyAndErasesTheDashWithTheDigit) {
  CountedString<14> phone;
  // Backspace on nothing, "12", letter a, "3", backspace, "3", letter x, "456", a typed dash,
  // "7890": the letters and the typed dash are ignored, the dashes are inserted after the third
  // and sixth digits, and the tenth digit ends the entry.
  caller_.Dial()
      .WhenShows("Phone Number (XXX-XXX-XXXX): ", "\b12a3\b3x456-7890")
      .WhenShows(" Correct (Y/N)? ", "N")
      .WhenShows("Phone Number (XXX-XXX-XXXX): ", "2125550199")
      .WhenShows(" Correct (Y/N)? ", "Y");
  Connect();
  const std::size_t start = Received().size();
  ReadPhoneNumber(board(), phone);
  ASSERT_TRUE(ScriptDone());

  EXPECT_EQ(phone, "212-555-0199");
  // Only the bytes received since this call began are compared.
  const std::string_view first_try = std::string_view(Received()).substr(start);
  EXPECT_TRUE(
      first_try.starts_with("Phone Number (XXX-XXX-XXXX): "
                            "\b \b"           // nothing to erase: one erase all the same
                            "123-\b \b\b \b"  // the third digit goes with its dash
                            "3-456-7890 \r\n Correct (Y/N)? \r\n \r\n"
                            "Phone Number (XXX-XXX-XXXX): 212-555-0199"))
      << ::testing::PrintToString(std::string(first_try));
}

TEST_F(RegistrationTest, ACallerGoneDuringThePhoneNumberLeavesItAsItWas) {
  CountedString<14> phone = "555-000-1111";
  // The carrier drops after five digits, and the number passed in is expected back unchanged.
  caller_.Dial().WhenShows("Phone Number (XXX-XXX-XXXX): ", "12345").DropCarrier();
  Connect();
  ReadPhoneNumber(board(), phone);
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(phone, "555-000-1111");
}

}  // namespace
}  // namespace virl
