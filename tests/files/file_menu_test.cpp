// The file menu in calls on the virtual modem: the listing page by page with its download
// offer, the keyword search, where-is, typing a file, the menu's keys, and F10 while the
// index is loaded.
#include "files/file_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_fixture.h"
#include "files/file_index.h"
#include "support/text_search.h"
#include "terminal/clock.h"

namespace virl {
namespace {

using testing::Contains;
using testing::Count;

// The file menu's prompt; the transfer menu reached by D and U shows the same text, so a script's
// answers to it depend on their order.
constexpr std::string_view kMenuPrompt = "Select Option: ";
// The section prompt; it has the same text as the maintenance menu's option prompt.
constexpr std::string_view kSectionPrompt = " Select Option or Press (ENTER) To Exit: ";
// Shown at the end of each full page.
constexpr std::string_view kPagePrompt = "(D)ownload  (Q)uit - or - Press Enter To Continue  -> ";
// Shown after the last line of a list.
constexpr std::string_view kEndPrompt = "(D)ownload or Press ENTER to return to the File Menu -> ";
constexpr std::string_view kContinue = "Press Enter To Continue ";
constexpr std::string_view kMatchPrompt = "Press <ENTER> to continue or type 'Q' to quit: ";
constexpr std::string_view kTransferMenu = "PROTOCOLS MARKED WITH '*' CAN BE SINGLE OR BATCH TRANSFERS";
constexpr std::string_view kNamePrompt = "File Name: ";
// Colour prefixes expected before listing lines when screen_type is 3.
constexpr std::string_view kGreen = "\x1b[0;1;32;40m";
constexpr std::string_view kWhite = "\x1b[0;1;37;40m";

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i)
    lines.push_back("LINE " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  return lines;
}

class FileMenuTest : public testing::FilesFixture {
 protected:
  // The caller is on the line and goes into the file system.
  void RunFileMenu(std::uint8_t level, bool expert = false) {
    // The script is queued before this call and FileMenu runs it to the end; download_factor is 3
    // in every test.
    Connect();
    board().caller.access_level = level;
    board().caller.expert = expert;
    board().config.download_factor = 3;
    ReadClock(board(), kClockStart);
    FileMenu(board());
  }
  // Opens section n from the menu.
  testing::ScriptedCaller& ListFromMenu(int n) {
    // Dials, picks F at the menu prompt and types the section number with a carriage return.
    return caller_.Dial()
        .WhenShows(std::string(kMenuPrompt), "F")
        .WhenShows(std::string(kSectionPrompt), std::to_string(n) + "\r");
  }
  // Leaves the section prompt and the menu.
  void LeaveMenu() {
    // Enter at the section prompt goes back to the file menu, where Q leaves; the maintenance menu
    // takes Enter instead.
    caller_.WhenShows(std::string(kSectionPrompt), "\r").WhenShows(std::string(kMenuPrompt), "Q");
  }
};

TEST_F(FileMenuTest, AListOfSeventeenLinesPausesThenShowsOneEmptyLineAndTheClosingPrompt) {
  WriteList("FILES/UTILS/DIR1.BBS", NumberedLines(17));
  ListFromMenu(1)
      .WhenShows(std::string(kPagePrompt), "\r")
      .WhenShows(std::string(kEndPrompt), "\r");
  LeaveMenu();
  RunFileMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "LINE 17\r\n \r\n" + std::string(kPagePrompt)));
  // After Enter: the cleared screen, the page's one empty line, the closing prompt's.
  const std::string_view received = Received();
  // between runs from the end of the page prompt to the start of the end prompt.
  const std::size_t page = received.find(kPagePrompt) + kPagePrompt.size();
  const std::string_view between = received.substr(page, received.find(kEndPrompt) - page);
  // It ends with two empty lines, the page's and the closing prompt's, and holds no listing line.
  EXPECT_TRUE(between.ends_with(" \r\n \r\n")) << between;
  EXPECT_FALSE(Contains(between, "LINE"));
  EXPECT_EQ(Count(Received(), kPagePrompt), 1u);
  EXPECT_EQ(Count(Received(), kEndPrompt), 1u);
  EXPECT_EQ(Log(), "_12-12-26:  ADA LOVELACE VIEWED FILE SECT 1\r\n");
}

