// Carrier dropped at every prompt of a scripted visit to the whole board, one prompt per case:
// a new caller registers and writes a message with the editor; he calls again, reads, replies
// and lists a file section; the sysop renames, re-describes, moves, deletes and installs files,
// deletes and packs messages, purges, lists and edits users. After each drop the board must
// be back waiting for the next call, answer it, and every data file must be whole and agree
// with the others. All on the simulated clock.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "call/sweep_board.h"
#include "support/data_file_check.h"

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

// "Sysop_07_FileName": the call, the step and the prompt's words.
std::string CaseName(const ::testing::TestParamInfo<DropPoint>& info) {
  const ScriptedVisit& visit = Visits()[info.param.visit];
  std::string name = std::string(visit.name) + "_" + (info.param.step < 10 ? "0" : "") +
                     std::to_string(info.param.step) + "_";
  bool upper = true;
  for (const char c : visit.steps[info.param.step].prompt) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
    if (name.size() > 60) break;
  }
  return name;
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
  EXPECT_EQ(live, 1u) << "the welcome and its reply deleted and packed away, the mail kept";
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
