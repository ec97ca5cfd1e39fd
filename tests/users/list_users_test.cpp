// The user listing on a call: paging for callers and for the sysop, the total, and the log.
#include "users/list_users.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/call_fixture.h"
#include "support/text_search.h"
#include "support/user_file_bytes.h"
#include "users/user_record.h"

namespace virl {
namespace {

using testing::Count;

constexpr std::string_view kUserFile = "USERS/USERIDS.BBS";
// The board's log file, where every listing leaves one line.
constexpr std::string_view kLogFile = "USERS/BOARDREC.BBS";
constexpr std::string_view kContinue = "Continue (Y/N)? ";
constexpr std::string_view kClosing = "Press Enter To Continue ";
// The text each listing writes to the log.
constexpr std::string_view kLogged = "CHECKED USER LISTING";

// The phone number carries the user number, so user 7 has 555-000-1007.
UserRecord ListedUser(int number, std::uint8_t active = 1) {
  UserRecord r;
  r.name = "USER " + std::to_string(number);
  r.record_number = static_cast<std::int16_t>(number);
  r.active = active;
  r.access_level = 5;
  r.phone = "555-000-" + std::to_string(1000 + number);
  r.street = "1 MAIN STREET";
  r.city_state_zip = "SPRINGFIELD, IL 62701";
  return r;
}

// Users numbered 1 to count, all active, stored in that order.
std::vector<UserRecord> ActiveUsers(int count) {
  std::vector<UserRecord> users;
  for (int n = 1; n <= count; ++n)
    users.push_back(ListedUser(n));
  return users;
}

class ListUsersTest : public testing::CallFixture {
 protected:
  void WriteUsers(const std::vector<UserRecord>& users) {
    directory().Write(kUserFile, testing::UserFileBytes(users));
  }
  std::string Log() { return directory().Read(kLogFile); }
};

TEST_F(ListUsersTest, CallerLineShowsNumberAndName) {
  // User 2 is inactive, so the listing and its total count only users 1 and 3.
  WriteUsers({ListedUser(1), ListedUser(2, 0), ListedUser(3)});
  caller_.Dial().WhenShows(std::string(kClosing), "\r");
  Connect();
  ListUsers(board());

  EXPECT_TRUE(ScriptDone());
  const std::string& received = caller_.received();
  EXPECT_NE(received.find("USER:    1         NAME: USER 1    \r\n"), std::string::npos);
  EXPECT_NE(received.find("USER:    3         NAME: USER 3    \r\n"), std::string::npos);
  EXPECT_EQ(received.find("USER 2"), std::string::npos) << "inactive records are skipped";
  // At the default level a caller sees no level, telephone or address.
  EXPECT_EQ(received.find("ACCESS: "), std::string::npos);
  EXPECT_EQ(received.find(" TEL: "), std::string::npos);
  // Blank lines stand around the total.
  EXPECT_NE(received.find(" \r\nThere are currently 2 active users.\r\n \r\n"), std::string::npos);
  EXPECT_EQ(Count(Log(), kLogged), 1u);
}

// A damaged or hostile record cannot drive the terminal: its control bytes, ESC first of all,
// are listed as marks, on the line and on the console alike.
TEST_F(ListUsersTest, ControlBytesInARecordAreListedAsMarks) {
  UserRecord evil = ListedUser(1);
  // ESC sequences, BEL, DEL, CR and LF spread over every field that is listed.
  evil.name = "\x1b[2JEVIL\x7f ONE";
  evil.phone = "555\x07";
  evil.street = "\x1b]0;x\x07";
  evil.city_state_zip = "\r\nTOWN";
  WriteUsers({evil});
  board().caller.access_level = 9;
  caller_.Dial().WhenShows(std::string(kClosing), "\r");
  Connect();
  ListUsers(board());

  EXPECT_TRUE(ScriptDone());
  const std::string& received = caller_.received();
  EXPECT_NE(received.find("NAME: ?[2JEVIL? ONE    \r\n"), std::string::npos) << received;
  EXPECT_NE(received.find(" TEL: 555? LOC: ?]0;x?  ??TOWN\r\n"), std::string::npos) << received;
  EXPECT_EQ(received.find('\x1b'), std::string::npos);
  EXPECT_EQ(received.find('\x07'), std::string::npos);
  EXPECT_EQ(received.find('\x7f'), std::string::npos);
  // The console transcript is cleaned the same way.
  EXPECT_FALSE(testing::Contains(t_.Transcript(), "\x1b[2J"));
}

// The number shown is the one stored in the record, here unlike its place in the file.
TEST_F(ListUsersTest, SysopSeesLevelTelephoneAndAddress) {
  // User 7 sits at place 1 of the file, so the 7 shown must come from the record.
  WriteUsers({ListedUser(7)});
  board().caller.access_level = 9;
  caller_.Dial().WhenShows(std::string(kClosing), "\r");
  Connect();
  ListUsers(board());

  EXPECT_TRUE(ScriptDone());
  EXPECT_NE(caller_.received().find("USER:    7     ACCESS: 5    NAME: USER 7    \r\n"
                                    " TEL: 555-000-1007 LOC: 1 MAIN STREET  SPRINGFIELD, IL 62701"
                                    "\r\n"),
            std::string::npos)
      << caller_.received();
}

TEST_F(ListUsersTest, ADamagedLevelIsShownAsOneDigit) {
  UserRecord damaged = ListedUser(7);
  // A level the listing must not print as more than one digit.
  damaged.access_level = 200;
  WriteUsers({damaged});
  board().caller.access_level = 9;
  caller_.Dial().WhenShows(std::string(kClosing), "\r");
  Connect();
  ListUsers(board());

  EXPECT_TRUE(ScriptDone());
  EXPECT_NE(caller_.received().find("USER:    7     ACCESS: 9    NAME: USER 7    \r\n"),
            std::string::npos)
      << caller_.received();
}

// 21 users: a caller is asked once, after the 20th; a sysop after the 10th and the 20th.
// Enter and Y both go on.
TEST_F(ListUsersTest, PagesOfTwentyForACallerAndTenForTheSysop) {
  struct Case {
    std::uint8_t level;
    int page;
  };
  // Level 1 pages every 20 lines and level 9 every 10; with 21 users that gives one prompt and two
  // prompts.
  const Case cases[] = {{1, 20}, {9, 10}};
  WriteUsers(ActiveUsers(21));
  std::vector<std::vector<std::string>> at_prompt(std::size(cases));
  caller_.Dial();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // For page 20 this loops once, at 20; for page 10 twice, at 10 and 20; the first answer is
    // Enter, any later one y.
    for (int shown = cases[i].page; shown <= 20; shown += cases[i].page) {
      // A snapshot of everything received when the prompt appears, to count the lines listed
      // before it.
      caller_.WaitFor(std::string(kContinue))
          .Then([&, i] { at_prompt[i].push_back(caller_.received()); })
          .Type(shown == cases[i].page ? "\r" : "y");
    }
    caller_.WhenShows(std::string(kClosing), "\r");
  }
  Connect();
  std::size_t listing_starts = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(static_cast<int>(cases[i].level));
    board().caller.access_level = cases[i].level;
    // Where this listing's output begins, so earlier listings are not counted.
    listing_starts = caller_.received().size();
    ListUsers(board());
    const int page = cases[i].page;
    ASSERT_EQ(at_prompt[i].size(), static_cast<std::size_t>(20 / page));
    for (std::size_t p = 0; p < at_prompt[i].size(); ++p) {
      // The prompt after page p follows this many users, for instance 20 at the sysop's second
      // prompt.
      const int last_shown = page * static_cast<int>(p + 1);
      const std::string listed = at_prompt[i][p].substr(listing_starts);
      EXPECT_EQ(Count(listed, "NAME: "), static_cast<std::size_t>(last_shown));
      // The space after the number keeps "USER 1" from matching "USER 10" or "USER 11".
      EXPECT_NE(listed.find("NAME: USER " + std::to_string(last_shown) + " "), std::string::npos);
    }
    const std::string listed = caller_.received().substr(listing_starts);
    EXPECT_EQ(Count(listed, "NAME: "), 21u);
    EXPECT_NE(listed.find("There are currently 21 active users."), std::string::npos);
  }
  EXPECT_TRUE(ScriptDone());
  // Each of the two listings logged once.
  EXPECT_EQ(Count(Log(), kLogged), 2u);
}