TEST_F(FileMenuTest, AShortListHasNoPauseAndQEndsItWithOneLogLine) {
  WriteList("FILES/UTILS/DIR1.BBS", NumberedLines(3));
  // Three lines fit on a page, so the end prompt follows at once; Q there ends the listing and the
  // section prompt comes back.
  ListFromMenu(1).WhenShows(std::string(kEndPrompt), "Q");
  LeaveMenu();
  RunFileMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Count(Received(), kPagePrompt), 0u);
  EXPECT_TRUE(Contains(Received(), "LINE 03\r\n \r\n" + std::string(kEndPrompt)));
  EXPECT_EQ(Count(Log(), "VIEWED FILE SECT 1"), 1u);
  // One line break in the whole log means a single log line.
  EXPECT_EQ(Count(Log(), "\r\n"), 1u);
}

// Other answers ask again; the page's lines alternate green and white, green first.
TEST_F(FileMenuTest, PagesHoldSeventeenLinesInAlternatingColours) {
  // 20 lines are 17 plus 3, one page break; the page prompt is counted twice only because X makes
  // it ask again.
  WriteList("FILES/UTILS/DIR1.BBS", NumberedLines(20));
  // With screen_type 3 each listed line starts with a colour prefix.
  board().caller.screen_type = 3;
  ListFromMenu(1)
      .WhenShows(std::string(kPagePrompt), "X")
      .WhenShows(std::string(kPagePrompt), "\r")
      .WhenShows(std::string(kEndPrompt), "\r");
  LeaveMenu();
  RunFileMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), std::string(kGreen) + "LINE 01\r\n" + std::string(kWhite) +
                                       "LINE 02\r\n" + std::string(kGreen) + "LINE 03"));
  EXPECT_TRUE(Contains(Received(), std::string(kGreen) + "LINE 17\r\n"));
  EXPECT_TRUE(Contains(Received(),
                       std::string(kGreen) + "LINE 18\r\n" + std::string(kWhite) + "LINE 19\r\n"))
      << "the second page starts green again";
  EXPECT_EQ(Count(Received(), kPagePrompt), 2u);
}

TEST_F(FileMenuTest, TheDownloadOfferReachesTheTransferMenu) {
  // D at the page prompt and D at the end prompt both open the transfer menu; 6 there leads back
  // to the section prompt, and each listing is logged.
  WriteList("FILES/UTILS/DIR1.BBS", NumberedLines(20));
  ListFromMenu(1).WhenShows(std::string(kPagePrompt), "D").WaitFor(std::string(kTransferMenu))
      .WhenShows(std::string(kMenuPrompt), "6");
  caller_.WhenShows(std::string(kSectionPrompt), "1\r")
      .WhenShows(std::string(kPagePrompt), "\r")
      .WhenShows(std::string(kEndPrompt), "D")
      .WaitFor(std::string(kTransferMenu))
      .WhenShows(std::string(kMenuPrompt), "6");
  LeaveMenu();
  RunFileMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Count(Received(), kTransferMenu), 2u);
  EXPECT_EQ(Count(Log(), "VIEWED FILE SECT 1"), 2u);
}

TEST_F(FileMenuTest, AMissingListSaysSoWithoutALogLine) {
  // Section 2 has no DIR2.BBS here: a message and a continue prompt, nothing logged.
  ListFromMenu(2).WhenShows("Sorry, no files are available.  Press Enter To Continue ", "\r");
  LeaveMenu();
  RunFileMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Log(), "");
}

TEST_F(FileMenuTest, AListThatIsADirectoryCountsAsMissing) {
  // A directory named DIR1.BBS is not read as a list.
  directory().Write("FILES/UTILS/DIR1.BBS/.keep", "");
  ListFromMenu(1).WhenShows("Sorry, no files are available.  Press Enter To Continue ", "\r");
  LeaveMenu();
  RunFileMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
}

