// Purging and restoring users with a sysop on the virtual modem: the two passes, sysops
// spared, a purged user's messages marked deleted, and the restore.
#include "users/purge_users.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/call_fixture.h"
#include "support/text_search.h"
#include "terminal/clock.h"
#include "users/user_file.h"

namespace virl {
namespace {

using testing::Count;

constexpr std::string_view kByLevel = "Delete By Access Level (Y/N) ? ";
constexpr std::string_view kMinimum = "Minimum Access To Remain: ";
constexpr std::string_view kByDays = "Delete By Number Of Days Since Last On (Y/N)? ";
constexpr std::string_view kDays = "Number Of Days Since Last Call: ";

class PurgeUsersTest : public testing::CallFixture {
 protected:
  // The sysop's call is answered once his script is written.
  void Start() {
    Connect();
    board().caller.name = "SYSOP";
    board().caller.access_level = 9;
  }

  int Today() {
    ReadClock(board(), 0);
    ClockReading now = board().clock_reading;
    std::uint16_t number = 0;
    DayNumber(now.month, now.day, now.year, number, 0);
    return number;
  }

  // Users 1, 2, ... with these levels and last calls `days_ago`, all active.
  void WriteUsers(const std::vector<std::pair<int, int>>& level_and_days_ago) {
    const DosFile file = OpenUserFile(board());
    std::int16_t number = 0;
    for (const auto& [level, days_ago] : level_and_days_ago) {
      ++number;
      UserRecord user;
      user.name = "USER " + std::to_string(number);
      user.access_level = static_cast<std::uint8_t>(level);
      user.record_number = number;
      user.active = 1;
      user.last_call_day = static_cast<std::uint32_t>(Today() - days_ago);
      WriteUserRecord(file, number, user);
    }
  }

  UserRecord User(int number) {
    UserRecord record;
    EXPECT_TRUE(ReadUserRecord(OpenUserFile(board()), number, record));
    return record;
  }
  std::string Actives(int count) {
    std::string flags;
    for (int n = 1; n <= count; ++n) flags += User(n).active != 0 ? '1' : '0';
    return flags;
  }

  void AddMessage(std::int16_t number, std::int16_t from, std::int16_t to) {
    MessageIndex& index = board().messages.index;
    ++index.count;
    index.at(index.count).number = number;
    index.at(index.count).from_user = from;
    index.at(index.count).to_user = to;
  }

  const std::string& Received() const { return caller_.received(); }
};

// Levels 0, 1 and 2 go with a minimum of 3; 3 to 9 stay.
TEST_F(PurgeUsersTest, TheLevelPassInactivatesEveryoneBelowTheMinimum) {
  WriteUsers({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {8, 0}, {9, 0}});
  caller_.Dial()
      .WhenShows(std::string(kByLevel), "Y")
      .WhenShows(std::string(kMinimum), "3\r")
      .WhenShows(std::string(kByDays), "N")
      .WaitFor("Done!");
  Start();
  PurgeUsers(board());
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Actives(7), "0001111");
  EXPECT_NE(Received().find("USER 3 - Inactivated"), std::string::npos);
  EXPECT_EQ(Count(Received(), "Done!"), 2);
}

// A minimum of 0 (Enter) inactivates nobody; the days question follows even after N.
TEST_F(PurgeUsersTest, NoMinimumAndNoDaysPurgeNobody) {
  WriteUsers({{0, 400}, {1, 400}});
  caller_.Dial()
      .WhenShows(std::string(kByLevel), "Y")
      .WhenShows(std::string(kMinimum), "\r")
      .WhenShows(std::string(kByDays), "Y")
      .WhenShows(std::string(kDays), "\r")
      .WaitFor("Done!");
  Start();
  PurgeUsers(board());
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Actives(2), "11");
  EXPECT_EQ(Received().find("Inactivated"), std::string::npos);
}

