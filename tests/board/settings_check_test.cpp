// The settings that keep the board from serving a caller: a table of damaged settings and
// the lines each gives, a sound board that gives none, the auto-answer register followed
// through the modem strings, and the settings file read as `virl --check` reads it.
#include "board/settings_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace virl {
namespace {

using testing::CurrentDirectory;
using testing::ScratchDir;

// The demo board's settings that matter here, on a board directory that has its folders.
BoardConfig SoundConfig() {
  // Paths are relative with a trailing backslash; the fixture creates the four named folders, so
  // none of the directory checks fires.
  BoardConfig config;
  config.main_path = "";
  config.menu_path = "MENUS\\";
  config.message_path = "MSGS\\";
  config.bulletin_path = "BULLETIN\\";
  config.user_path = "USERS\\";
  config.top_baud = 2400;
  config.min_baud = 300;
  // This init string leaves S0=0, so only the answer string makes the modem pick up.
  config.modem_init = "ATZ{~~ATE0V0X1S0=0M0{";
  config.modem_reset = "ATZ{";
  config.modem_answer = "ATA{";
  config.open_board = true;
  config.time_factor = 10;
  return config;
}

class SettingsCheckTest : public ::testing::Test {
 protected:
  // The folders exist before any check so the sound config passes its directory tests.
  SettingsCheckTest() {
    for (const char* folder : {"MENUS", "MSGS", "BULLETIN", "USERS"})
      std::filesystem::create_directory(dir_.path() / folder);
  }

  std::vector<std::string> Check(const BoardConfig& config) {
    return CheckSettings(config, DosServices(FixedEnvironment({})));
  }

