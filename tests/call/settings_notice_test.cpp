// A board started with settings that keep it from serving tells the sysop once, on its first
// waiting screen, and starts all the same; the next waiting screen is the plain one.
#include <gtest/gtest.h>

#include <string>

#include "call/call_cycle.h"
#include "line/modem.h"
#include "support/call_fixture.h"
#include "support/text_search.h"

namespace virl {
namespace {

using testing::Count;

constexpr std::string_view kNamePrompt = "What Is Your First & Last Name? ";

using SettingsNotice = testing::CallFixture;

TEST_F(SettingsNotice, TheFirstWaitingScreenListsWhatKeepsTheBoardFromServing) {
  directory().Write("VIRL.CNF",
                    "BBSNAME THE TEST BOARD\r\nUSERDRV USERS\\\r\nMENUDRV MENUS\\\r\n"
                    "BULLDRV BULLETIN\\\r\nMODMSTR ATZ{~~ATE0V0X1S0=0M0{\r\nMODMRES ATZ{\r\n"
                    "MODMANS ATA{\r\nMDMDELY 500\r\nOPEN_BD TRUE\r\nCOMPORT 1\r\nTOPBAUD 2400\r\n"
                    "TFACTOR 0\r\n");
  StartUp(board());
  ASSERT_EQ(board().settings_problems.size(), 1u);

  for (int call = 0; call < 2; ++call) {
    caller_.Dial().WaitFor(std::string(kNamePrompt)).DropCarrier();
    WaitForCall(board());
    ServeCall(board());
    ASSERT_TRUE(ScriptDone()) << "call " << call + 1 << " was answered";
  }
  const std::string transcript = t_.Transcript();
  EXPECT_EQ(Count(transcript, "Awaiting Caller: "), 2u) << transcript;
  EXPECT_EQ(Count(transcript, "Settings in VIRL.CNF that keep the board from serving callers:"),
            1u)
      << transcript;
  EXPECT_EQ(Count(transcript, "- TFACTOR is 0: every caller has no minutes a day"), 1u)
      << transcript;
  EXPECT_LT(transcript.find("TFACTOR is 0"), transcript.find("PHONE RINGING"))
      << "shown while waiting for the first call";
}

}  // namespace
}  // namespace virl
