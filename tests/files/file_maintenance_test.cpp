// File maintenance in calls: the sysop comes in from the maintenance menu and renames,
// moves, re-describes, deletes and installs files; list rewrites that fail leave the old
// list, and moves that fail leave the file where it was.
#include "files/sysop_file_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/sysop_shell.h"
#include "files/file_fixture.h"
#include "files/file_index.h"
#include "files/file_menu.h"
#include "support/text_search.h"
#include "terminal/clock.h"

namespace virl {
namespace {

using testing::Contains;
using testing::Count;

// Texts the scripted caller waits for before answering; they must match the board's output
// exactly, or ScriptDone() reports the script unfinished.
constexpr std::string_view kMenu = "THE FILE MAINTENANCE SCREEN";
constexpr std::string_view kOptionPrompt = " Select Option or Press (ENTER) To Exit: ";
// One line of the edit screen, used as the sign that the screen is up.
constexpr std::string_view kEditScreen = "4 - Delete from FILES.BBS and/or disk";
constexpr std::string_view kNamePrompt = "File Name: ";
constexpr std::string_view kSectionPrompt = "Which Section (List = ?): ";
constexpr std::string_view kDescriptionPrompt = "Description -> ";
constexpr std::string_view kDiskQuestion = "Delete the file from the disk (Y/N)? ";
constexpr std::string_view kChessDescription = "A Game Of Chess";

class FileMaintenanceTest : public testing::FilesFixture {
 protected:
  // Section 1's directory FILES/UTILS gets CHESS.ZIP of 3000 bytes and a list whose four header
  // lines are followed by DIR1.BBS itself at [4], CHESS.ZIP at [5] and ZIP.EXE at [6]; ZIP.EXE has
  // a line and an index record but no file.
  void SetUp() override {
    FilesFixture::SetUp();
    WriteFile("FILES/UTILS/CHESS.ZIP", std::string(3000, 'c'));
    utilities_ = testing::Join(ListHeader("Utilities"), {Line("DIR1.BBS", 600, kOwnListDescription),
                                                         Line("CHESS.ZIP", 3000, kChessDescription),
                                                         Line("ZIP.EXE", 9000, "The Packer")});
    WriteList("FILES/UTILS/DIR1.BBS", utilities_);
    // The index follows the list's order, so CHESS.ZIP is record 1 counted from 0, with 12
    // accesses that edits must keep.
    WriteIndex({{"DIR1.BBS", 1, 0}, {"CHESS.ZIP", 1, 12}, {"ZIP.EXE", 1, 3}});
  }

  // The sysop at the maintenance menu; `steps` is his script after the first menu.
  void RunMaintenance() {
    // The whole script must be queued before this call, since FileMenu runs the visit to its end;
    // with sysop_entry set it opens on the maintenance screen.
    Connect();
    board().caller.access_level = 9;
    board().file_section.sysop_entry = true;
    ReadClock(board(), kClockStart);
    FileMenu(board());
  }
  // Opens the edit screen of `name` from the menu.
  testing::ScriptedCaller& Edit(std::string_view name) {
    // The menu screen needs no answer; E goes as a single key, the name ends with a carriage
    // return, and the script is returned so each test chains its own steps.
    return caller_.WhenShows(std::string(kMenu), "")
        .WhenShows(std::string(kOptionPrompt), "E")
        .WhenShows(std::string(kNamePrompt), std::string(name) + "\r");
  }
  // Leaves the edit screen and the menu.
  void Leave() {
    // An empty answer waits for the edit screen; Enter at its prompt goes back to the menu, and
    // Enter at the menu's prompt ends maintenance, since only Enter leaves it.
    caller_.WhenShows(std::string(kEditScreen), "")
        .WhenShows(std::string(kOptionPrompt), "\r")
        .WhenShows(std::string(kMenu), "")
        .WhenShows(std::string(kOptionPrompt), "\r");
  }
  // Paths are relative to the fixture's directory, written with forward slashes.
  bool Exists(const std::string& relative) {
    return std::filesystem::exists(directory().path() / relative);
  }
  // The chess line after the edit, from column 13 on, as it was.
  static std::string ChessTail() { return Line("CHESS.ZIP", 3000, kChessDescription).substr(12); }

