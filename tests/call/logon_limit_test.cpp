// The time a remote caller has to log on, on the simulated clock: a key a minute at the name
// prompt no longer holds the line, registration counts, the welcome screens and the mail
// check after the password do not, the sysop's console calls are never limited, and the
// setting reads as documented.
#include "terminal/logon_limit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "call/call_cycle.h"
#include "platform/keyboard.h"
#include "support/call_fixture.h"
#include "support/text_search.h"
#include "users/user_file.h"
#include "users/user_record.h"

namespace virl {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;
using testing::Count;

constexpr std::string_view kNamePrompt = "What Is Your First & Last Name? ";
constexpr std::string_view kContinue = "Press Enter To Continue ";

class LogonLimitTest : public testing::CallFixture {
 protected:
  double Seconds() const { return static_cast<double>(t_.ElapsedMs()) / 1000.0; }

  // Answers, serves the call and recycles; true when the caller's script ran to its end.
  bool Call() {
    WaitForCall(board());
    answered_at_ = Seconds();
    ServeCall(board());
    return ScriptDone();
  }

  void PutOnFile(const std::string& name, const std::string& password) {
    UserRecord user;
    user.name = name;
    user.password = password;
    user.access_level = 2;
    user.record_number = 1;
    user.active = 1;
    user.screen_type = 1;
    WriteUserRecord(OpenUserFile(board()), 1, user);
  }

  double answered_at_ = 0;
};

TEST_F(LogonLimitTest, AKeyAMinuteAtTheNamePromptIsHungUpAtTheLimit) {
  caller_.Dial().WaitFor(std::string(kNamePrompt));
  for (int i = 0; i < 10; ++i)
    caller_.Wait(minutes(1)).Type("x");
  Call();
  EXPECT_TRUE(caller_.hung_up());
  const std::string seen = caller_.received();
  EXPECT_EQ(Count(seen, std::string(kLogonLimitNotice)), 1) << seen;
  // Five minutes from the answer, to within one wait for input.
  const double held = Seconds() - answered_at_;
  EXPECT_GE(held, 5 * 60.0);
  EXPECT_LE(held, 5 * 60.0 + 10.0);
  EXPECT_EQ(directory().Read("USERS/BOARDREC.BBS").find("* LOG *"), std::string::npos);
  EXPECT_NE(t_.Transcript().find(kLogonLimitNotice), std::string::npos) << "the sysop sees it";
}

TEST_F(LogonLimitTest, ANewCallersRegistrationCountsAsPartOfTheLogon) {
  // Each answer comes a minute and a half late: never six quiet minutes, but the
  // registration is not done within five.
  const auto slowly = [this](const std::string& text, const std::string& keys) {
    caller_.WaitFor(text).Wait(seconds(90)).Type(keys);
  };
  caller_.Dial();
  slowly(std::string(kNamePrompt), "ADA LOVELACE\r");
  slowly("Your Name Is ADA LOVELACE (Y/N)? ", "Y");
  slowly("Select Password : ", "ENGINE\r");
  slowly("Once more please: ", "ENGINE\r");
  slowly("Do you want hotkeys (Y/N)? ", "Y\r");
  slowly("IBM Compatible Computer (Y/N)? ", "Y");
  Call();
  EXPECT_TRUE(caller_.hung_up());
  EXPECT_EQ(Count(caller_.received(), std::string(kLogonLimitNotice)), 1) << caller_.received();
  EXPECT_EQ(directory().Read("USERS/BOARDREC.BBS").find("ADA LOVELACE"), std::string::npos)
      << "no logon, no log line";
}

TEST_F(LogonLimitTest, AKnownCallerHasHisOwnTimeOnceThePasswordIsAccepted) {
  PutOnFile("ADA LOVELACE", "ENGINE");
  directory().Write("MENUS/WELCOME.ASC", "WELCOME TO THE BOARD\r\n");
  // The name and the password near the end of the five minutes, then more than five
  // minutes over the welcome screen's pause: still on line afterwards.
  caller_.Dial()
      .WaitFor(std::string(kNamePrompt))
      .Wait(minutes(4))
      .Type("ADA LOVELACE\r")
      .WhenShows("Password    ? ", "ENGINE\r")
      .WaitFor(std::string(kContinue))
      .Wait(seconds(330))
      .Type("\r")
      .WaitFor("Checking Your Mailbox")
      .Then([this] { EXPECT_FALSE(caller_.hung_up()); })
      .DropCarrier();
  EXPECT_TRUE(Call()) << caller_.received();
  EXPECT_EQ(caller_.received().find(kLogonLimitNotice), std::string::npos) << caller_.received();
  EXPECT_EQ(Count(directory().Read("USERS/BOARDREC.BBS"), "* LOG *  :  ADA LOVELACE"), 1)
      << "the call was his: saved and logged";
}

TEST_F(LogonLimitTest, ZeroTurnsTheLimitOff) {
  board().logon_limit.limit = seconds(0);
  caller_.Dial().WaitFor(std::string(kNamePrompt));
  for (int i = 0; i < 8; ++i)
    caller_.Wait(minutes(1)).Type("x");
  caller_.Then([this] { EXPECT_FALSE(caller_.hung_up()); }).DropCarrier();
  EXPECT_TRUE(Call());
  EXPECT_EQ(caller_.received().find(kLogonLimitNotice), std::string::npos);
}

TEST_F(LogonLimitTest, TheSysopsLocalCallHasNoLogonLimit) {
  t_.schedule().At(t_.clock().Now() + seconds(3),
                   [this] { t_.machine().keyboard().PushExtended(scan::F(5)); });
  // ENTERING LOCAL, then a backspace a minute for eight minutes at the name prompt, then
  // five names too short to be taken: the fifth ends the call.
  std::vector<std::pair<seconds, char>> keys = {{seconds(20), '\r'}};
  for (int i = 1; i <= 8; ++i)
    keys.emplace_back(seconds(20 + 60 * i), '\b');
  const std::string names = "\rbo\rcy\rdi\red\r";
  for (std::size_t i = 0; i < names.size(); ++i)
    keys.emplace_back(seconds(20 + 60 * 9 + static_cast<int>(i)), names[i]);
  for (const auto& [at, key] : keys) {
    t_.schedule().At(t_.clock().Now() + at, [this, c = key] {
      t_.machine().keyboard().PushAscii(static_cast<std::uint8_t>(c));
    });
  }
  WaitForCall(board());
  ServeCall(board());
  const std::string transcript = t_.Transcript();
  EXPECT_EQ(transcript.find(kLogonLimitNotice), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("Access Denied!"), std::string::npos) << transcript;
}

TEST(LogonLimitSetting, ReadsWholeSecondsWithZeroForOff) {
  const struct {
    const char* value;  // nullptr: unset
    long seconds;
  } cases[] = {
      {nullptr, 300}, {"0", 0},     {"120", 120}, {"86400", 86400}, {"86401", 300},
      {"-5", 300},    {"abc", 300}, {"", 300},    {"60 ", 300},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> table;
    if (c.value != nullptr) table["VIRL_LOGON_LIMIT"] = c.value;
    EXPECT_EQ(ReadLogonLimit(FixedEnvironment(table)).count(), c.seconds)
        << (c.value ? c.value : "(unset)");
  }
}

}  // namespace
}  // namespace virl