// Level 2 sees sections 1 and 2 only; the number prompt refuses 3.
TEST_F(FileMenuTest, TheSectionPromptStopsAtTheHighestVisibleSection) {
  // DIR3.BBS is in the uploads section 3; level 2 is told the maximum is 2, and the prompt asks
  // again, which LeaveMenu answers.
  WriteList("FILES/UPLOADS/DIR3.BBS", {"SECRET UPLOAD"});
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "F")
      .WhenShows(std::string(kSectionPrompt), "3\r")
      .WaitFor(" Number Too Large:    2 Maximum.");
  LeaveMenu();
  RunFileMenu(2);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_FALSE(Contains(Received(), "SECRET UPLOAD"));
}

// With two sections both are ordinary: a level-2 caller lists the second.
TEST_F(FileMenuTest, OnABoardOfTwoSectionsEveryCallerSeesBoth) {
  // file_sections 2 leaves no uploads or private section, so section 2 is ordinary and open to
  // level 2.
  board().config.file_sections = 2;
  WriteList("FILES/TEXT/DIR2.BBS", {"SECOND SECTION LINE"});
  ListFromMenu(2).WhenShows(std::string(kEndPrompt), "\r");
  LeaveMenu();
  RunFileMenu(2);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "SECOND SECTION LINE"));
  EXPECT_FALSE(Contains(Received(), "Restricted Area"));
}

TEST_F(FileMenuTest, ARestrictedSectionRingsAndIsLogged) {
  WriteList("FILES/SYSOP/DIR4.BBS", {"SYSOP FILE"});
  caller_.Dial();
  Connect();
  // Section 4 is the private section of the fixture's board; level 7 is below the level that sees
  // it.
  board().caller.access_level = 7;
  ShowSection(board(), 4);
  // The denial ends with three bell characters.
  EXPECT_TRUE(Contains(Received(), "Restricted Area - Access Denied!\r\n\x07\x07\x07"));
  EXPECT_FALSE(Contains(Received(), "SYSOP FILE"));
  EXPECT_EQ(Log(), "_12-12-26:  ADA LOVELACE RESTRICTED AREA ATTEMPT\r\n");
}

class KeywordSearchTest : public FileMenuTest {
 protected:
  // One list per section: GAME in capitals is found in sections 2, 3 and 4 only, since section 1's
  // lower-case game is no match.
  void SetUp() override {
    FileMenuTest::SetUp();
    WriteList("FILES/UTILS/DIR1.BBS", {"HEADER ONE", "", "CHESS.ZIP  a game", "ZIP.EXE  packer"});
    WriteList("FILES/TEXT/DIR2.BBS", {"HEADER TWO", "GAME RULES.TXT  text"});
    WriteList("FILES/UPLOADS/DIR3.BBS", {"NEWGAME.ZIP  an upload"});
    WriteList("FILES/SYSOP/DIR4.BBS", {"GAMEKEYS.TXT  private"});
  }
  // Runs the search directly, without the menu, at the given level.
  void Search(std::string_view keyword, std::uint8_t level) {
    Connect();
    board().caller.access_level = level;
    KeywordSearch(board(), keyword);
  }
};

TEST_F(KeywordSearchTest, MatchesInTheSectionsTheLevelMaySee) {
  struct Case {
    std::uint8_t level;
    int sections;
  };
  caller_.Dial();
  Connect();
  // Level 2 sees sections 1 and 2, level 5 adds the uploads section 3, level 8 the private section
  // 4.
  for (const Case c : {Case{2, 2}, Case{5, 3}, Case{8, 4}}) {
    SCOPED_TRACE(::testing::Message() << "level " << int{c.level});
    // Each round checks only the output after this mark.
    const std::size_t from = Received().size();
    // One match prompt for each of sections 2 to c.sections, each with one matching line, then the
    // closing continue prompt.
    for (int n = 2; n <= c.sections; ++n)  // section 1 has no match
      caller_.WhenShows(std::string(kMatchPrompt), "\r");
    caller_.WhenShows(std::string(kContinue), "\r");
    board().caller.access_level = c.level;
    KeywordSearch(board(), "GAME");
    EXPECT_TRUE(ScriptDone()) << Received();
    const std::string_view seen = Received().substr(from);
    EXPECT_EQ(Count(seen, "Searching File Section #"), static_cast<std::size_t>(c.sections));
    EXPECT_TRUE(Contains(seen, "GAME RULES.TXT  text\r\n"));
    EXPECT_EQ(Contains(seen, "NEWGAME.ZIP"), c.sections >= 3);
    EXPECT_EQ(Contains(seen, "GAMEKEYS.TXT"), c.sections >= 4);
    EXPECT_FALSE(Contains(seen, "CHESS.ZIP  a game")) << "descriptions keep their case";
  }
}

