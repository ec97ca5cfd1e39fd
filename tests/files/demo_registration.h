// A new caller registering on the demo board over telnet, up to the main menu: the way into
// the file tests that run the built board.
#pragma once

#include <gtest/gtest.h>

namespace virl::testing {

// `Caller` answers prompts: Answer(prompt, keys) and received().
template <typename Caller>
void RegisterAdaLovelace(Caller& caller) {
  ASSERT_TRUE(caller.Answer("What Is Your First & Last Name? ", "ada lovelace\r"))
      << caller.received();
  ASSERT_TRUE(caller.Answer("Your Name Is ADA LOVELACE (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer("Select Password : ", "engine\r"));
  ASSERT_TRUE(caller.Answer("Once more please: ", "engine\r"));
  ASSERT_TRUE(caller.Answer("Do you want hotkeys (Y/N)? ", "Y\r"));
  ASSERT_TRUE(caller.Answer("IBM Compatible Computer (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer("Select Option: ", "3"));
  ASSERT_TRUE(caller.Answer("Do you want a prompt bell (Y/N)? ", "N"));
  ASSERT_TRUE(caller.Answer("Phone Number (XXX-XXX-XXXX): ", "2025550123"));
  ASSERT_TRUE(caller.Answer(" Correct (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer("Street Address? ", "12 St James Square\r"));
  ASSERT_TRUE(caller.Answer(" Correct (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer("City, State (XX), Zip? ", "London, UK 12345\r"));
  ASSERT_TRUE(caller.Answer(" Correct (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.Answer(" Select Option or Press (ENTER) To Exit: ", "\r"));
  for (int screen = 0; screen < 3; ++screen)
    ASSERT_TRUE(caller.Answer("Press Enter To Continue ", "\r")) << caller.received();
}

}  // namespace virl::testing