// With 30 days: 30 days ago stays, 31 goes; a sysop whose last call is years back stays.
TEST_F(PurgeUsersTest, TheDaysPassTakesThoseAbsentLongerThanTheDays) {
  WriteUsers({{5, 30}, {5, 31}, {9, 3000}, {2, 0}});
  caller_.Dial()
      .WhenShows(std::string(kByLevel), "N")
      .WhenShows(std::string(kByDays), "Y")
      .WhenShows(std::string(kDays), "30\r")
      .WaitFor("Done!");
  Start();
  PurgeUsers(board());
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Actives(4), "1011");
  EXPECT_EQ(Received().find("Minimum Access"), std::string::npos);
}

// Sysops survive the level pass too, whatever the minimum.
TEST_F(PurgeUsersTest, SysopsAreNeverPurgedByLevel) {
  WriteUsers({{9, 5000}, {8, 0}});
  caller_.Dial()
      .WhenShows(std::string(kByLevel), "Y")
      .WhenShows(std::string(kMinimum), "8\r")
      .WaitFor("Done!");
  Start();
  PurgeByLevel(board());
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Actives(2), "11");
}

// Every message the purged user sent or received is marked deleted, each with its own line
// and a second's pause; the others are left alone.
TEST_F(PurgeUsersTest, APurgedUsersMessagesAreMarkedDeleted) {
  WriteUsers({{1, 0}, {5, 0}});
  AddMessage(10, 1, 2);  // sent by user 1
  AddMessage(11, 2, 0);  // user 2 to all
  AddMessage(12, 2, 1);  // received by user 1
  AddMessage(13, 2, 2);
  caller_.Dial()
      .WhenShows(std::string(kByLevel), "Y")
      .WhenShows(std::string(kMinimum), "2\r")
      .WaitFor("Done!");
  Start();
  const auto started = t_.ElapsedMs();
  PurgeByLevel(board());
  ASSERT_TRUE(ScriptDone()) << Received();
  const MessageIndex& index = board().messages.index;
  EXPECT_EQ(index.at(1).deleted, 1);
  EXPECT_EQ(index.at(2).deleted, 0);
  EXPECT_EQ(index.at(3).deleted, 1);
  EXPECT_EQ(index.at(4).deleted, 0);
  EXPECT_TRUE(index.changed);
  const std::size_t line1 = Received().find("Msg #10 Deleted");
  const std::size_t line2 = Received().find("Msg #12 Deleted");
  EXPECT_NE(line1, std::string::npos);
  EXPECT_LT(line1, line2);
  EXPECT_NE(line2, std::string::npos);
  EXPECT_GE(t_.ElapsedMs() - started, 2000 + 2000);  // two deletions and the closing pause
}

// The restore brings back inactive users above level 0 and undeletes nothing.
TEST_F(PurgeUsersTest, RestoreSkipsLevelZeroAndLeavesMessagesDeleted) {
  WriteUsers({{0, 0}, {3, 0}, {4, 0}});
  {
    const DosFile file = OpenUserFile(board());
    for (int n : {1, 2}) {
      UserRecord record = User(n);
      record.active = 0;
      WriteUserRecord(file, n, record);
    }
  }
  AddMessage(20, 2, 3);
  board().messages.index.at(1).deleted = 1;
  caller_.Dial().WaitFor("Done!");
  Start();
  RestoreUsers(board());
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Actives(3), "011");
  EXPECT_NE(Received().find("Inactive Users Will Be Restored"), std::string::npos);
  EXPECT_NE(Received().find("USER 2 - Activated"), std::string::npos);
  EXPECT_EQ(Received().find("USER 1 - Activated"), std::string::npos);
  EXPECT_EQ(board().messages.index.at(1).deleted, 1);
}

// An empty user file: only the messages and "Done!".
TEST_F(PurgeUsersTest, AnEmptyUserFileOnlyTalks) {
  caller_.Dial()
      .WhenShows(std::string(kByLevel), "Y")
      .WhenShows(std::string(kMinimum), "5\r")
      .WaitFor("Done!");
  Start();
  PurgeByLevel(board());
  ASSERT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Received().find("Inactivated"), std::string::npos);
}

}  // namespace
}  // namespace virl
