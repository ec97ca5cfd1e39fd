// FILES.BBS loaded and saved, look-ups in the index, the secured rule and the sections a
// caller may see, XON/XOFF while the index is loaded.
#include "files/file_index.h"

#include <gtest/gtest.h>

#include "files/file_fixture.h"
#include "files/file_sections.h"

namespace virl {
namespace {

// Adds nothing to FilesFixture; each test builds FILES.BBS with WriteIndex, reads it back with
// Index() and works on the index held in board().
class FileIndexTest : public testing::FilesFixture {};

TEST_F(FileIndexTest, LoadAndSaveKeepEveryRecordAndTurnXonXoffOffAndOn) {
  // Each record is name, section and accesses; 32767, the largest std::int16_t, must come back
  // unchanged.
  WriteIndex({{"A.ZIP", 1, 3}, {"B.TXT", 2, 0}, {"C", 4, 32767}});
  LoadFileIndex(board());
  EXPECT_TRUE(board().file_index.loaded);
  EXPECT_FALSE(board().line.xon_xoff);
  ASSERT_EQ(board().file_index.entries.size(), 3u);
  // entry() counts from 1: entry(3) is C, the third record written.
  EXPECT_EQ(board().file_index.entry(3).accesses, 32767);
  board().file_index.entry(1).accesses = 4;
  SaveFileIndex(board());
  // Saving empties and unloads the table and turns XON/XOFF back on, the reverse of what loading
  // did.
  EXPECT_FALSE(board().file_index.loaded);
  EXPECT_TRUE(board().line.xon_xoff);
  EXPECT_TRUE(board().file_index.entries.empty());
  const auto saved = Index();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0].accesses, 4);
  EXPECT_EQ(saved[2].name, "C");
  // Three records and nothing else: the file holds fixed-size records with no header.
  EXPECT_EQ(directory().Read("FILES.BBS").size(), 3 * kFileEntrySize);
}

TEST_F(FileIndexTest, XonXoffIsOnAfterEverySaveWhateverItWasBefore) {
  board().line.xon_xoff = false;
  LoadFileIndex(board());
  SaveFileIndex(board());
  EXPECT_TRUE(board().line.xon_xoff);
}

// Without FILES.BBS the load still succeeds with no entries, a look-up gives 0 for not found, and
// the save writes a file of zero bytes.
TEST_F(FileIndexTest, AMissingIndexIsEmptyAndTheSaveCreatesIt) {
  LoadFileIndex(board());
  EXPECT_TRUE(board().file_index.entries.empty());
  EXPECT_EQ(FindFileEntry(board(), "A.ZIP"), 0);
  SaveFileIndex(board());
  EXPECT_TRUE(std::filesystem::exists(directory().path() / "FILES.BBS"));
  EXPECT_EQ(directory().Read("FILES.BBS"), "");
}

// The table holds 1000; the records behind them are written back untouched.
TEST_F(FileIndexTest, RecordsPastAThousandSurviveASave) {
  std::vector<FileEntry> entries;
  // Record i is named F<i> in section 1 with i accesses, so each saved record can be matched to
  // its place.
  for (int i = 1; i <= 1003; ++i)
    entries.push_back(
        {CountedString<14>("F" + std::to_string(i)), 1, static_cast<std::int16_t>(i)});
  WriteIndex(entries);
  LoadFileIndex(board());
  EXPECT_EQ(board().file_index.entries.size(), kMaxFileEntries);
  EXPECT_TRUE(board().file_index.full());
  // F1001 lies past the table, so the look-up misses it even though it is in the file.
  EXPECT_EQ(FindFileEntry(board(), "F1001"), 0);
  // entry(1000) is F1000, the last record loaded; saved[999] below is the same record counted from
  // 0.
  board().file_index.entry(1000).accesses = 0;
  SaveFileIndex(board());
  const auto saved = Index();
  ASSERT_EQ(saved.size(), 1003u);
  EXPECT_EQ(saved[999].accesses, 0);
  EXPECT_EQ(saved[1002].name, "F1003");
  EXPECT_EQ(saved[1002].accesses, 1003);
}

// FindFileEntry gives the 1-based position of the first match: in B.ZIP, A.ZIP, A.ZIP the answer
// is 2, not 3; the first call runs on an empty table.
TEST_F(FileIndexTest, FindFileEntryReturnsTheFirstOfTwinsAndZeroForNone) {
  LoadFileIndex(board());
  EXPECT_EQ(FindFileEntry(board(), "A.ZIP"), 0);
  board().file_index.entries = {{"B.ZIP", 1, 0}, {"A.ZIP", 2, 0}, {"A.ZIP", 1, 0}};
  EXPECT_EQ(FindFileEntry(board(), "A.ZIP"), 2);
  EXPECT_EQ(FindFileEntry(board(), "a.zip"), 0) << "names compare exactly";
  EXPECT_EQ(FindFileEntry(board(), ""), 0);
}

