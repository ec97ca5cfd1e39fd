/*
 * Tests PrepareCycle on a fresh TestBoard whose directory is current. It must fill both banner
 * lines, clear per-call flags while keeping console toggles, and take caller_count from VIRL.DAT,
 * creating that file with "0" when it is missing.
 */
#include "board/prepare_cycle.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"
#include "support/test_board.h"

namespace virl {
namespace {

class PrepareCycleTest : public ::testing::Test {
 protected:
  Board& board() { return t_.board(); }

  testing::TestBoard t_;
  testing::CurrentDirectory here_{t_.directory().path()};
};

TEST_F(PrepareCycleTest, SetsTheBannerLines) {
  PrepareCycle(board());
  EXPECT_EQ(board().banner.line_1, "\xDD \xDC \xDC \xDC \xDE  VIRL Version 4.2");
  EXPECT_EQ(board().banner.line_1.size(), 27u);
  const std::string line_2 = board().banner.line_2.str();
  // line_2 opens with nine copies of one byte and two spaces, and must fit in 80 columns.
  EXPECT_EQ(line_2.substr(0, 11), std::string(9, '\xDB') + "  ");
  EXPECT_GT(line_2.size(), 11u);
  EXPECT_LE(line_2.size(), 80u);
}

TEST_F(PrepareCycleTest, PutsThePerCallFlagsBack) {
  Board& b = board();
  b.line.local_mode = true;
  b.line.maintenance_logon = true;
  b.line.chat_line_start = true;
  b.editor.wrap_mode = true;
  b.caller.minutes_left = 45;
  b.machine.dos().set_break_checking(true);
  // Set beforehand to show that PrepareCycle leaves it as it was.
  b.line.chat_available = true;  // a console toggle keeps its value
  PrepareCycle(b);
  EXPECT_FALSE(b.line.local_mode);
  EXPECT_FALSE(b.line.maintenance_logon);
  EXPECT_FALSE(b.line.chat_line_start);
  EXPECT_FALSE(b.editor.wrap_mode);
  EXPECT_EQ(b.caller.minutes_left, 0);
  EXPECT_FALSE(b.machine.dos().break_checking());
  EXPECT_TRUE(b.line.chat_available);
}

TEST_F(PrepareCycleTest, ReadsTheStoredCountSoAnUnfinishedLogonDoesNotCount) {
  t_.directory().Write("VIRL.DAT", "17");
  PrepareCycle(board());
  EXPECT_EQ(board().caller_count, 17);
  // The count raised in memory must not survive, because the next PrepareCycle reads the file
  // again.
  ++board().caller_count;  // a logon that never reached the end-of-call save
  PrepareCycle(board());
  EXPECT_EQ(board().caller_count, 17);
}

TEST_F(PrepareCycleTest, CreatesTheCounterFileWhenMissing) {
  PrepareCycle(board());
  EXPECT_EQ(board().caller_count, 0);
  // The created file holds the count as text.
  EXPECT_EQ(t_.directory().Read("VIRL.DAT"), "0");
}

}  // namespace
}  // namespace virl