  ScratchDir dir_;
  // Declared after dir_ so the scratch directory exists before it becomes current, and relative
  // paths resolve inside it.
  CurrentDirectory inside_{dir_.path()};
};

TEST_F(SettingsCheckTest, ASoundBoardHasNothingToReport) {
  EXPECT_EQ(Check(SoundConfig()), std::vector<std::string>{});
  BoardConfig answers_itself = SoundConfig();
  // With no answer string, an init that sets S0=1 counts as auto-answer.
  answers_itself.modem_answer = "";
  answers_itself.modem_init = "ATZ{ATE0V0S0=1{";
  EXPECT_EQ(Check(answers_itself), std::vector<std::string>{});
}

TEST_F(SettingsCheckTest, EachDamagedSettingGivesItsLine) {
  // Each case damages one setting of a sound config and must give exactly one line, which quotes
  // the value as it was set.
  const struct {
    const char* what;
    std::function<void(BoardConfig&)> damage;
    std::string line;
  } cases[] = {
      {"no answer string, no auto-answer",
       [](BoardConfig& c) { c.modem_answer = ""; },
       "MODMANS is empty and MODMSTR does not turn on auto-answer (S0=1): the modem never "
       "answers a call."},
      {"auto-answer turned off again by ATZ",
       [](BoardConfig& c) {
         c.modem_answer = "";
         // S0=1 comes first, and the later ATZ is taken to undo it.
         c.modem_init = "ATS0=1{ATZ{";
       },
       "MODMANS is empty and MODMSTR does not turn on auto-answer (S0=1): the modem never "
       "answers a call."},
      {"TFACTOR 0", [](BoardConfig& c) { c.time_factor = 0; },
       "TFACTOR is 0: every caller has no minutes a day, so each call ends right after the "
       "logon."},
      {"TFACTOR negative", [](BoardConfig& c) { c.time_factor = -5; },
       "TFACTOR is -5: every caller has no minutes a day, so each call ends right after the "
       "logon."},
      {"MINBAUD above every connect", [](BoardConfig& c) { c.min_baud = 9600; },
       "MINBAUD is 9600, above 2400, the fastest connect a modem reports: every remote call is "
       "refused."},
      {"user directory missing", [](BoardConfig& c) { c.user_path = "C:\\BBS\\USERS\\"; },
       "USERDRV is \"C:\\BBS\\USERS\\\", a directory that does not exist: the first logon stops "
       "the board with a run-time error (the user file)."},
      {"message directory missing", [](BoardConfig& c) { c.message_path = "MESSAGES\\"; },
       "MESSDRV is \"MESSAGES\\\", a directory that does not exist: the first message written or "
       "mail check stops the board with a run-time error."},
      {"menu directory missing", [](BoardConfig& c) { c.menu_path = "SCREENS\\"; },
       "MENUDRV is \"SCREENS\\\", a directory that does not exist: callers get a notice instead "
       "of every display file and menu."},
      {"bulletin directory missing", [](BoardConfig& c) { c.bulletin_path = "BULL\\"; },
       "BULLDRV is \"BULL\\\", a directory that does not exist: no bulletin can be shown."},
      {"main directory missing", [](BoardConfig& c) { c.main_path = "D:\\NOWHERE\\"; },
       "MAINDRV is \"D:\\NOWHERE\\\", a directory that does not exist: the file sections, the "
       "doors and the transfers cannot work."},
      {"closed board, nobody on file", [](BoardConfig& c) { c.open_board = false; },
       "OPEN_BD is not TRUE and the user file holds nobody: no caller can log on (log on at the "
       "console with F5 to register the first users)."},
  };
  for (const auto& c : cases) {
    // A fresh config for each case keeps damage from adding up.
    BoardConfig config = SoundConfig();
    c.damage(config);
    EXPECT_EQ(Check(config), std::vector<std::string>{c.line}) << c.what;
  }
}

TEST_F(SettingsCheckTest, ClosedBoardWithUsersOnFileIsFine) {
  // 152 zero bytes in USERIDS.BBS are enough for the closed-board check to find a user on file.
  dir_.Write("USERS/USERIDS.BBS", std::string(152, '\0'));
  BoardConfig config = SoundConfig();
  config.open_board = false;
  EXPECT_EQ(Check(config), std::vector<std::string>{});
}

TEST_F(SettingsCheckTest, AnEmptySettingsFileListsEveryProblemInOrder) {
  dir_.Write("VIRL.CNF", "");
  const std::vector<std::string> problems = CheckConfigFile(DosServices(FixedEnvironment({})));
  // An empty VIRL.CNF must give exactly three problems, in this order: answer, time factor, closed
  // board; the directory checks add none.
  ASSERT_EQ(problems.size(), 3u);
  // rfind(prefix, 0) == 0 checks that the line starts with prefix.
  EXPECT_EQ(problems[0].rfind("MODMANS is empty", 0), 0u);
  EXPECT_EQ(problems[1].rfind("TFACTOR is 0", 0), 0u);
  EXPECT_EQ(problems[2].rfind("OPEN_BD is not TRUE", 0), 0u);
}

TEST_F(SettingsCheckTest, AMissingSettingsFileIsAProblemOfItsOwn) {
  // The scratch directory holds no VIRL.CNF, so reading it fails and that is the only problem
  // reported.
  EXPECT_EQ(CheckConfigFile(DosServices(FixedEnvironment({}))),
            std::vector<std::string>{"VIRL.CNF cannot be read here: the board stops at once "
                                     "with \"YOU MUST RUN THE CONFIG.EXE PROGRAM FIRST!\"."});
}

TEST(SettingsCheck, TheDemoBoardIsSound) {
  ScratchDir dir;
  // The whole demo tree is copied so the folders its settings name exist.
  std::filesystem::copy(VIRL_DEMO_DIR, dir.path(), std::filesystem::copy_options::recursive);
  CurrentDirectory inside(dir.path());
  EXPECT_EQ(CheckConfigFile(DosServices(FixedEnvironment({}))), std::vector<std::string>{});
}

TEST(SettingsCheck, TheAutoAnswerRegisterFollowsTheModemStrings) {
  const struct {
    const char* reset;
    const char* init;
    std::optional<int> rings;
  } cases[] = {
      {"", "", std::nullopt},
      {"ATZ{", "ATZ{~~ATE0V0X1S0=0M0{", 0},
      {"ATZ{", "ATS0=1{", 1},
      {"", "at s0=2 e0{", 2},
      {"ATS0=2{", "ATZ{", 0},
      {"", "ATS7=60S0=3{", 3},
      {"", "AT&F{ATS0=1{", 1},
      {"", "ATS0=1&F{", 0},
      {"", "ATS10=5{", std::nullopt},
      {"", "S0=1", std::nullopt},  // no AT: not a command
  };
  for (const auto& c : cases)
    EXPECT_EQ(AutoAnswerRings(c.reset, c.init), c.rings) << c.reset << " / " << c.init;
}

}  // namespace
}  // namespace virl