TEST_F(FileIndexTest, SecuredBySectionAndLevel) {
  BoardConfig& config = board().config;
  config.file_sections = 10;
  config.upload_level = 5;
  config.private_file_level = 8;
  // With ten sections, 9 is the uploads section, guarded by upload_level 5, and 10 the private
  // one, guarded by private_file_level 8; section 5 is ordinary.
  board().file_index.entries = {{"FIVE", 5, 0}, {"NINE", 9, 0}, {"TEN", 10, 0}};
  struct Case {
    const char* name;
    std::uint8_t level;
    bool secured;
  };
  // NINE is secured at level 3 but not at 5, TEN at 7 but not at 8; FIVE is open even at level 0,
  // and NONE, absent from the index, is not secured.
  for (const Case c : {Case{"FIVE", 0, false}, Case{"NINE", 3, true}, Case{"NINE", 5, false},
                       Case{"TEN", 7, true}, Case{"TEN", 8, false}, Case{"NONE", 0, false}}) {
    board().caller.access_level = c.level;
    EXPECT_EQ(IsSecured(board(), c.name), c.secured) << c.name << " at level " << int{c.level};
  }
}

TEST_F(FileIndexTest, HighestVisibleSectionByLevel) {
  BoardConfig& config = board().config;
  config.file_sections = 10;
  struct Case {
    std::uint8_t level;
    int highest;
  };
  // Level 2 stops at section 8, levels 5 and 7 reach the uploads section 9, levels 8 and 9 all
  // ten.
  for (const Case c : {Case{2, 8}, Case{5, 9}, Case{7, 9}, Case{8, 10}, Case{9, 10}}) {
    board().caller.access_level = c.level;
    EXPECT_EQ(HighestVisibleSection(board()), c.highest) << "level " << int{c.level};
  }
}

// The settings have room for 20 sections; a larger TOTFILE is held there.
TEST_F(FileIndexTest, NoMoreThanTwentySectionsAreEverUsed) {
  BoardConfig& config = board().config;
  // TOTFILE 30 is cut to 20: the highest section is 20, the uploads section 19, and anything past
  // 20 is no section and has no directory.
  config.file_sections = 30;
  board().caller.access_level = 9;
  EXPECT_EQ(HighestVisibleSection(board()), 20);
  EXPECT_EQ(UploadSection(config), 19);
  EXPECT_TRUE(IsSection(config, 20));
  EXPECT_FALSE(IsSection(config, 21));
  EXPECT_EQ(SectionDirectory(config, 25), "");
}

// With one or two sections there is no uploads or private section: everything is open.
TEST_F(FileIndexTest, BoardsWithFewerThanThreeSectionsHaveOnlyOrdinarySections) {
  BoardConfig& config = board().config;
  board().caller.access_level = 2;
  board().file_index.entries = {{"ONE", 1, 0}, {"TWO", 2, 0}};
  for (const std::uint8_t sections : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
    config.file_sections = sections;
    // For 0 sections the cast wraps -1 to 255; whatever these fields hold, fewer than three
    // sections give no uploads or private section.
    config.upload_section = static_cast<std::uint8_t>(sections - 1);  // as the settings derive
    config.private_file_section = sections;
    EXPECT_EQ(UploadSection(config), 0);
    EXPECT_EQ(PrivateFileSection(config), 0);
    // A level-2 caller sees every section there is: 0, 1 or 2.
    EXPECT_EQ(HighestVisibleSection(board()), sections);
    EXPECT_FALSE(IsSecured(board(), "ONE"));
    EXPECT_FALSE(IsSecured(board(), "TWO"));
  }
}

TEST_F(FileIndexTest, FileInSectionNeedsAValidNameAndAReadableFile) {
  // NOTES.TXT is in FILES/TEXT, section 2's directory, and SUB is a directory beside it.
  WriteFile("FILES/TEXT/NOTES.TXT", "notes\r\n");
  directory().Write("FILES/TEXT/SUB/.keep", "");
  EXPECT_TRUE(FileInSection(board(), "NOTES.TXT", 2));
  EXPECT_FALSE(FileInSection(board(), "NOTES.TXT", 1));
  EXPECT_FALSE(FileInSection(board(), "", 2));
  EXPECT_FALSE(FileInSection(board(), "SUB", 2)) << "a directory is no file";
  EXPECT_FALSE(FileInSection(board(), "..", 2));
  // Sections 0 and 99 are outside the board, so even a real file is not found.
  EXPECT_FALSE(FileInSection(board(), "NOTES.TXT", 0));
  EXPECT_FALSE(FileInSection(board(), "NOTES.TXT", 99));
}

}  // namespace
}  // namespace virl
