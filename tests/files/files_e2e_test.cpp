// The built board on the demo board, called over a real telnet connection in real time: a
// new caller lists a file section, searches a keyword and types a file, and the index on
// disk counts the typing.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "files/demo_registration.h"
#include "files/file_fixture.h"
#include "support/board_process.h"
#include "support/loopback.h"
#include "support/telnet_client.h"
#include "support/text_search.h"

namespace virl {
namespace {

using testing::Contains;

using TelnetCaller = testing::TelnetClient;


TEST(FilesOverTelnet, ACallerListsSearchesAndTypesOnTheDemoBoard) {
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();
  TelnetCaller caller(port);
  ASSERT_TRUE(caller.connected());
  testing::RegisterAdaLovelace(caller);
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
