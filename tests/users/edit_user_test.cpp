// The user editor on a call: the caller changing his own data, and the sysop changing any
// user's record. What reaches USERIDS.BBS is read back from the file itself.
#include "users/edit_user.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/call_fixture.h"
#include "support/text_search.h"
#include "support/user_file_bytes.h"
#include "users/find_user.h"
#include "users/load_caller.h"
#include "users/user_record.h"

namespace virl {
namespace {

using testing::Count;

using namespace std::string_literals;

// Path of the user file inside the fixture's directory; every write and read-back in these tests
// goes through it.
constexpr std::string_view kUserFile = "USERS/USERIDS.BBS";
constexpr std::string_view kMenuPrompt = " Select Option or Press (ENTER) To Exit: ";
// The clear code stored in each test record and given to the sysop, so the tests can count how
// often the screen is cleared.
constexpr std::string_view kClear = "\x1b[2J";

// Every field the tests inspect gets a non-default value (level 5, 33 uploads, 44 downloads, a
// password, a clear code), so a change, or the lack of one, shows in the file.
UserRecord StoredUser(std::string_view name, std::int16_t number) {
  UserRecord r;
  r.name = name;
  r.record_number = number;
  r.active = 1;
  r.access_level = 5;
  r.password = "OLDSECRET";
  r.phone = "555-123-4567";
  r.street = "12 ELM STREET";
  r.city_state_zip = "SPRINGFIELD, IL 62701";
  r.clear_screen_code = kClear;
  r.backspace_char = 8;
  r.linefeed_char = 10;
  r.hotkeys = 1;
  r.novice = kNoviceUser;
  r.screen_type = 1;
  r.uploads = 33;
  r.downloads = 44;
  return r;
}

class EditUserTest : public testing::CallFixture {
 protected:
  // Replaces the whole file; the order of the vector gives each record its place, so the first
  // entry is place 1.
  void WriteUsers(const std::vector<UserRecord>& users) {
    directory().Write(kUserFile, testing::UserFileBytes(users));
  }
  // Decodes the record at a 1-based place straight from the file's bytes, so it shows what was
  // written, not what the board holds in memory.
  UserRecord FileRecord(std::size_t number) {
    return testing::UserRecordAt(directory().Read(kUserFile), number);
  }
  // The caller on the line is the user `name`, loaded as the logon loads him.
  void LogOn(std::string_view name) {
    // ASSERT_GT in a void helper returns only from the helper, so a name missing from the file
    // still lets the test run on and fail later.
    const std::int16_t number = FindUserByName(board(), name);
    ASSERT_GT(number, 0);
    LoadCaller(board());
    // Set after LoadCaller, so whatever LoadCaller fills in cannot replace the name and number of
    // this record.
    board().caller.name = name;
    board().caller.record_number = number;
  }
  // The sysop at the keyboard of his own board, clearing his screen with ESC[2J.
  void SysopOnLine() {
    // Level 9 is the level these tests give the sysop.
    board().caller.access_level = 9;
    // Without this the sysop's output would use no known clear code, and the clear-screen checks
    // below would have nothing to match.
    board().caller.clear_screen_code = kClear;
  }
  // Looks at the emulated screen as it now stands, whereas received() holds every byte sent during
  // the call.
  bool Shows(std::string_view text) { return caller_.screen().Shows(text); }
};

TEST_F(EditUserTest, AnOrdinaryCallerSeesTenFieldsAndTwelveOnlyWritesTheRecordBack) {
  UserRecord ada = StoredUser("ADA LOVELACE", 1);
  // Level 1 makes her an ordinary caller, to whom fields 11 to 15 are not offered.
  ada.access_level = 1;
  // A first record is written so the edited one sits at place 2 and the test can see that place 1
  // survives.
  WriteUsers({StoredUser("GRACE HOPPER", 1), ada});
  caller_.Dial()
      .WaitFor(std::string(kMenuPrompt))
      .Then([&] {
        // While the menu waits, the file is changed behind the editor's back; after option 12 the
        // old street is back, so 12 writes the whole buffered record over the file.
        UserRecord changed = ada;
        changed.street = "SOMEWHERE ELSE";
        WriteUsers({StoredUser("GRACE HOPPER", 1), changed});
      })
      .Type("12\r")
      .WaitFor(std::string(kMenuPrompt))
      .Then([&] { EXPECT_EQ(FileRecord(2).street, "12 ELM STREET") << "the buffer went back"; })
      .Type("\r");
  Connect();
  LogOn("ADA LOVELACE");
  // Editing her own data, not coming from registration.
  EditUser(board(), "ADA LOVELACE", EditMode::kOwn, false);

  EXPECT_TRUE(ScriptDone());
  const std::string& received = caller_.received();
  EXPECT_TRUE(Shows("10.  Hotkeys On/Off  : Hotkeys On")) << caller_.screen().Text();
  // Field 11 is never listed, and option 12 asks no level question, yet it still wrote the record.
  EXPECT_EQ(received.find("11.  "), std::string::npos);
  EXPECT_EQ(received.find("New Level Desired: "), std::string::npos);
  EXPECT_EQ(FileRecord(2).access_level, 1);
  EXPECT_EQ(FileRecord(1).name, "GRACE HOPPER");
}

TEST_F(EditUserTest, OwnStreetKeepsLowerCaseAndSixCharactersAreEnough) {
  WriteUsers({StoredUser("ADA LOVELACE", 1)});
  // "1 Elm" has five characters and is refused; "Elm Rd" has six and reaches the confirmation,
  // where N asks a third time.
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "3\r")
      .WhenShows("Street Address? ", "1 Elm\r")  // five characters: asked again
      .WhenShows("Street Address? ", "Elm Rd\r")
      .WhenShows(" Correct (Y/N)? ", "N")
      .WhenShows("Street Address? ", "Oak St\r")
      .WhenShows(" Correct (Y/N)? ", "Y")
      .WhenShows(std::string(kMenuPrompt), "\r");
  Connect();
  LogOn("ADA LOVELACE");
  EditUser(board(), "ADA LOVELACE", EditMode::kOwn, false);

  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(Count(caller_.received(), "Street Address? "), 3u);
  // The typed case is kept: "Oak St" is not upper-cased.
  EXPECT_EQ(board().caller.street, "Oak St");
  EXPECT_EQ(FileRecord(1).street, "Oak St");
  EXPECT_TRUE(Shows(" 3.  Street          : Oak St")) << caller_.screen().Text();
}

TEST_F(EditUserTest, OwnSwitchesAreSavedAtOnce) {
  WriteUsers({StoredUser("ADA LOVELACE", 1)});
  caller_.Dial();
  // Options 5, 6, 9 and 10 are bare toggles with no question, each answered by the next menu.
  for (const char* choice : {"5\r", "6\r", "9\r", "10\r"})
    caller_.WhenShows(std::string(kMenuPrompt), choice);
  caller_.WaitFor(std::string(kMenuPrompt))
      .Then([&] {
        // Read while the menu is still up, before the editor exits, so the toggles must already be
        // in the file.
        const UserRecord stored = FileRecord(1);
        EXPECT_EQ(stored.linefeed_char, 0);
        EXPECT_EQ(stored.prompt_bell, 1);
        EXPECT_EQ(stored.novice, kExpertUser);
        EXPECT_EQ(stored.hotkeys, 0);
      })
      .Type("\r");
  Connect();
  LogOn("ADA LOVELACE");
  EditUser(board(), "ADA LOVELACE", EditMode::kOwn, false);

  EXPECT_TRUE(ScriptDone());
  const CallerState& caller = board().caller;
  EXPECT_EQ(caller.linefeed_char, 0);
  EXPECT_TRUE(caller.prompt_bell);
  EXPECT_TRUE(caller.expert);
  EXPECT_FALSE(caller.hotkeys);
  // The last list went out with a NUL instead of the line feed after each CR.
  const std::string& received = caller_.received();
  // Only the last listing is checked, because earlier listings were sent before line feeds were
  // turned off.
  const std::string last_list = received.substr(received.rfind(" 1.  Password"));
  // The s suffix makes std::string literals that keep the embedded NUL bytes; a plain literal
  // would end at the first \0.
  EXPECT_NE(last_list.find(" 5.  Line Feeds Sent : NO\r\0 6.  Prompt Bell On  : YES\r\0"s),
            std::string::npos);
  EXPECT_NE(last_list.find(" 9.  Expert Status   : TRUE\r\0"
                           "10.  Hotkeys On/Off  : Hotkeys Off\r\0"s),
            std::string::npos);
}

// One star is shown per character: nine for OLDSECRET, seven for the new password.
TEST_F(EditUserTest, NewPasswordIsUpperCasedAndNeverShownInClear) {
  WriteUsers({StoredUser("ADA LOVELACE", 1)});
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "1\r")
      .WhenShows("New Password: ", "newpass\r")
      .WhenShows(std::string(kMenuPrompt), "\r");
  Connect();
  LogOn("ADA LOVELACE");
  EditUser(board(), "ADA LOVELACE", EditMode::kOwn, false);

  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(board().caller.password, "NEWPASS");
  EXPECT_EQ(FileRecord(1).password, "NEWPASS");
  const std::string& received = caller_.received();
  EXPECT_NE(received.find(" 1.  Password        : *********\r\n"), std::string::npos);
  EXPECT_NE(received.find("New Password: *******\r\n"), std::string::npos);
  EXPECT_NE(received.find(" 1.  Password        : *******\r\n"), std::string::npos);
  // The fixture's transcript must not hold the secret in any form either, whether old, new or as
  // typed.
  const std::string transcript = t_.Transcript();
  for (const char* secret : {"OLDSECRET", "NEWPASS", "newpass"}) {
    EXPECT_EQ(received.find(secret), std::string::npos) << secret;
    EXPECT_EQ(transcript.find(secret), std::string::npos) << secret;
  }
}