  // The fixture's DIR1.BBS line by line, the reference the tests compare against.
  std::vector<std::string> utilities_;
};

TEST_F(FileMaintenanceTest, RenameKeepsSizeDateAndDescriptionAndLaterOptionsUseTheNewName) {
  caller_.Dial();
  // The lower-case name is stored in capitals, as the edit screen's name line shows, and option 3
  // after it works on the renamed entry.
  Edit("CHESS.ZIP")
      .WhenShows(std::string(kOptionPrompt), "1\r")
      .WhenShows("New File Name: ", "kings.zip\r")
      .WhenShows("1 - Name    : KINGS.ZIP", "")
      .WhenShows(std::string(kOptionPrompt), "3\r")
      .WhenShows(std::string(kDescriptionPrompt), "Kings And Queens\r")
      .WhenShows("Accept New Description? (Y/N) ", "Y");
  Leave();
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Exists("FILES/UTILS/KINGS.ZIP"));
  EXPECT_FALSE(Exists("FILES/UTILS/CHESS.ZIP"));
  const auto list = List("FILES/UTILS/DIR1.BBS");
  ASSERT_EQ(list.size(), utilities_.size());
  // Name column refilled to 12 characters, the next 26 kept from the old line, and the new
  // description blank-filled to 40.
  EXPECT_EQ(list[5],
            "KINGS.ZIP   " + ChessTail().substr(0, 26) + BlankFilled("Kings And Queens", 40));
  // The old description is shown padded to its 40 characters.
  EXPECT_TRUE(Contains(Received(), "Current: " + BlankFilled(kChessDescription, 40)));
  const auto index = Index();
  ASSERT_EQ(index.size(), 3u);
  // The index record is renamed in place: still second, in section 1, with its 12 accesses.
  EXPECT_EQ(index[1].name, "KINGS.ZIP");
  EXPECT_EQ(index[1].section, 1);
  EXPECT_EQ(index[1].accesses, 12);
  EXPECT_EQ(board().file_section.protocol_name, "LOCAL");
}

TEST_F(FileMaintenanceTest, RenamingToANamePresentInTheDirectoryChangesNothing) {
  WriteFile("FILES/UTILS/TAKEN.ZIP", "x");
  caller_.Dial();
  Edit("CHESS.ZIP")
      .WhenShows(std::string(kOptionPrompt), "1\r")
      .WhenShows("New File Name: ", "TAKEN.ZIP\r")
      .WaitFor("TAKEN.ZIP Already Exists");
  // The refusal message leaves the edit screen up, and Leave closes it.
  Leave();
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
  // List, index and the existing TAKEN.ZIP are all untouched.
  EXPECT_EQ(List("FILES/UTILS/DIR1.BBS"), utilities_);
  EXPECT_EQ(Index()[1].name, "CHESS.ZIP");
  EXPECT_EQ(directory().Read("FILES/UTILS/TAKEN.ZIP"), "x");
}

TEST_F(FileMaintenanceTest, ADescriptionAnsweredNLeavesTheLineByteForByte) {
  const std::string before = directory().Read("FILES/UTILS/DIR1.BBS");
  caller_.Dial();
  Edit("CHESS.ZIP")
      .WhenShows(std::string(kOptionPrompt), "3\r")
      .WhenShows(std::string(kDescriptionPrompt), "Something Else\r")
      .WhenShows("Accept New Description? (Y/N) ", "N");
  Leave();
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
  // Byte for byte: refusing the description leaves the whole file as it was, not only its text.
  EXPECT_EQ(directory().Read("FILES/UTILS/DIR1.BBS"), before);
}

TEST_F(FileMaintenanceTest, AnUnknownNameIsNonExistent) {
  caller_.Dial();
  // An unknown name goes straight back to the menu, so only the menu and Enter follow.
  Edit("NOPE.ZIP").WaitFor("NOPE.ZIP Non-existent");
  caller_.WhenShows(std::string(kMenu), "").WhenShows(std::string(kOptionPrompt), "\r");
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
}

// The new section has no list yet: it gets its header and own line, then the moved line.
TEST_F(FileMaintenanceTest, MovingToASectionWithoutAListCreatesItWithItsHeader) {
  caller_.Dial();
  // ? lists the sections and asks again; section 2 is FILES\TEXT, which has no DIR2.BBS yet.
  Edit("CHESS.ZIP")
      .WhenShows(std::string(kOptionPrompt), "2\r")
      .WhenShows(std::string(kSectionPrompt), "?\r")
      .WhenShows(std::string(kSectionPrompt), "2\r")
      .WhenShows("2 - Section : 2", "");
  Leave();
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Exists("FILES/TEXT/CHESS.ZIP"));
  EXPECT_FALSE(Exists("FILES/UTILS/CHESS.ZIP"));
  // The move is reported with DOS-style paths of both ends.
  EXPECT_TRUE(Contains(Received(), "From: FILES\\UTILS\\CHESS.ZIP To: FILES\\TEXT\\CHESS.ZIP"));
  const auto text = List("FILES/TEXT/DIR2.BBS");
  // Four header lines with the section's title at [1], DIR2.BBS's own line at [4] and the moved
  // line at [5], unchanged.
  ASSERT_EQ(text.size(), 6u);
  EXPECT_EQ(text[1], "                <><>  Text Files FILES SECTION  <><>");
  EXPECT_TRUE(IsLineOf(text[4], "DIR2.BBS"));
  EXPECT_EQ(text[5], Line("CHESS.ZIP", 3000, kChessDescription));
  auto utilities = utilities_;
  utilities.erase(utilities.begin() + 5);
  EXPECT_EQ(List("FILES/UTILS/DIR1.BBS"), utilities);
  const auto index = Index();
  // The new list is indexed too, as a fourth record appended last, and its creation is logged as
  // an upload.
  ASSERT_EQ(index.size(), 4u);
  EXPECT_EQ(index[1].section, 2);
  EXPECT_EQ(index[3].name, "DIR2.BBS");
  EXPECT_EQ(Log(), "_12-12-26:  ADA LOVELACE UPLOADED DIR2.BBS - LOCAL\r\n");
}