TEST_F(KeywordSearchTest, AnEmptyKeywordListsEveryNonEmptyLine) {
  // At level 2 the search covers sections 1 and 2 and answers two match prompts.
  caller_.Dial()
      .WhenShows(std::string(kMatchPrompt), "\r")
      .WhenShows(std::string(kMatchPrompt), "\r")
      .WhenShows(std::string(kContinue), "\r");
  Search("", 2);
  EXPECT_TRUE(ScriptDone()) << Received();
  for (const char* line : {"HEADER ONE\r\n", "CHESS.ZIP  a game\r\n", "ZIP.EXE  packer\r\n",
                           "HEADER TWO\r\n", "GAME RULES.TXT  text\r\n"}) {
    EXPECT_TRUE(Contains(Received(), line)) << line;
  }
  // The blank line of DIR1.BBS would show as two line breaks in a row.
  EXPECT_FALSE(Contains(Received(), "\r\n\r\n")) << "the empty line is not sent";
}

TEST_F(KeywordSearchTest, QAtAMatchEndsTheSearch) {
  // Q at the first match, in section 1, stops the search although level 8 could see four sections.
  caller_.Dial().WhenShows(std::string(kMatchPrompt), "Q").WhenShows(std::string(kContinue), "\r");
  Search("ZIP", 8);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Count(Received(), "Searching File Section #"), 1u);
}

// A missing list of a titled section is skipped; of an untitled one it ends the search.
TEST_F(KeywordSearchTest, AMissingListIsSkippedOrEndsTheSearch) {
  // Section 1's list exists but is empty; section 2's is gone but the section has a title, so the
  // search goes on to section 3 and its NEWGAME.ZIP match.
  directory().Write("FILES/UTILS/DIR1.BBS", "");
  std::filesystem::remove(directory().path() / "FILES/TEXT/DIR2.BBS");
  caller_.Dial().WhenShows(std::string(kMatchPrompt), "\r").WhenShows(std::string(kContinue), "\r");
  Search("GAME", 5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "Searching File Section #3"));
  EXPECT_FALSE(Contains(Received(), "End Of Search"));

  // file_section_names counts from 1; with section 2 untitled, its missing list ends the search
  // before section 3.
  board().config.file_section_names[2] = "";
  caller_.WhenShows(std::string(kContinue), "\r");
  const std::size_t from = Received().size();
  KeywordSearch(board(), "GAME");
  EXPECT_TRUE(ScriptDone()) << Received();
  const std::string_view seen = Received().substr(from);
  EXPECT_TRUE(Contains(seen, "End Of Search"));
  EXPECT_FALSE(Contains(seen, "Searching File Section #3"));
}

TEST_F(KeywordSearchTest, TheSearchStopsAtTheHighestVisibleSectionEvenWithItsListMissing) {
  // Level 2 sees up to section 2; its missing list is skipped and the search ends there without
  // section 3.
  std::filesystem::remove(directory().path() / "FILES/TEXT/DIR2.BBS");
  caller_.Dial().WhenShows(std::string(kContinue), "\r");
  Search("GAME", 2);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_FALSE(Contains(Received(), "Searching File Section #3"));
  EXPECT_FALSE(Contains(Received(), "NEWGAME"));
}