// An empty or one-character password would let anybody in with Enter: the old one stays.
TEST_F(EditUserTest, APasswordShorterThanTwoCharactersKeepsTheOldOne) {
  WriteUsers({StoredUser("ADA LOVELACE", 1)});
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "1\r")
      .WhenShows("New Password: ", "\r")
      .WhenShows("Password must be longer than 1 character!", "")
      .WhenShows(std::string(kMenuPrompt), "1\r")
      .WhenShows("New Password: ", "x\r")
      .WhenShows("Password must be longer than 1 character!", "")
      .WhenShows(std::string(kMenuPrompt), "\r");
  Connect();
  LogOn("ADA LOVELACE");
  EditUser(board(), "ADA LOVELACE", EditMode::kOwn, false);

  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(board().caller.password, "OLDSECRET");
  EXPECT_EQ(FileRecord(1).password, "OLDSECRET");
}

// The last argument marks entry from registration.
TEST_F(EditUserTest, FromRegistrationShowsInfoAboveTheFieldsWithoutClearing) {
  WriteUsers({StoredUser("ADA LOVELACE", 1)});
  // The display file the editor shows above the fields when it is reached from registration.
  directory().Write("MENUS/INFO.ASC", "CHECK WHAT YOU TYPED\r\n");
  caller_.Dial().WhenShows(std::string(kMenuPrompt), "\r");
  Connect();
  LogOn("ADA LOVELACE");
  EditUser(board(), "ADA LOVELACE", EditMode::kOwn, true);

  EXPECT_TRUE(ScriptDone());
  const std::string& received = caller_.received();
  EXPECT_LT(received.find("CHECK WHAT YOU TYPED"), received.find(" 1.  Password"));
  // Together with the order check below, the editor sends no clear of its own after the display
  // file.
  EXPECT_EQ(Count(received, kClear), 1u) << "only the display file's own clear";
  EXPECT_LT(received.find(kClear), received.find("CHECK WHAT YOU TYPED"));
}

