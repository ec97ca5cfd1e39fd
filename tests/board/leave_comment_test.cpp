/*
 * Tests LeaveComment with a caller on the line. Keys and events are queued on a PeerScript before
 * LeaveComment is called, and they play out on the simulated clock while it waits for input. Each
 * test then reads BOARDREC.BBS back as lines and checks what the caller was sent and the editor
 * flags. A block opens with kHeader and closes with a lone "."; typed lines carry a ".  " prefix.
 * When the caller quits with an empty line, each unused line up to six is logged as ".".
 */
#include "board/leave_comment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "line/serial_port.h"
#include "platform/dos_text_file.h"
#include "support/peer_script.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"

namespace virl {
namespace {

using namespace std::chrono_literals;

// Every expected block starts with this line; its name part must match the caller name set in the
// fixture constructor.
const std::string kHeader = ".JOHN SMITH  LEFT A COMMENT [ 12-12-26 16:0 ]";

// JOHN SMITH on COM1, typing his comment at a human pace.
class LeaveCommentTest : public ::testing::Test {
 protected:
  // Puts a caller on the line and names him, so the header LeaveComment writes matches kHeader.
  LeaveCommentTest() {
    t_.CallerOnLine();
    board().caller.name = "JOHN SMITH";
  }
  ~LeaveCommentTest() override { ClosePort(board()); }

  Board& board() { return t_.board(); }
  PeerLine& peer() { return t_.peer(); }
  // Reads the log as it lies on disk, split into lines, so expected vectors hold the text without
  // line ends.
  std::vector<std::string> LogLines() {
    return SplitTextLines(t_.directory().Read("BOARDREC.BBS"));
  }

  // Adds an event to the same script that Type uses, so it is ordered with the typed keys.
  void Then(Duration delay, std::function<void()> event) { script_.Then(delay, std::move(event)); }
  // One key every 100 ms, as a person types.
  void Type(std::string_view keys) { script_.Type(keys); }

  testing::TestBoard t_;
  // Makes the board directory current for the fixture's life, so the relative BOARDREC.BBS lands
  // where LogLines reads it; it must be declared after t_, which it reads.
  testing::CurrentDirectory here_{t_.directory().path()};
  // Bound to t_, so it must also come after t_ in declaration order.
  testing::PeerScript script_{t_};
};

// Wraps body lines in the header and the closing ".", e.g. Block({".  hi"}) gives {kHeader, ".
// hi", "."}.
std::vector<std::string> Block(std::vector<std::string> body) {
  body.insert(body.begin(), kHeader);
  body.push_back(".");
  return body;
}

TEST_F(LeaveCommentTest, ACompletedCommentIsAlwaysEightLines) {
  struct Case {
    const char* name;
    std::string typed;
    std::vector<std::string> block;
    const char* last_prompt;
  };
  // With nothing typed, the caller gets six "." lines and the 1: prompt only. Two lines and an
  // empty one fill lines three to six with ".". Six typed lines end the comment without an empty
  // line, and no 7: prompt appears.
  const Case cases[] = {
      {"nothing typed", "\r", Block({".", ".", ".", ".", ".", "."}), "1: "},
      {"two lines", "hello sysop\rnice board\r\r",
       Block({".  hello sysop", ".  nice board", ".", ".", ".", "."}), "3: "},
      {"all six", "one\rtwo\rthree\rfour\rfive\rsix\r",
       Block({".  one", ".  two", ".  three", ".  four", ".  five", ".  six"}), "6: "},
  };
  for (const Case& c : cases) {
    // The log is removed between cases so each block is checked on its own; the one fixture script
    // serves every case.
    std::filesystem::remove(t_.directory().path() / "BOARDREC.BBS");
    Type(c.typed);
    LeaveComment(board());
    EXPECT_EQ(LogLines(), c.block) << c.name;
    const std::string sent = peer().TakeSent();
    EXPECT_NE(sent.find("You are allowed 6 lines ... enter empty line to quit.\r\n \r\n1: "),
              std::string::npos)
        << c.name;
    EXPECT_NE(sent.find(c.last_prompt), std::string::npos) << c.name;
    EXPECT_EQ(sent.find("7: "), std::string::npos) << c.name;
    // Both editor flags must be clear once the comment ends.
    EXPECT_FALSE(board().editor.wrap_mode) << c.name;
    EXPECT_FALSE(board().editor.carry_pending) << c.name;
  }
}

TEST_F(LeaveCommentTest, TheBlockGoesAfterWhatTheLogHeld) {
  // An existing line is written first; the block must follow it, not replace it.
  t_.directory().Write("BOARDREC.BBS", "_earlier line\r\n");
  Type("hi\r\r");
  LeaveComment(board());
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"_earlier line", kHeader, ".  hi", ".", ".", ".",
                                                  ".", ".", "."}));
}