TEST_F(FileMaintenanceTest, SectionsSharingADirectoryMoveTheLineButNoFile) {
  // file_section_paths counts from 1, so this points section 2 at section 1's directory.
  board().config.file_section_paths[2] = "FILES\\UTILS\\";
  caller_.Dial();
  Edit("CHESS.ZIP")
      .WhenShows(std::string(kOptionPrompt), "2\r")
      .WhenShows(std::string(kSectionPrompt), "2\r")
      .WhenShows("2 - Section : 2", "");
  Leave();
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Exists("FILES/UTILS/CHESS.ZIP"));
  // No From/To report, since nothing moves on disk; the line goes to the end of DIR2.BBS in the
  // same directory.
  EXPECT_FALSE(Contains(Received(), "From: "));
  EXPECT_EQ(List("FILES/UTILS/DIR2.BBS").back(), Line("CHESS.ZIP", 3000, kChessDescription));
}

TEST_F(FileMaintenanceTest, MovingWithinItsOwnSectionPutsTheLineLast) {
  caller_.Dial();
  // Moving to section 1, where it already is, takes the line out and appends it: ZIP.EXE rises to
  // [5] and the length is unchanged.
  Edit("CHESS.ZIP")
      .WhenShows(std::string(kOptionPrompt), "2\r")
      .WhenShows(std::string(kSectionPrompt), "1\r")
      .WhenShows("2 - Section : 1", "");
  Leave();
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
  const auto list = List("FILES/UTILS/DIR1.BBS");
  ASSERT_EQ(list.size(), utilities_.size());
  EXPECT_EQ(list.back(), utilities_[5]);
  EXPECT_EQ(list[5], utilities_[6]);
}

