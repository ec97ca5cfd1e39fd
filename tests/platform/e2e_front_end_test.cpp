// The curses front end on a real terminal: the probe program runs inside a private tmux
// server, keys are typed with send-keys and the screen is read back with capture-pane.
#include <gtest/gtest.h>

#include <string>

#include "support/text_search.h"
#include "support/tmux_session.h"

namespace virl {
namespace {

using testing::Contains;

// The probe on a terminal of the given size and type, in a private tmux.
class Tmux : public testing::TmuxSession {
 public:
  bool StartProbe(int columns, int rows, const std::string& term) const {
    return Start(VIRL_FRONT_END_PROBE, {}, ".", {}, columns, rows, term);
  }
};

constexpr const char* kBoxTop = "╔══════════════╗";
constexpr const char* kBoxMiddle = "║ ░▒▓ éß½ ≡  * ║";

struct TerminalType {
  std::string term;
  std::string bright_yellow_on_blue;  // how tmux reports the box's colours
};

void PrintTo(const TerminalType& type, std::ostream* os) {
  *os << type.term;
}

class FrontEndOnTerminal : public ::testing::TestWithParam<TerminalType> {
 protected:
  void SetUp() override {
    if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  Tmux tmux_;
};

TEST_P(FrontEndOnTerminal, ShowsTheScreenAndDeliversTranslatedKeys) {
  ASSERT_TRUE(tmux_.StartProbe(80, 25, GetParam().term));
  ASSERT_TRUE(tmux_.Shows(kBoxMiddle));
  const std::string first = tmux_.Screen();
  EXPECT_TRUE(Contains(first, kBoxTop)) << first;
  EXPECT_TRUE(Contains(first, "VIRL console probe")) << first;
  EXPECT_TRUE(Contains(tmux_.ColouredScreen(), GetParam().bright_yellow_on_blue));

  // Alone, ESC is Esc (1B) once the escape delay has passed.
  tmux_.SendKeys({"Escape"});
  EXPECT_TRUE(tmux_.Shows("Keys:\n 1B:00\n"));

  // In one burst: ESC + letter is ALT; the board sees ASCII only for ordinary keys.
  tmux_.SendKeys({"F5", "M-c", "M-T", "Enter", "a", "C-q", "Up"});
  tmux_.Type("é═€x");
  const std::string keys = " 1B:00 00:3F 00:2E 00:14 0D:00 61:00 11:00 00:48 82:00 CD:00 78:00";
  EXPECT_TRUE(tmux_.Shows(keys));

  // A child program's output is painted over when the front end takes the terminal back.
  tmux_.SendKeys({"F2"});
  ASSERT_TRUE(tmux_.Shows("00:3C"));
  const std::string after_child = tmux_.Screen();
  EXPECT_FALSE(Contains(after_child, "child program was here")) << after_child;
  EXPECT_TRUE(Contains(after_child, kBoxTop)) << after_child;

  tmux_.SendKeys({"F10"});
  EXPECT_EQ(tmux_.WaitForExit(), "0\n");
}

INSTANTIATE_TEST_SUITE_P(Colours, FrontEndOnTerminal,
                         ::testing::Values(TerminalType{"screen-256color", "\x1b[93m\x1b[44m"},
                                           TerminalType{"screen", "\x1b[1m\x1b[33m\x1b[44m"}),
                         [](const auto& info) {
                           return info.index == 0 ? std::string("SixteenColours")
                                                  : std::string("EightColoursAndBold");
                         });

TEST(FrontEndOnSmallTerminal, ShowsWhatFitsAndRedrawsWhenTheTerminalGrows) {
  if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux;
  ASSERT_TRUE(tmux.StartProbe(40, 10, "screen-256color"));
  tmux.SendKeys({"F5"});
  ASSERT_TRUE(tmux.Shows("00:3F"));
  const std::string small = tmux.Screen();
  EXPECT_TRUE(Contains(small, "VIRL console probe")) << small;
  EXPECT_FALSE(Contains(small, "F10 quits")) << small;

  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.Shows("F10 quits"));
  const std::string grown = tmux.Screen();
  EXPECT_TRUE(Contains(grown, kBoxMiddle)) << grown;

  tmux.SendKeys({"F10"});
  EXPECT_EQ(tmux.WaitForExit(), "0\n");
}

}  // namespace
}  // namespace virl