TEST_F(LeaveCommentTest, ALostCarrierEndsTheBlockWithTheLinesTypedSoFar) {
  // One full line and half of a second are typed before carrier drops. The half line is still
  // logged, and the block closes with "." with no filler lines.
  Type("first\rhalf a");
  Then(1s, [this] { peer().SetDcd(false); });
  LeaveComment(board());
  EXPECT_EQ(LogLines(), (std::vector<std::string>{kHeader, ".  first", ".  half a", "."}));
  EXPECT_FALSE(board().editor.wrap_mode);
}

// A line dropped while the prompt is still empty is no empty answer: the comment was not
// finished, so no "." lines stand in for the rest.
TEST_F(LeaveCommentTest, ALostCarrierAtAnEmptyPromptAddsNoUnusedLines) {
  struct Case {
    const char* name;
    std::string typed;
    std::vector<std::string> block;
  };
  // The carrier drops with the current prompt still empty. At prompt one the block is only the
  // header and "."; at prompt three it holds just the two typed lines.
  const Case cases[] = {
      {"at the first prompt", "", {kHeader, "."}},
      {"at the third prompt", "first\rsecond\r", {kHeader, ".  first", ".  second", "."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(t_.directory().path() / "BOARDREC.BBS");
    // Carrier is raised again because the previous case left it dropped.
    peer().SetDcd(true);
    // A fresh script per case, so each case's keys and drop are timed from its own start.
    testing::PeerScript script(t_);
    script.Type(c.typed).Then(1s, [this] { peer().SetDcd(false); });
    LeaveComment(board());
    EXPECT_EQ(LogLines(), c.block);
    EXPECT_FALSE(board().editor.wrap_mode);
  }
}

TEST_F(LeaveCommentTest, TheLogItCreatesIsReadableByItsOwnerOnly) {
  Type("hi\r\r");
  LeaveComment(board());
  const auto permissions =
      std::filesystem::status(t_.directory().path() / "BOARDREC.BBS").permissions();
  // The log LeaveComment creates must carry owner read and write and no other permission bits.
  EXPECT_EQ(permissions & std::filesystem::perms::mask,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(LeaveCommentTest, AWordRunningPastTheLineEndStartsTheNextLine) {
  // 65 letters plus " bcdefg" run past the line end, so bcdefg moves to line two and h follows it
  // there; line one keeps the space after the letters.
  const std::string a65(65, 'a');
  Type(a65 + " bcdefg" + "h\r\r");
  LeaveComment(board());
  EXPECT_EQ(LogLines(), Block({".  " + a65 + " ", ".  bcdefgh", ".", ".", ".", "."}));
  // The cut word leaves the first line on the caller's screen and opens the second.
  const std::string sent = peer().TakeSent();
  // The moved word is rubbed out with backspace-space-backspace, then the line ends and the 2:
  // prompt redraws it with h added.
  EXPECT_NE(sent.find("\b \b\r\n2: bcdefgh\r\n3: "), std::string::npos);
  EXPECT_FALSE(board().editor.carry_pending);
  EXPECT_TRUE(board().editor.carried_word.empty());
}

}  // namespace
}  // namespace virl