TEST_F(ListUsersTest, NoAtContinueEndsWithoutTheTotalButLogs) {
  WriteUsers(ActiveUsers(21));
  board().caller.access_level = 9;
  // N at the first prompt, after the sysop's tenth user.
  caller_.Dial().WhenShows(std::string(kContinue), "N");
  Connect();
  ListUsers(board());

  EXPECT_TRUE(ScriptDone());
  const std::string& received = caller_.received();
  EXPECT_EQ(Count(received, "NAME: "), 10u);
  EXPECT_EQ(received.find("There are currently"), std::string::npos);
  // Neither the total nor the closing prompt is sent, yet the log line is written.
  EXPECT_EQ(received.find(kClosing), std::string::npos);
  EXPECT_EQ(Count(Log(), kLogged), 1u);
}

TEST_F(ListUsersTest, YAtTheClosingPromptPausesFiftyMilliseconds) {
  struct Case {
    std::string key;
    bool pauses;
  };
  const Case cases[] = {{"Y", true}, {"\r", false}, {"N", false}};
  WriteUsers(ActiveUsers(1));
  // The time each closing prompt appears, just before its key is typed.
  std::vector<long long> typed_at(std::size(cases));
  caller_.Dial();
  for (std::size_t i = 0; i < std::size(cases); ++i)
    caller_.WaitFor(std::string(kClosing))
        .Then([&, i] { typed_at[i] = t_.ElapsedMs(); })
        .Type(cases[i].key);
  Connect();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].key);
    ListUsers(board());
    const long long after_key = t_.ElapsedMs() - typed_at[i];
    if (cases[i].pauses) {
      // Y keeps the listing at least 50 ms past the key before it returns; Enter and N return
      // sooner.
      EXPECT_GE(after_key, 50);
    } else {
      EXPECT_LT(after_key, 50);
    }
  }
  EXPECT_TRUE(ScriptDone());
}

TEST_F(ListUsersTest, MissingUserFileIsReportedNotCreatedAndNotLogged) {
  // No user file is written, so the listing meets a missing file.
  caller_.Dial().WaitFor("User File Not Found");
  Connect();
  ListUsers(board());

  EXPECT_TRUE(ScriptDone());
  // The listing must not create the file while reporting it missing.
  EXPECT_FALSE(std::filesystem::exists(directory().path() / kUserFile));
  EXPECT_EQ(Log(), "");
}

TEST_F(ListUsersTest, WithNoCallerOnTheLineOnlyTheLogLineIsWritten) {
  WriteUsers(ActiveUsers(3));
  // No call is dialled or connected, yet the log line is still written.
  ListUsers(board());
  EXPECT_EQ(Count(Log(), kLogged), 1u);
}

}  // namespace
}  // namespace virl