TEST_F(FileMenuTest, TheKeywordIsUpperCasedWhenTyped) {
  WriteList("FILES/UTILS/DIR1.BBS", {"CHESS.ZIP  a game"});
  // The keyword is typed in lower case yet must match CHESS in capitals, while descriptions are
  // compared as they stand.
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "K")
      .WhenShows("Keyword or String: ", "chess\r")
      .WhenShows(std::string(kMatchPrompt), "\r")
      .WhenShows(std::string(kContinue), "\r")
      .WhenShows(std::string(kMenuPrompt), "Q");
  RunFileMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "CHESS.ZIP  a game\r\n"));
}

class TypeFileTest : public FileMenuTest {
 protected:
  // NOTES.TXT is in section 2 with 6 accesses, FRESH.TXT in the uploads section, and GONE.TXT is
  // indexed but has no file.
  void SetUp() override {
    FileMenuTest::SetUp();
    WriteFile("FILES/TEXT/NOTES.TXT", "FIRST LINE OF THE NOTES\r\n");
    WriteFile("FILES/UPLOADS/FRESH.TXT", "FRESH UPLOAD TEXT\r\n");
    WriteIndex({{"NOTES.TXT", 2, 6}, {"FRESH.TXT", kUploads, 0}, {"GONE.TXT", 2, 0}});
  }
};

TEST_F(TypeFileTest, TypingAFileCountsOneAccessAndLogsItsPath) {
  // The name is typed in lower case; X at the paging question asks again, C lists without pauses.
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "T")
      .WhenShows(std::string(kNamePrompt), "notes.txt\r")
      .WhenShows("With (P)aging or (C)ontinuous? ", "X")
      .WhenShows("With (P)aging or (C)ontinuous? ", "C")
      .WhenShows(std::string(kContinue), "\r")
      .WhenShows(std::string(kMenuPrompt), "Q");
  RunFileMenu(2);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "FIRST LINE OF THE NOTES"));
  // One viewing adds one access, 6 becomes 7, and the log names the file by its section's
  // directory.
  EXPECT_EQ(Index()[0].accesses, 7);
  EXPECT_EQ(Log(), "_12-12-26:  ADA LOVELACE VIEWED FILES\\TEXT\\NOTES.TXT\r\n");
}

TEST_F(TypeFileTest, ASecuredFileIsRefusedWithoutCountOrLogLine) {
  // Level 2 is below the uploads section's level, so FRESH.TXT is secured: no text, no count, no
  // log line, and the menu returns without a continue prompt.
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "T")
      .WhenShows(std::string(kNamePrompt), "FRESH.TXT\r")
      .WhenShows(std::string(kMenuPrompt), "Q");
  RunFileMenu(2);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(),
                       "Unauthorized Action Requested - Restricted Access.\r\n"
                       "FRESH.TXT Is Secured!\r\n"));
  EXPECT_FALSE(Contains(Received(), "FRESH UPLOAD TEXT"));
  EXPECT_EQ(Index()[1].accesses, 0);
  EXPECT_EQ(Log(), "");
}

// GONE.TXT is indexed, so its log line carries section 2's directory; NOWHERE.TXT is not, so only
// its name is logged; both get the same message.
TEST_F(TypeFileTest, MissingFilesAreNonExistentAndLoggedAlike) {
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "T")
      .WhenShows(std::string(kNamePrompt), "GONE.TXT\r")
      .WhenShows(std::string(kContinue), "\r")
      .WhenShows(std::string(kMenuPrompt), "T")
      .WhenShows(std::string(kNamePrompt), "NOWHERE.TXT\r")
      .WhenShows(std::string(kContinue), "\r")
      .WhenShows(std::string(kMenuPrompt), "Q");
  RunFileMenu(2);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "GONE.TXT Non-existent\r\n"));
  EXPECT_TRUE(Contains(Received(), "NOWHERE.TXT Non-existent\r\n"));
  EXPECT_EQ(Log(),
            "_12-12-26:  ADA LOVELACE VIEWED FILES\\TEXT\\GONE.TXT\r\n"
            "_12-12-26:  ADA LOVELACE VIEWED NOWHERE.TXT\r\n");
}

