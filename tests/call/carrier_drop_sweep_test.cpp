// Carrier dropped at every prompt of a scripted visit to the whole board, one prompt per case:
// a new caller registers and writes a message with the editor; he calls again, reads,
// replies, lists a file section and changes his address; the sysop renames, re-describes,
// moves, deletes and installs files, deletes and packs messages, purges, lists and edits
// users. After each drop the board must be back waiting for the next call, answer it, and
// every data file must be whole and agree with the others. All on the simulated clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "call/sweep_board.h"
#include "support/data_file_check.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

using testing::kName;
using testing::ScriptedVisit;
using testing::Visits;

// Where the carrier goes: call `visit`, at its prompt `step`.
struct DropPoint {
  std::size_t visit = 0;
  std::size_t step = 0;
};

std::vector<DropPoint> DropPoints() {
  std::vector<DropPoint> points;
  for (std::size_t v = 0; v < Visits().size(); ++v) {
    for (std::size_t s = 0; s < Visits()[v].steps.size(); ++s) {
      if (!Visits()[v].steps[s].keys.empty()) points.push_back({v, s});
    }
  }
  return points;
}

using CarrierDropSweep = testing::SweepBoard;

// Letters and digits of `text`, each word capitalised.
std::string Words(std::string_view text, std::size_t most) {
  std::string words;
  bool upper = true;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      upper = true;
      continue;
    }
    if (words.size() == most) break;
    words += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return words;
}

// "Sysop_08_FileName_CHESSZIP": the call, the step, the prompt's words and the answer that
// was not given.
std::string CaseName(const ::testing::TestParamInfo<DropPoint>& info) {
  const ScriptedVisit& visit = Visits()[info.param.visit];
  const testing::Step& step = visit.steps[info.param.step];
  std::string answer = Words(step.keys, 12);
  if (answer.empty()) answer = step.keys == "#" ? "Hash" : "Enter";
  std::string prompt = Words(step.prompt, 40);
  if (prompt.empty() || std::isdigit(static_cast<unsigned char>(prompt[0])) != 0)
    prompt = "Line" + prompt;
  return std::string(visit.name) + "_" + (info.param.step < 10 ? "0" : "") +
         std::to_string(info.param.step) + "_" + prompt + "_" + answer;
}

TEST_F(CarrierDropSweep, TheWholeScriptRunsAndLeavesEveryFileInAgreement) {
  for (const ScriptedVisit& visit : Visits()) {
    SCOPED_TRACE(std::string(visit.name));
    ASSERT_TRUE(Visit(visit)) << Tail();
    EXPECT_EQ(testing::DataFileFaults(board()), std::vector<std::string>{});
  }
  // What the sysop did reached the disk.
  EXPECT_TRUE(std::filesystem::exists(directory().path() / "TEXT/KINGS.ZIP"));
  EXPECT_TRUE(std::filesystem::exists(directory().path() / "FILES/UTILS/NEWTOOL.ZIP"));
  EXPECT_FALSE(std::filesystem::exists(directory().path() / "FILES/UTILS/ZIP.EXE"));
  const std::vector<UserRecord> users =
      testing::UserRecordsIn(directory().Read("USERS/USERIDS.BBS"));
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[1].name, "ADA KING");
  std::size_t live = 0;
  for (const MessageHeader& h : testing::MessagesIn(directory().Read("MSGS/MESSAGES.BBS")))
    live += h.deleted == 0 ? 1 : 0;
  EXPECT_EQ(live, 2u) << "the welcome and its reply deleted and packed away, the other two kept";
}