TEST_F(EditUserTest, SysopModeWithoutAUserOnFileReturnsAfterTheNotice) {
  WriteUsers({StoredUser("ADA LOVELACE", 1)});
  const std::string before = directory().Read(kUserFile);
  // An unknown name, an empty answer and "?" must each end the same way.
  const std::vector<std::string> answers = {"NOBODY\r", "\r", "?\r"};
  caller_.Dial();
  for (const std::string& keys : answers)
    caller_.WhenShows(" User's Name: ", keys);
  Connect();
  SysopOnLine();
  for (const std::string& keys : answers) {
    SCOPED_TRACE(keys);
    const long long start = t_.ElapsedMs();
    EditUser(board(), "", EditMode::kSysop, false);
    // After the notice the editor waits at least 1.5 seconds before returning.
    EXPECT_GE(t_.ElapsedMs() - start, 1500);
  }

  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(Count(caller_.received(), " User Not Found\r\n"), answers.size());
  EXPECT_EQ(caller_.received().find(kMenuPrompt), std::string::npos);
  // The file is compared byte for byte, so nothing at all was written back.
  EXPECT_EQ(directory().Read(kUserFile), before);
}

TEST_F(EditUserTest, SysopCanTakeExpertStatusAwayButNotGiveIt) {
  UserRecord ada = StoredUser("ADA LOVELACE", 1);
  ada.novice = kExpertUser;
  WriteUsers({ada});
  std::vector<bool> expert_shown;
  // Taken at each menu: before the first 9, after it, and after the second.
  const auto note = [&] { expert_shown.push_back(Shows(" 9.  Expert Status   : TRUE")); };
  caller_.Dial().WhenShows(" User's Name: ", "ada lovelace\r");
  for (int i = 0; i < 2; ++i)
    caller_.WaitFor(std::string(kMenuPrompt)).Then(note).Type("9\r");
  caller_.WaitFor(std::string(kMenuPrompt)).Then(note).Type("\r");
  Connect();
  SysopOnLine();
  EditUser(board(), "", EditMode::kSysop, false);

  EXPECT_TRUE(ScriptDone());
  // The second 9 does not turn expert status back on, so option 9 only takes it away.
  EXPECT_EQ(expert_shown, (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(Shows(" 9.  Expert Status   : False")) << caller_.screen().Text();
  EXPECT_EQ(FileRecord(1).novice, kNoviceUser);
  // The stored ESC is shown as its printable form ^[.
  EXPECT_TRUE(Shows(" 7.  Clear Screen    : ^[[2J"));
  EXPECT_TRUE(Shows("15.  Number Downloads: 44"));
}

TEST_F(EditUserTest, ADamagedLevelIsShownAsOneDigit) {
  UserRecord ada = StoredUser("ADA LOVELACE", 1);
  // A level outside the single-digit range a record normally holds.
  ada.access_level = 123;
  WriteUsers({ada});
  caller_.Dial()
      .WhenShows(" User's Name: ", "ADA LOVELACE\r")
      .WhenShows(std::string(kMenuPrompt), "\r");
  Connect();
  SysopOnLine();
  EditUser(board(), "", EditMode::kSysop, false);

  EXPECT_TRUE(ScriptDone());
  // The CRLF and field 13 right after the 9 prove that only one digit was printed.
  EXPECT_NE(caller_.received().find("12.  Access Level    : 9\r\n13."), std::string::npos)
      << caller_.received();
}

TEST_F(EditUserTest, AnythingButAAtTheActiveQuestionMakesTheUserInactive) {
  struct Case {
    std::string key;
    std::uint8_t active;
  };
  // Lower-case a counts as active; I, any other letter and Enter all make the user inactive.
  const Case cases[] = {{"a", 1}, {"I", 0}, {"Q", 0}, {"\r", 0}};
  caller_.Dial();
  for (const Case& c : cases) {
    caller_.WhenShows(" User's Name: ", "ADA LOVELACE\r")
        .WhenShows(std::string(kMenuPrompt), "13\r")
        .WhenShows("(A)ctive Or (I)nactive: ", c.key)
        .WhenShows(std::string(kMenuPrompt), "\r");
  }
  Connect();
  SysopOnLine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Rewritten for each case, so every case starts from an active user.
    WriteUsers({StoredUser("ADA LOVELACE", 1)});
    EditUser(board(), "", EditMode::kSysop, false);
    EXPECT_EQ(FileRecord(1).active, c.active);
    EXPECT_TRUE(Shows(c.active ? "13.  Active User     : TRUE" : "13.  Active User     : FALSE"));
    // Once inactive, the user is no longer found by name, which returns 0.
    EXPECT_EQ(FindUserByName(board(), "ADA LOVELACE"), c.active ? 1 : 0);
  }
  EXPECT_TRUE(ScriptDone());
}

TEST_F(EditUserTest, NewNameReachesTheFileWithTheNextWrite) {
  WriteUsers({StoredUser("GRACE HOPPER", 1), StoredUser("ADA LOVELACE", 2)});
  caller_.Dial()
      .WhenShows(" User's Name: ", "ADA LOVELACE\r")
      .WhenShows(std::string(kMenuPrompt), "11\r")
      .WhenShows("New Name? ", "ada king\r")
      .WaitFor(std::string(kMenuPrompt))
      .Then([&] {
        EXPECT_TRUE(Shows("11.  User Name       : ADA KING")) << caller_.screen().Text();
        // On the screen at once, but not yet in the file; the file gets it when the menu is left.
        EXPECT_EQ(FileRecord(2).name, "ADA LOVELACE");
      })
      .Type("\r");
  Connect();
  SysopOnLine();
  EditUser(board(), "", EditMode::kSysop, false);

  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(FileRecord(2).name, "ADA KING");
  EXPECT_EQ(FileRecord(1).name, "GRACE HOPPER");
}

// Enter and "*" give 0, which locks the user out; "?" leaves the value as it was.
TEST_F(EditUserTest, LevelAndCountAnswers) {
  struct Case {
    std::string keys;
    std::optional<int> value;  // none: unchanged
  };
  // Each case gives the same keys to the level, upload and download questions.
  const Case cases[] = {{"\r", 0}, {"*\r", 0}, {"7\r", 7}, {"?\r", std::nullopt}};
  caller_.Dial();
  for (const Case& c : cases) {
    caller_.WhenShows(" User's Name: ", "ADA LOVELACE\r")
        .WhenShows(std::string(kMenuPrompt), "12\r")
        .WhenShows("New Level Desired: ", c.keys)
        .WhenShows(std::string(kMenuPrompt), "14\r")
        .WhenShows("Number Of Uploads: ", c.keys)
        .WhenShows(std::string(kMenuPrompt), "15\r")
        .WhenShows("Number Of Downloads: ", c.keys)
        .WhenShows(std::string(kMenuPrompt), "\r");
  }
  Connect();
  SysopOnLine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A fresh record for each case, so "?" can be checked against level 5, 33 uploads and 44
    // downloads.
    const UserRecord before = StoredUser("ADA LOVELACE", 1);
    WriteUsers({before});
    EditUser(board(), "", EditMode::kSysop, false);
    const UserRecord after = FileRecord(1);
    // With no value given, the field must match its value before the edit.
    EXPECT_EQ(after.access_level, c.value.value_or(before.access_level));
    EXPECT_EQ(after.uploads, c.value.value_or(before.uploads));
    EXPECT_EQ(after.downloads, c.value.value_or(before.downloads));
  }
  EXPECT_TRUE(ScriptDone());
}