// A path that would have to be cut to its 25 characters names no file.
TEST_F(TypeFileTest, APathTooLongForItsFieldIsNotFound) {
  board().config.file_section_paths[2] = "FILES\\TEXT\\LONGER\\";  // 18 + 9 = 27
  WriteFile("FILES/TEXT/LONGER/NOTES.TXT", "HIDDEN BY LENGTH\r\n");
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "T")
      .WhenShows(std::string(kNamePrompt), "NOTES.TXT\r")
      .WhenShows(std::string(kContinue), "\r")
      .WhenShows(std::string(kMenuPrompt), "Q");
  RunFileMenu(2);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "NOTES.TXT Non-existent"));
  // Not found means not counted: accesses stay at 6.
  EXPECT_EQ(Index()[0].accesses, 6);
}

TEST_F(TypeFileTest, WhereIsAFileTellsItsSectionAndLogsTheLookUp) {
  // ".ZIP" and "ABC.DEFG" are answered by asking again; the found and the missing file each get a
  // continue prompt and a log line, the secured one neither.
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "W")
      .WhenShows(std::string(kNamePrompt), ".ZIP\r")
      .WhenShows(std::string(kNamePrompt), "ABC.DEFG\r")
      .WhenShows(std::string(kNamePrompt), "notes.txt\r")
      .WhenShows(std::string(kContinue), "\r")
      .WhenShows(std::string(kMenuPrompt), "W")
      .WhenShows(std::string(kNamePrompt), "MISSING.ZIP\r")
      .WhenShows(std::string(kContinue), "\r")
      .WhenShows(std::string(kMenuPrompt), "W")
      .WhenShows(std::string(kNamePrompt), "FRESH.TXT\r")
      .WhenShows(std::string(kMenuPrompt), "Q");
  RunFileMenu(2);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "NOTES.TXT Is In File Section < 2 >"));
  EXPECT_TRUE(Contains(Received(), "MISSING.ZIP Non-existent\r\n"));
  EXPECT_TRUE(Contains(Received(), "FRESH.TXT is secured\r\n"));
  EXPECT_EQ(Log(),
            "_12-12-26:  ADA LOVELACE LOOKED FOR NOTES.TXT\r\n"
            "_12-12-26:  ADA LOVELACE LOOKED FOR MISSING.ZIP\r\n");
}

TEST_F(TypeFileTest, ViewingAMissingArchiveSaysSo) {
  // V on a name indexed but not on disk gives the message and returns to the menu.
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "V")
      .WhenShows(std::string(kNamePrompt), "GONE.TXT\r")
      .WhenShows(std::string(kMenuPrompt), "Q");
  RunFileMenu(2);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "GONE.TXT Non-existent\r\n"));
}

TEST_F(FileMenuTest, TheArchiveViewerGetsItsArgumentLine) {
  // Built from main_path: /C, the batch file, REMOTE or LOCAL by local_mode, then the archive path
  // as given.
  board().config.main_path = "C:\\BBS\\";
  EXPECT_EQ(ViewArchiveArguments(board(), "C:\\FILES\\GAMES\\DEMO.ZIP"),
            "/C C:\\BBS\\VIEWARC.BAT REMOTE C:\\FILES\\GAMES\\DEMO.ZIP");
  board().line.local_mode = true;
  EXPECT_EQ(ViewArchiveArguments(board(), "X.ZIP"), "/C C:\\BBS\\VIEWARC.BAT LOCAL X.ZIP");
}

// Experts get the two-line menu; ? still shows the full menu screen once.
TEST_F(FileMenuTest, ExpertsGetTwoLinesAndQuestionMarkAnswersFromTheFullMenu) {
  WriteList("FILES/UTILS/DIR1.BBS", {"LINE 01"});
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "?")
      .WhenShows("THE FILE MENU SCREEN", "")
      .WhenShows(std::string(kMenuPrompt), "F")
      .WhenShows(std::string(kSectionPrompt), "1\r")
      .WhenShows(std::string(kEndPrompt), "\r");
  LeaveMenu();
  RunFileMenu(5, true);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(),
                       "(D)ownload (F)ile Listing (Q)uit (K)eyword (S)ign Off\r\n"
                       "(T)ype (U)pload (V)iew (W)here  (?) Display File Menu\r\n"));
  EXPECT_EQ(Count(Received(), "THE FILE MENU SCREEN"), 1u);
  EXPECT_TRUE(Contains(Received(), "LINE 01"));
}

