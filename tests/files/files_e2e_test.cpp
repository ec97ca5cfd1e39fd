// The built board on the demo board, called over a real telnet connection in real time: a
// new caller lists a file section, searches a keyword and types a file, and the index on
// disk counts the typing.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "files/file_fixture.h"
#include "support/board_process.h"
#include "support/loopback.h"
#include "support/telnet_client.h"
#include "support/text_search.h"

namespace virl {
namespace {

using testing::Contains;

using TelnetCaller = testing::TelnetClient;

void Register(TelnetCaller& caller) {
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

TEST(FilesOverTelnet, ACallerListsSearchesAndTypesOnTheDemoBoard) {
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();
  TelnetCaller caller(port);
  ASSERT_TRUE(caller.connected());
  Register(caller);
  ASSERT_TRUE(caller.Answer(" Select Option: ", "F")) << caller.received();

  // The Text Files section, one page.
  ASSERT_TRUE(caller.Answer("Select Option: ", "F")) << caller.received();
  ASSERT_TRUE(caller.Answer(" Select Option or Press (ENTER) To Exit: ", "2\r"));
  ASSERT_TRUE(caller.WaitFor("<><>  Text Files FILES SECTION  <><>"));
  ASSERT_TRUE(caller.WaitFor("MODEMS.TXT       1K Bytes   DEC 2026  Hayes modem commands"));
  ASSERT_TRUE(caller.Answer("(D)ownload or Press ENTER to return to the File Menu -> ", "\r"));
  ASSERT_TRUE(caller.Answer(" Select Option or Press (ENTER) To Exit: ", "\r"));

  // A keyword, typed in lower case.
  ASSERT_TRUE(caller.Answer("Select Option: ", "K"));
  ASSERT_TRUE(caller.Answer("Keyword or String: ", "modem\r"));
  ASSERT_TRUE(caller.WaitFor("Searching File Section #2"));
  ASSERT_TRUE(caller.WaitFor("MODEMS.TXT "));
  ASSERT_TRUE(caller.Answer("Press <ENTER> to continue or type 'Q' to quit: ", "\r"));
  ASSERT_TRUE(caller.Answer("Press Enter To Continue ", "\r"));

  // The file itself.
  ASSERT_TRUE(caller.Answer("Select Option: ", "T"));
  ASSERT_TRUE(caller.Answer("File Name: ", "modems.txt\r"));
  ASSERT_TRUE(caller.Answer("With (P)aging or (C)ontinuous? ", "C"));
  ASSERT_TRUE(caller.WaitFor("ATS0=0   do not answer by itself; the board sends ATA"))
      << caller.received();
  ASSERT_TRUE(caller.Answer("Press Enter To Continue ", "\r"));
  ASSERT_TRUE(caller.Answer("Select Option: ", "Q"));
  ASSERT_TRUE(caller.WaitFor(" Select Option: ")) << caller.received();

  // Leaving the file system saved the index: MODEMS.TXT was typed once.
  const auto index = testing::IndexEntries(board.directory().Read("FILES.BBS"));
  ASSERT_EQ(index.size(), 10u);
  EXPECT_EQ(index[3].name, "MODEMS.TXT");
  EXPECT_EQ(index[3].accesses, 1);
  const std::string log = board.directory().Read("USERS/BOARDREC.BBS");
  EXPECT_TRUE(Contains(log, "ADA LOVELACE VIEWED FILE SECT 2\r\n")) << log;
  EXPECT_TRUE(Contains(log, "ADA LOVELACE VIEWED FILES\\TEXT\\MODEMS.TXT\r\n")) << log;
}

}  // namespace
}  // namespace virl