TEST_F(FileMaintenanceTest, DeleteWithNKeepsTheFileAndWithYRemovesIt) {
  caller_.Dial();
  // After a delete the board returns to the menu without the edit screen, so the next Edit starts
  // there.
  Edit("CHESS.ZIP")
      .WhenShows(std::string(kOptionPrompt), "4\r")
      .WhenShows(std::string(kDiskQuestion), "N");
  Edit("ZIP.EXE")
      .WhenShows(std::string(kOptionPrompt), "4\r")
      .WhenShows(std::string(kDiskQuestion), "Y")
      .WaitFor("ZIP.EXE Non-existent");  // never on disk
  caller_.WhenShows(std::string(kMenu), "").WhenShows(std::string(kOptionPrompt), "\r");
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
  // N removes only the line, so the file stays; the two deletions leave DIR1.BBS two lines shorter
  // and the index with just DIR1.BBS.
  EXPECT_TRUE(Contains(Received(),
                       "CHESS.ZIP    Removed From FILES\\UTILS\\DIR1.BBS\r\n"
                       "File deleted from the directory)\r\n"));
  EXPECT_TRUE(Exists("FILES/UTILS/CHESS.ZIP"));
  EXPECT_EQ(List("FILES/UTILS/DIR1.BBS").size(), utilities_.size() - 2);
  const auto index = Index();
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[0].name, "DIR1.BBS");
}

TEST_F(FileMaintenanceTest, DeleteWithYRemovesTheFileFromTheDisk) {
  caller_.Dial();
  // Y deletes the file as well; the index drops from three records to two.
  Edit("CHESS.ZIP")
      .WhenShows(std::string(kOptionPrompt), "4\r")
      .WhenShows(std::string(kDiskQuestion), "Y")
      .WaitFor("File deleted from the disk.");
  caller_.WhenShows(std::string(kMenu), "").WhenShows(std::string(kOptionPrompt), "\r");
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_FALSE(Exists("FILES/UTILS/CHESS.ZIP"));
  EXPECT_EQ(Index().size(), 2u);
}

TEST_F(FileMaintenanceTest, InstallingFromTheUploadsMovesDescribesListsAndIndexes) {
  // 1100 bytes, so the appended list line must show that size.
  WriteFile("FILES/UPLOADS/NEWTOOL.ZIP", std::string(1100, 'n'));
  caller_.Dial()
      .WhenShows(std::string(kMenu), "")
      .WhenShows(std::string(kOptionPrompt), "I")
      .WhenShows(std::string(kNamePrompt), "NEWTOOL.ZIP\r")
      .WhenShows(std::string(kSectionPrompt), "\r")  // Enter asks again
      .WhenShows(std::string(kSectionPrompt), "1\r")
      .WhenShows(std::string(kDescriptionPrompt), "A New Tool\r")
      .WaitFor("File installed in section #1");
  // Installing it again does nothing; a name not in the uploads says so.
  caller_.WhenShows(std::string(kMenu), "")
      .WhenShows(std::string(kOptionPrompt), "I")
      .WhenShows(std::string(kNamePrompt), "CHESS.ZIP\r")
      .WaitFor("File Not In The Uploads Section")
      .WhenShows(std::string(kMenu), "")
      .WhenShows(std::string(kOptionPrompt), "\r");
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Exists("FILES/UTILS/NEWTOOL.ZIP"));
  EXPECT_FALSE(Exists("FILES/UPLOADS/NEWTOOL.ZIP"));
  // Installed files go to the end of the list and of the index, and are logged as uploads.
  EXPECT_EQ(List("FILES/UTILS/DIR1.BBS").back(), Line("NEWTOOL.ZIP", 1100, "A New Tool"));
  const auto index = Index();
  ASSERT_EQ(index.size(), 4u);
  EXPECT_EQ(index[3].name, "NEWTOOL.ZIP");
  EXPECT_EQ(index[3].section, 1);
  EXPECT_EQ(Log(), "_12-12-26:  ADA LOVELACE UPLOADED NEWTOOL.ZIP - LOCAL\r\n");
}

