// Files entering sections and moving between them: the entry, the list line, the log line
// and the file on disk; a move that fails half-way never loses the file.
#include "files/section_files.h"

#include <gtest/gtest.h>

#include "files/file_fixture.h"
#include "files/file_index.h"
#include "files/file_sections.h"
#include "support/text_search.h"

namespace virl {
namespace {

using testing::Contains;
using testing::Count;

constexpr std::string_view kDescriptionPrompt = "Description -> ";

// Every test starts with the index loaded from disk, and the protocol name is LOCAL, which is why
// the log lines below end in "- LOCAL".
class SectionFilesTest : public testing::FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    board().file_section.protocol_name = "LOCAL";
    LoadFileIndex(board());
  }
  // Takes a path relative to the board directory, written with forward slashes.
  bool Exists(const std::string& relative) {
    return std::filesystem::exists(directory().path() / relative);
  }
};

// A new list holds the four header lines plus an entry for the list file itself. That entry is
// also indexed and logged as an upload.
TEST_F(SectionFilesTest, CreateSectionListWritesTheHeaderAndIndexesTheListItself) {
  CreateSectionList(board(), 2);
  const auto lines = List("FILES/TEXT/DIR2.BBS");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], std::string(78, '\xCD'));
  EXPECT_EQ(lines[1], "                <><>  Text Files FILES SECTION  <><>");
  EXPECT_EQ(lines[3], std::string(19, ' '));
  EXPECT_EQ(lines[4].substr(0, 14), "DIR2.BBS      ");
  EXPECT_EQ(lines[4].substr(38), "LISTING OF FILES IN THIS FILES SECTION  ");
  EXPECT_EQ(lines[4].size(), 78u);
  // The index was empty before the call, so the list's own entry is the only one.
  ASSERT_EQ(board().file_index.entries.size(), 1u);
  EXPECT_EQ(board().file_index.entry(1).name, "DIR2.BBS");
  EXPECT_EQ(board().file_index.entry(1).section, 2);
  EXPECT_EQ(Log(), "_12-12-26:  ADA LOVELACE UPLOADED DIR2.BBS - LOCAL\r\n");
}

// The first file of a section without a list makes a list of that one line.
TEST_F(SectionFilesTest, AddingToASectionWithoutAListCreatesItWithoutHeader) {
  // A 1152-byte file shows as 2K in its line, and the caller is shown a 40-column ruler before the
  // description prompt.
  WriteFile("FILES/UPLOADS/NEW.TXT", std::string(1152, 'x'));
  caller_.Dial().WhenShows(std::string(kDescriptionPrompt), "Fresh From A Caller\r");
  Connect();
  EXPECT_TRUE(AddFileEntry(board(), "NEW.TXT", kUploads));
  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(List("FILES/UPLOADS/DIR3.BBS"),
            std::vector<std::string>{Line("NEW.TXT", 1152, "Fresh From A Caller")});
  // Section kUploads keeps its files in FILES/UPLOADS, so no move is reported.
  EXPECT_FALSE(Contains(Received(), "From: ")) << "nothing moves within the uploads section";
  EXPECT_TRUE(Contains(Received(),
                       "               1   5   10   15   20   25   30   35   40\r\n"
                       "40 space limit |...|....|....|....|....|....|....|....|\r\n"));
}

// The first, empty answer is not stored; only the second is, blank-filled to 40 columns.
TEST_F(SectionFilesTest, AnEmptyDescriptionIsAskedAgain) {
  WriteFile("FILES/UPLOADS/NEW.TXT", "x");
  caller_.Dial()
      .WhenShows(std::string(kDescriptionPrompt), "\r")
      .WhenShows(std::string(kDescriptionPrompt), "second try\r");
  Connect();
  AddFileEntry(board(), "NEW.TXT", kUploads);
  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(List("FILES/UPLOADS/DIR3.BBS")[0].substr(38), "second try" + std::string(30, ' '));
}

// DIRTOOLS.ZIP is an ordinary file: only a section's own list stays where it is.
TEST_F(SectionFilesTest, AFileForAnotherSectionMovesOutOfTheUploads) {
  WriteFile("FILES/UPLOADS/DIRTOOLS.ZIP", "zip");
  caller_.Dial().WhenShows(std::string(kDescriptionPrompt), "Tools\r");
  Connect();
  AddFileEntry(board(), "DIRTOOLS.ZIP", 1);
  EXPECT_TRUE(ScriptDone());
  EXPECT_TRUE(Exists("FILES/UTILS/DIRTOOLS.ZIP"));
  EXPECT_FALSE(Exists("FILES/UPLOADS/DIRTOOLS.ZIP"));
  EXPECT_TRUE(Contains(Received(),
                       "From: FILES\\UPLOADS\\DIRTOOLS.ZIP To: FILES\\UTILS\\DIRTOOLS.ZIP\r\n"));
  EXPECT_EQ(List("FILES/UTILS/DIR1.BBS").size(), 1u);
  EXPECT_EQ(Log(), "_12-12-26:  ADA LOVELACE UPLOADED DIRTOOLS.ZIP - LOCAL\r\n");
}