// In sysop mode the typed values go into the user's record, never into the sysop's own.
TEST_F(EditUserTest, SysopModeChangesTheRecordOnly) {
  WriteUsers({StoredUser("ADA LOVELACE", 1)});
  caller_.Dial()
      .WhenShows(" User's Name: ", "ADA LOVELACE\r")
      .WhenShows(std::string(kMenuPrompt), "1\r")
      .WhenShows("New Password: ", "babbage\r")
      .WhenShows(std::string(kMenuPrompt), "2\r")
      .WhenShows("Phone Number (XXX-XXX-XXXX): ", "8005551212")
      .WhenShows(" Correct (Y/N)? ", "Y")
      .WhenShows(std::string(kMenuPrompt), "4\r")
      .WhenShows("City, State (XX), Zip? ", "London, UK\r")  // ten characters: asked again
      .WhenShows("City, State (XX), Zip? ", "London, U.K.\r")
      .WhenShows(" Correct (Y/N)? ", "Y")
      .WhenShows(std::string(kMenuPrompt), "5\r")
      .WhenShows(std::string(kMenuPrompt), "\r");
  Connect();
  SysopOnLine();
  // A copy of the sysop's own state, to prove that none of it changed.
  const CallerState sysop = board().caller;
  EditUser(board(), "", EditMode::kSysop, false);

  EXPECT_TRUE(ScriptDone());
  const UserRecord stored = FileRecord(1);
  EXPECT_EQ(stored.password, "BABBAGE");
  EXPECT_EQ(stored.phone, "800-555-1212");
  EXPECT_EQ(stored.city_state_zip, "London, U.K.");
  EXPECT_EQ(stored.linefeed_char, 0);
  EXPECT_EQ(board().caller.password, sysop.password);
  EXPECT_EQ(board().caller.phone, sysop.phone);
  EXPECT_EQ(board().caller.linefeed_char, sysop.linefeed_char);
  // Even the upper-cased password is never echoed to the sysop.
  EXPECT_EQ(caller_.received().find("BABBAGE"), std::string::npos);
  EXPECT_TRUE(Shows(" 2.  Telephone       : 800-555-1212")) << caller_.screen().Text();
}