// FILES.BBS follows every change at once, not only when the menu is left: a board stopped
// later in the visit keeps an index that matches the lists.
TEST_F(FileMaintenanceTest, EveryChangeReachesFilesBbsBeforeTheMenuIsLeft) {
  WriteFile("FILES/UPLOADS/NEWTOOL.ZIP", std::string(1100, 'n'));
  // Reads FILES.BBS itself, not the loaded table: the section of the first record with that name,
  // or 0 when it is absent.
  const auto on_disk = [this](std::string_view name) {
    for (const FileEntry& entry : Index()) {
      if (entry.name.view() == name) return static_cast<int>(entry.section);
    }
    return 0;
  };
  // Each check runs once the next prompt is up, before its answer goes.
  caller_.Dial();
  Edit("CHESS.ZIP")
      .WhenShows(std::string(kOptionPrompt), "1\r")
      .WhenShows("New File Name: ", "kings.zip\r")
      .WaitFor("1 - Name    : KINGS.ZIP")
      .WaitFor(std::string(kOptionPrompt))
      .Then([&] {
        // Right after the rename the old name is gone from the file and the new one is in section
        // 1.
        EXPECT_EQ(on_disk("KINGS.ZIP"), 1);
        EXPECT_EQ(on_disk("CHESS.ZIP"), 0);
      })
      .Type("2\r")
      .WhenShows(std::string(kSectionPrompt), "2\r")
      .WaitFor("2 - Section : 2")
      .WaitFor(std::string(kOptionPrompt))
      .Then([&] { EXPECT_EQ(on_disk("KINGS.ZIP"), 2); })
      .Type("\r");
  // The record is already out of FILES.BBS while the disk question still waits for its answer.
  Edit("ZIP.EXE")
      .WhenShows(std::string(kOptionPrompt), "4\r")
      .WaitFor(std::string(kDiskQuestion))
      .Then([&] { EXPECT_EQ(on_disk("ZIP.EXE"), 0); })
      .Type("N");
  caller_.WhenShows(std::string(kMenu), "")
      .WhenShows(std::string(kOptionPrompt), "I")
      .WhenShows(std::string(kNamePrompt), "NEWTOOL.ZIP\r")
      .WhenShows(std::string(kSectionPrompt), "1\r")
      .WhenShows(std::string(kDescriptionPrompt), "A New Tool\r")
      .WaitFor("File installed in section #1")
      .WaitFor(std::string(kOptionPrompt))
      .Then([&] { EXPECT_EQ(on_disk("NEWTOOL.ZIP"), 1); })
      .Type("\r");
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
}

TEST_F(FileMaintenanceTest, InstallingAnIndexedNameDoesNothingAndSaysNothing) {
  // An uploads file whose name is already indexed: no section prompt, no message, nothing moved.
  WriteFile("FILES/UPLOADS/CHESS.ZIP", "dup");
  caller_.Dial()
      .WhenShows(std::string(kMenu), "")
      .WhenShows(std::string(kOptionPrompt), "I")
      .WhenShows(std::string(kNamePrompt), "CHESS.ZIP\r")
      .WhenShows(std::string(kMenu), "")
      .WhenShows(std::string(kOptionPrompt), "\r");
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_FALSE(Contains(Received(), std::string(kSectionPrompt)));
  EXPECT_TRUE(Exists("FILES/UPLOADS/CHESS.ZIP"));
  EXPECT_EQ(Index().size(), 3u);
}

// Two sections are both ordinary: there is no uploads directory to install from.
TEST_F(FileMaintenanceTest, ABoardOfTwoSectionsHasNoUploadsToInstallFrom) {
  board().config.file_sections = 2;
  // Even with section 2 pointed at FILES\UPLOADS, two sections have no uploads section, so the
  // install is refused.
  board().config.file_section_paths[2] = "FILES\\UPLOADS\\";
  WriteFile("FILES/UPLOADS/NEWTOOL.ZIP", "n");
  caller_.Dial()
      .WhenShows(std::string(kMenu), "")
      .WhenShows(std::string(kOptionPrompt), "I")
      .WhenShows(std::string(kNamePrompt), "NEWTOOL.ZIP\r")
      .WaitFor("File Not In The Uploads Section")
      .WhenShows(std::string(kMenu), "")
      .WhenShows(std::string(kOptionPrompt), "\r");
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Index().size(), 3u);
}

