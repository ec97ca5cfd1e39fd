// Clear-screen codes: how one byte of a code is shown, and the menu that chooses a code for
// the caller himself or for a record in the editor.
#include "users/control_char.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/call_fixture.h"
#include "support/text_search.h"
#include "users/choose_clear_code.h"

namespace virl {
namespace {

using testing::Count;

constexpr std::string_view kMenuPrompt = "(4). CTRL-L  (5). CTRL-K  OR  (6). SOME OTHER CODE?  ";
constexpr std::string_view kOwnCodePrompt =
    "Limit of four characters (ESC = \"ESC\" (1 CHAR) AND CTRL = ^), : ";
constexpr std::string_view kTestPrompt = "Did that clear your screen (Y/N)? ";

TEST(ControlCharTextTest, PrintableForms) {
  struct Case {
    std::uint8_t byte;
    std::string text;
  };
  const Case cases[] = {
      {27, "^["}, {12, "^L"},     {0, "^@"},   {31, "^_"}, {'A', "A"},     {' ', " "},
      {'~', "~"}, {127, "<DEL>"}, {155, "^["}, {193, "A"}, {255, "<DEL>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(ControlCharText(c.byte), c.text);
  }
}

class ClearCodeTest : public testing::CallFixture {};

TEST_F(ClearCodeTest, ShowControlCharNamesTheEighthBit) {
  caller_.Dial();
  Connect();
  for (const int byte : {155, 27, int{'J'}})
    ShowControlChar(board(), static_cast<std::uint8_t>(byte));
  EXPECT_TRUE(ScriptDone());
  EXPECT_TRUE(caller_.received().ends_with("^[(WITH 8TH BIT SET)^[J"));
}

TEST_F(ClearCodeTest, CodesForTheRecord) {
  struct Case {
    std::string option;
    std::string own_code;  // typed at option 6
    std::string code;
  };
  const Case cases[] = {
      {"1", "", "\x1b[2J"},
      {"2", "",
       "\x1b"
       "E"},
      {"3", "", "\n"},
      {"4", "", "\f"},
      {"5", "", "\v"},
      {"6", "ESC[H\r", "\x1b[H"},
      {"6", "ABCDEF\r", "ABCD"},
      {"6", "^L\r", "^L"},
      {"6", "ESC\r", "\x1b"},
      {"6", "\r", ""},
  };
  caller_.Dial();
  for (const Case& c : cases) {
    caller_.WhenShows(std::string(kMenuPrompt), c.option);
    if (c.option == "6") caller_.WhenShows(std::string(kOwnCodePrompt), c.own_code);
  }
  Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.own_code);
    board().users.buffer.clear_screen_code = "OLD";
    ChooseClearCode(board(), true);
    EXPECT_EQ(board().users.buffer.clear_screen_code, c.code);
  }
  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(caller_.received().find(kTestPrompt), std::string::npos);
  EXPECT_EQ(board().caller.clear_screen_code, "\n") << "the caller's own code is untouched";
}

// The caller tries each code on his own screen; N brings the menu back, as does a key that
// names no option.
TEST_F(ClearCodeTest, TheCallerTestsHisCodeUntilItWorks) {
  std::string before_test;
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "9")
      .WhenShows(std::string(kMenuPrompt), "1")
      .WaitFor(std::string(kTestPrompt))
      .Then([&] { before_test = caller_.received(); })
      .Type("N")
      .WhenShows(std::string(kMenuPrompt), "4")
      .WhenShows(std::string(kTestPrompt), "Y");
  Connect();
  ChooseClearCode(board(), false);

  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(board().caller.clear_screen_code, "\f");
  EXPECT_EQ(Count(caller_.received(), kMenuPrompt), 3u);
  // The screen is cleared with the new code right before the question.
  EXPECT_TRUE(before_test.ends_with(std::string("\x1b[2J\r") + std::string(kTestPrompt)));
  EXPECT_NE(caller_.received().find(std::string("\f\r") + std::string(kTestPrompt)),
            std::string::npos);
  EXPECT_TRUE(
      caller_.received().find("(1). IBM/COMPATIBLE  \"ESC[2J\"  (2).  ESC-E  (3).  CTRL-J\r\n") !=
      std::string::npos);
}

}  // namespace
}  // namespace virl