// A sysop editing his own data: fields 12 to 15 change the stored record, not his working
// values (which the end-of-call save writes back over them).
TEST_F(EditUserTest, OwnSysopFieldsChangeTheStoredRecordOnly) {
  UserRecord sysop = StoredUser("THE SYSOP", 1);
  // Level 9 lets option 14 be offered in his own edit.
  sysop.access_level = 9;
  WriteUsers({sysop});
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "14\r")
      .WhenShows("Number Of Uploads: ", "7\r")
      .WhenShows(std::string(kMenuPrompt), "\r");
  Connect();
  LogOn("THE SYSOP");
  EditUser(board(), "THE SYSOP", EditMode::kOwn, false);

  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(FileRecord(1).uploads, 7);
  // His working upload count stays at the stored 33 while the file holds 7.
  EXPECT_EQ(board().caller.uploads, 33);
  EXPECT_TRUE(Shows("14.  Number Uploads  : 7")) << caller_.screen().Text();
}

// An answer cut short by a lost line leaves the field as it was.
struct LostLineCase {
  // Names the case in test output and in the generated test name.
  const char* name;
  // Menu keys choosing the field; the prompt is the question then awaited.
  std::string choice;
  std::string prompt;
  // What is typed before the line drops: part of an answer, a whole answer left unconfirmed, or
  // nothing.
  std::string typed;
};