TEST_F(FileMaintenanceTest, OnlyEnterLeavesTheMenu) {
  // Q is not a way out here: the menu comes back, and only Enter ends it, two menus in all.
  caller_.Dial()
      .WhenShows(std::string(kMenu), "")
      .WhenShows(std::string(kOptionPrompt), "Q")
      .WhenShows(std::string(kMenu), "")
      .WhenShows(std::string(kOptionPrompt), "\r");
  RunMaintenance();
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(Count(Received(), kMenu), 2u);
}

// The list is replaced whole or not at all: a write that fails leaves the old list and no
// scratch file.
TEST_F(FileMaintenanceTest, AListRewriteThatFailsLeavesTheOldList) {
  // Four header lines, three file lines and 200 fillers of about 80 bytes each, some 16000 bytes,
  // far past the 8192-byte limit below.
  std::vector<std::string> long_list = utilities_;
  for (int i = 0; i < 200; ++i)
    long_list.push_back(Line("F" + std::to_string(i) + ".TXT", 100, "Filler"));
  WriteList("FILES/UTILS/DIR1.BBS", long_list);
  const std::string before = directory().Read("FILES/UTILS/DIR1.BBS");
  // The caller only has to see the error report; EditListLine is called directly, outside any
  // menu, once the index is loaded.
  caller_.Dial().WaitFor("not changed: DOS error");
  Connect();
  LoadFileIndex(board());
  {
    // The limit is held for this block, so the rewrite of DIR1.BBS fails part way.
    const testing::FileSizeLimit disk_full(8192);
    EditListLine(board(), "CHESS.ZIP", "KINGS.ZIP", "1", ListEdit::kRename);
  }
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(directory().Read("FILES/UTILS/DIR1.BBS"), before);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory().path() / "FILES/UTILS"))
    names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  // Only the three original entries remain: no scratch copy of the list and no KINGS.ZIP.
  EXPECT_EQ(names, (std::vector<std::string>{".keep", "CHESS.ZIP", "DIR1.BBS"}));
}

// Across drives the file is copied; when the copy fails, file, lists and entry stay put.
TEST_F(FileMaintenanceTest, AMoveWhoseCopyFailsLosesNothing) {
  board().config.file_section_paths[2] = "ARCHIVE\\";
  directory().Write("ARCHIVE/.keep", "");
  // 20000 bytes, more than the 8192-byte limit, so the copy to ARCHIVE cannot complete.
  WriteFile("FILES/UTILS/CHESS.ZIP", std::string(20000, 'c'));
  caller_.Dial();
  // The failure is reported and the edit screen still shows section 1 before Leave.
  Edit("CHESS.ZIP")
      .WhenShows(std::string(kOptionPrompt), "2\r")
      .WhenShows(std::string(kSectionPrompt), "2\r")
      .WaitFor("CHESS.ZIP stays in section 1")
      .WhenShows("2 - Section : 1", "");
  Leave();
  {
    // The limit covers the whole visit, not only the copy.
    const testing::FileSizeLimit disk_full(8192);
    RunMaintenance();
  }
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(directory().Read("FILES/UTILS/CHESS.ZIP"), std::string(20000, 'c'));
  EXPECT_FALSE(Exists("ARCHIVE/CHESS.ZIP"));
  EXPECT_EQ(List("FILES/UTILS/DIR1.BBS"), utilities_);
  EXPECT_EQ(Index()[1].section, 1);
}

TEST_F(FileMaintenanceTest, TheShellRunsTheCommandProcessorAndReportsWhatFailed) {
  board().config.main_path = "C:\\BBS\\";  // no RCTTY.BAT there
  caller_.Dial().WhenShows("Press Enter To Continue ", "\r");
  Connect();
  // The caller is told how to return and answers one continue prompt; the error about the command
  // processor goes only to the local screen, whose transcript t_ keeps.
  SysopShell(board(), 2);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "Type EXIT <CR> to return to VIRL\r\n"));
  EXPECT_FALSE(Contains(Received(), "Can't Find Command.Com")) << "the local screen only";
  EXPECT_TRUE(Contains(t_.Transcript(), "Can't Find Command.Com"));
}

}  // namespace
}  // namespace virl