TEST_F(FileMenuTest, QuestionMarkAndHashDoNothingForOthers) {
  // At level 5, ? and # only bring the menu back: the full screen precedes each of the three
  // prompts and maintenance does not open.
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "?")
      .WhenShows(std::string(kMenuPrompt), "#")
      .WhenShows(std::string(kMenuPrompt), "Q");
  RunFileMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Count(Received(), "THE FILE MENU SCREEN"), 3u);
  EXPECT_FALSE(Contains(Received(), "THE FILE MAINTENANCE SCREEN"));
}

TEST_F(FileMenuTest, TheSysopReachesMaintenanceWithHash) {
  // # at level 9 opens maintenance, whose option prompt has the section prompt's text; Enter there
  // returns to the file menu.
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "#")
      .WhenShows(std::string(kSectionPrompt), "\r")
      .WhenShows(std::string(kMenuPrompt), "Q");
  RunFileMenu(9);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "THE FILE MAINTENANCE SCREEN"));
  EXPECT_FALSE(Contains(Received(), "Time Remaining")) << "the sysop's time is not shown";
}

TEST_F(FileMenuTest, TransfersFromTheMenuReachTheTransferMenu) {
  // D and U each open the transfer menu, and 6 there returns to the file menu prompt.
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "D")
      .WaitFor(std::string(kTransferMenu))
      .WhenShows(std::string(kMenuPrompt), "6")
      .WhenShows(std::string(kMenuPrompt), "U")
      .WaitFor(std::string(kTransferMenu))
      .WhenShows(std::string(kMenuPrompt), "6")
      .WhenShows(std::string(kMenuPrompt), "Q");
  RunFileMenu(5);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Count(Received(), kTransferMenu), 2u);
}

// Every way out saves the index: here the caller's carrier drops in the middle.
TEST_F(FileMenuTest, TheIndexIsSavedWhenTheCallerIsLost) {
  WriteFile("FILES/TEXT/NOTES.TXT", "TEXT\r\n");
  WriteIndex({{"NOTES.TXT", 2, 0}});
  // The carrier drops at the paging question, after the access has been counted.
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "T")
      .WhenShows(std::string(kNamePrompt), "NOTES.TXT\r")
      .WaitFor("With (P)aging or (C)ontinuous? ")
      .DropCarrier();
  RunFileMenu(5);
  EXPECT_TRUE(ScriptDone());
  // The count reached FILES.BBS, the table was unloaded and XON/XOFF restored, as after a normal
  // save.
  EXPECT_EQ(Index()[0].accesses, 1);
  EXPECT_FALSE(board().file_index.loaded);
  EXPECT_TRUE(board().line.xon_xoff);
}

using FileMenuDeathTest = FileMenuTest;

// F10 ends the program from inside the file system; the index is written first.
TEST_F(FileMenuDeathTest, F10WhileTheIndexIsLoadedSavesIt) {
  ::testing::FLAGS_gtest_death_test_style = "fast";
  // NOTES.TXT starts with no accesses, so a saved 1 shows the view was counted and written before
  // the exit.
  WriteFile("FILES/TEXT/NOTES.TXT", "TEXT\r\n");
  WriteIndex({{"NOTES.TXT", 2, 0}});
  caller_.Dial()
      .WhenShows(std::string(kMenuPrompt), "T")
      .WhenShows(std::string(kNamePrompt), "NOTES.TXT\r")
      .WaitFor("With (P)aging or (C)ontinuous? ")
      .SysopExtendedKey(0x44);
  // With the fast death-test style RunFileMenu runs in a child process, which must exit with code
  // 0; FILES.BBS is then read in the test's own process, so the count can only come from the
  // child's save.
  EXPECT_EXIT(RunFileMenu(5), ::testing::ExitedWithCode(0), "");
  const auto saved = Index();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].accesses, 1);
}

}  // namespace
}  // namespace virl