// Without this, gtest would print each case as raw bytes.
void PrintTo(const LostLineCase& c, std::ostream* out) {
  *out << c.name;
}

class LostLineTest : public EditUserTest, public ::testing::WithParamInterface<LostLineCase> {};

TEST_P(LostLineTest, ChangesNothing) {
  const LostLineCase& c = GetParam();
  const UserRecord before = StoredUser("ADA LOVELACE", 1);
  WriteUsers({before});
  caller_.Dial()
      .WhenShows(" User's Name: ", "ADA LOVELACE\r")
      .WhenShows(std::string(kMenuPrompt), c.choice)
      .WhenShows(c.prompt, c.typed)
      .DropCarrier();
  Connect();
  SysopOnLine();
  EditUser(board(), "", EditMode::kSysop, false);

  EXPECT_TRUE(ScriptDone());
  // Comparing the encoded bytes checks every field of the record at once.
  EXPECT_EQ(EncodeUserRecord(FileRecord(1)), EncodeUserRecord(before));
}

// Each case's name becomes its test name, such as Fields/LostLineTest.ChangesNothing/Street.
INSTANTIATE_TEST_SUITE_P(
    Fields, LostLineTest,
    ::testing::Values(LostLineCase{"Password", "1\r", "New Password: ", "ab"},
                      LostLineCase{"Street", "3\r", "Street Address? ", "Oak St\r"},
                      LostLineCase{"Level", "12\r", "New Level Desired: ", ""},
                      LostLineCase{"Active", "13\r", "(A)ctive Or (I)nactive: ", ""}),
    [](const ::testing::TestParamInfo<LostLineCase>& info) { return info.param.name; });

}  // namespace
}  // namespace virl