// With the index at kMaxFileEntries, adding a file fails with a message and the file stays in the
// uploads directory. A new list still gets its header but no entry for itself, and nothing is
// logged.
TEST_F(SectionFilesTest, AFullIndexTakesNoMoreAndChangesNothing) {
  board().file_index.entries.assign(kMaxFileEntries, FileEntry{"X", 1, 0});
  WriteFile("FILES/UPLOADS/NEW.TXT", "x");
  caller_.Dial().WaitFor("File space currently full.");
  Connect();
  EXPECT_FALSE(AddFileEntry(board(), "NEW.TXT", 1));
  CreateSectionList(board(), 2);
  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(board().file_index.entries.size(), kMaxFileEntries);
  EXPECT_TRUE(Exists("FILES/UPLOADS/NEW.TXT"));
  EXPECT_FALSE(Exists("FILES/UTILS/DIR1.BBS"));
  EXPECT_EQ(List("FILES/TEXT/DIR2.BBS").size(), 4u) << "the header only";
  EXPECT_EQ(Log(), "");
}

// Directories that begin alike are on one drive: the file is renamed.
TEST_F(SectionFilesTest, OnOneDriveTheFileIsRenamedAndNothingIsOverwritten) {
  WriteFile("FILES/TEXT/A.TXT", "from text");
  EXPECT_TRUE(MoveFileBetweenSections(board(), "A.TXT", 2, 1));
  EXPECT_EQ(directory().Read("FILES/UTILS/A.TXT"), "from text");
  WriteFile("FILES/TEXT/A.TXT", "another");
  EXPECT_FALSE(MoveFileBetweenSections(board(), "A.TXT", 2, 1));
  EXPECT_EQ(directory().Read("FILES/UTILS/A.TXT"), "from text");
  EXPECT_EQ(directory().Read("FILES/TEXT/A.TXT"), "another");
}

class CrossDriveMoveTest : public SectionFilesTest {
 protected:
  void SetUp() override {
    SectionFilesTest::SetUp();
    board().config.file_section_paths[2] = "ARCHIVE\\TEXT\\";  // another first character
    directory().Write("ARCHIVE/TEXT/.keep", "");
  }
};

// Because 7 is odd, i*7 runs through every byte value, so the copy must carry all 256 values
// unchanged.
TEST_F(CrossDriveMoveTest, AcrossDrivesTheFileIsCopiedWholeAndTheSourceGoes) {
  std::string bytes;
  for (int i = 0; i < 20000; ++i)
    bytes += static_cast<char>(i * 7);
  WriteFile("FILES/UTILS/BIG.BIN", bytes);
  EXPECT_TRUE(MoveFileBetweenSections(board(), "BIG.BIN", 1, 2));
  EXPECT_EQ(directory().Read("ARCHIVE/TEXT/BIG.BIN"), bytes);
  EXPECT_FALSE(Exists("FILES/UTILS/BIG.BIN"));
}

// While disk_full is in scope, writes past 8192 bytes fail, which stops the copy part way through
// the 20000 bytes.
TEST_F(CrossDriveMoveTest, AFailingWriteKeepsTheSourceAndLeavesNoPartialCopy) {
  const std::string bytes(20000, 'b');
  WriteFile("FILES/UTILS/BIG.BIN", bytes);
  {
    const testing::FileSizeLimit disk_full(8192);
    EXPECT_FALSE(MoveFileBetweenSections(board(), "BIG.BIN", 1, 2));
  }
  EXPECT_EQ(directory().Read("FILES/UTILS/BIG.BIN"), bytes);
  EXPECT_FALSE(Exists("ARCHIVE/TEXT/BIG.BIN"));
}

// An existing target file stops the copy, and neither side's file is changed.
TEST_F(CrossDriveMoveTest, ACopyNeverReplacesAFileInTheTarget) {
  WriteFile("FILES/UTILS/SAME.TXT", "new");
  WriteFile("ARCHIVE/TEXT/SAME.TXT", "old");
  EXPECT_FALSE(MoveFileBetweenSections(board(), "SAME.TXT", 1, 2));
  EXPECT_EQ(directory().Read("ARCHIVE/TEXT/SAME.TXT"), "old");
  EXPECT_EQ(directory().Read("FILES/UTILS/SAME.TXT"), "new");
}

}  // namespace
}  // namespace virl