// The check itself: each kind of damage it must see, done to the board of the script.
TEST_F(CarrierDropSweep, TheCheckFindsEachKindOfDamage) {
  struct Case {
    const char* damage;
    std::function<void()> done;
    const char* fault;
  };
  const auto cut = [this](const char* file, std::size_t bytes) {
    std::string content = directory().Read(file);
    content.resize(content.size() - bytes);
    directory().Write(file, content);
  };
  const auto remove = [this](const char* file) {
    std::filesystem::remove(directory().path() / file);
  };
  const Case cases[] = {
      {"a user record cut short", [&] { cut("USERS/USERIDS.BBS", 1); }, "USERIDS.BBS is 151 bytes"},
      {"a record with another's number",
       [this] {
         std::string users = directory().Read("USERS/USERIDS.BBS");
         users[32] = 7;
         directory().Write("USERS/USERIDS.BBS", users);
       },
       "user record 1 is not whole"},
      {"a header cut short", [&] { cut("MSGS/MESSAGES.BBS", 2); }, "MESSAGES.BBS is 25 bytes"},
      {"a message without its text", [&] { remove("MSGS/O1.MSG"); }, "message 1 has no text"},
      {"an unfinished renumbering", [this] { directory().Write("MSGS/MESSAGES.NEW", ""); },
       "MESSAGES.NEW left behind"},
      {"a listed file gone", [&] { remove("FILES/UTILS/CHESS.ZIP"); },
       "CHESS.ZIP is listed in section 1 but not in its directory"},
      {"an entry without its line",
       [this] {
         directory().Write("FILES.BBS", directory().Read("FILES.BBS") +
                                            testing::IndexBytes({{"GHOST.ZIP", 2, 0}}));
       },
       "GHOST.ZIP is indexed in section 2 but not in its list"},
      {"a line without its entry",
       [this] {
         WriteFile("FILES/UTILS/EXTRA.ZIP", "x");
         directory().Write("FILES/UTILS/DIR1.BBS", directory().Read("FILES/UTILS/DIR1.BBS") +
                                                       Line("EXTRA.ZIP", 1, "Extra") + "\r\n");
       },
       "EXTRA.ZIP is listed in section 1 but not indexed there"},
      {"a rewrite's scratch file", [this] { directory().Write("MSGS/.MESSAGES.BBS.x1Y2z3", ""); },
       "scratch file .MESSAGES.BBS.x1Y2z3 left in MSGS"},
  };
  ASSERT_EQ(testing::DataFileFaults(board()), std::vector<std::string>{});
  const testing::ScratchDir snapshot;
  std::filesystem::copy(directory().path(), snapshot.path() / "board",
                        std::filesystem::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    c.done();
    const std::vector<std::string> faults = testing::DataFileFaults(board());
    EXPECT_TRUE(std::ranges::any_of(faults, [&c](const std::string& f) { return f.starts_with(c.fault); }))
        << ::testing::PrintToString(faults);
    RestoreFrom(snapshot.path() / "board");
  }
}

class CarrierDropAtPrompt : public CarrierDropSweep,
                            public ::testing::WithParamInterface<DropPoint> {};

TEST_P(CarrierDropAtPrompt, TheBoardWaitsForTheNextCallWithEveryFileWhole) {
  const DropPoint point = GetParam();
  for (std::size_t v = 0; v < point.visit; ++v) ASSERT_TRUE(Visit(Visits()[v])) << Tail();
  const std::size_t users_before = directory().Read("USERS/USERIDS.BBS").size();

  ASSERT_TRUE(Visit(Visits()[point.visit], point.step)) << Tail();
  EXPECT_LE(t_.ElapsedMs() - dropped_at_, 10'000) << "the call ended soon after the drop";
  EXPECT_EQ(testing::DataFileFaults(board()), std::vector<std::string>{});
  EXPECT_GE(directory().Read("USERS/USERIDS.BBS").size(), users_before) << "no user lost";

  // The next caller is answered and reaches the name prompt.
  caller_.Dial().WaitFor(std::string(kName)).DropCarrier();
  Connect();
  ServeCall(board());
  EXPECT_TRUE(ScriptDone()) << Tail();
}

INSTANTIATE_TEST_SUITE_P(EveryPrompt, CarrierDropAtPrompt, ::testing::ValuesIn(DropPoints()),
                         CaseName);

// The measure of the sweep: how many prompts it drops the carrier at.
TEST(CarrierDropSweepSize, CoversEveryPromptOfTheScript) {
  std::size_t prompts = DropPoints().size();
  RecordProperty("prompts", static_cast<int>(prompts));
  EXPECT_GE(prompts, 100u);
}

}  // namespace
}  // namespace virl
