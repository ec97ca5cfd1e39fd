/*
 * Checks DosServices file operations on DOS names in a board folder: rename that never overwrites,
 * erase, file info with a packed local timestamp, change of directory, free space per drive, and
 * environment lookup. The fixture creates a scratch folder, makes it current and then builds the
 * services, so drive C maps to the scratch folder. Populate and Contents convert between a map of
 * relative path to text and the files on disk, so each test states its result as a whole tree.
 */
#include "platform/dos_services.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>
#include "support/local_time.h"

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/rename_no_replace.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

using Files = std::map<std::string, std::string>;

// A board folder with its DOS services, drive C at the scratch folder.
class DosServicesTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, scratch_ then in_board_ then dos_, so the services are
  // made only after the board folder is current.
  DosServicesTest() : in_board_(scratch_.path()), dos_(FixedEnvironment({{"TEMP", "C:\\TMP"}})) {}

  void Populate(const Files& files) const {
    for (const auto& [name, content] : files)
      scratch_.Write(name, content);
  }
  // Walks every subfolder but keeps only regular files, so an empty folder does not appear in the
  // result.
  Files Contents() const {
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.path())) {
      if (entry.is_regular_file()) {
        // Keys are paths relative to the scratch folder, in the same form Populate accepts.
        const std::string name = entry.path().lexically_relative(scratch_.path()).string();
        files[name] = scratch_.Read(name);
      }
    }
    return files;
  }

  testing::ScratchDir scratch_;
  testing::CurrentDirectory in_board_;
  DosServices dos_;
};

using RenameFunction = std::function<int(const DosServices&, const char*, const char*)>;

// A rename case: the tree before, the two DOS names, the error expected, and the tree that must
// remain.
struct RenameCase {
  std::string name;
  Files before;
  const char* from;
  const char* to;
  int expected_error;
  Files after;
};

// Test names and failure reports show the case by its name.
void PrintTo(const RenameCase& c, std::ostream* os) {
  *os << c.name;
}

// In NeverReplacesATarget "b.txt" matches the existing B.TXT regardless of case, so the rename is
// refused with access denied and both files are left as they were.
const std::vector<RenameCase> kRenameCases = {
    {"MovesAFile",
     {{"msgs/O1.MSG", "one"}},
     "MSGS\\O1.MSG",
     "MSGS\\O2.MSG",
     kDosOk,
     {{"msgs/O2.MSG", "one"}}},
    {"MovesAcrossFolders",
     {{"a.tmp", "x"}, {"msgs/O1.MSG", "one"}},
     "A.TMP",
     "MSGS\\O9.MSG",
     kDosOk,
     {{"msgs/O1.MSG", "one"}, {"msgs/O9.MSG", "x"}}},
    {"NeverReplacesATarget",
     {{"A.TXT", "a"}, {"B.TXT", "b"}},
     "A.TXT",
     "b.txt",
     kDosAccessDenied,
     {{"A.TXT", "a"}, {"B.TXT", "b"}}},
    {"MissingSource", {{"B.TXT", "b"}}, "A.TXT", "C.TXT", kDosFileNotFound, {{"B.TXT", "b"}}},
    {"MissingSourceFolder", {}, "NODIR\\A.TXT", "C.TXT", kDosPathNotFound, {}},
    {"MissingTargetFolder",
     {{"A.TXT", "a"}},
     "A.TXT",
     "NODIR\\A.TXT",
     kDosPathNotFound,
     {{"A.TXT", "a"}}},
};

// One way to perform the rename, named for the test name.
struct RenameWay {
  const char* name;
  RenameFunction rename;
};

// Test names and failure reports show the case by its name.
void PrintTo(const RenameWay& c, std::ostream* os) {
  *os << c.name;
}

const RenameWay kRenameWays[] = {
    {"Rename",
     [](const DosServices& dos, const char* from, const char* to) { return dos.Rename(from, to); }},
    // The fallback for file systems without RENAME_NOREPLACE.
    {"ByLink",
     [](const DosServices& dos, const char* from, const char* to) {
       // The host paths come from the same mapping Rename uses, so both ways see the same files.
       return detail::RenameNoReplaceByLink(dos.HostPath(from), dos.HostPath(to));
     }},
};

// Combine runs all 6 cases with both ways, 12 tests in total.
class DosRename : public DosServicesTest,
                  public ::testing::WithParamInterface<std::tuple<RenameCase, RenameWay>> {};

TEST_P(DosRename, RenamesWithoutReplacing) {
  const auto& [c, way] = GetParam();
  Populate(c.before);
  EXPECT_EQ(way.rename(dos_, c.from, c.to), c.expected_error);
  EXPECT_EQ(Contents(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosRename,
                         ::testing::Combine(::testing::ValuesIn(kRenameCases),
                                            ::testing::ValuesIn(kRenameWays)),
                         [](const auto& info) {
                           // Test names read case_way, for example MovesAFile_ByLink.
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

TEST_F(DosServicesTest, EraseReportsWhatIsMissing) {
  Populate({{"msgs/O1.MSG", "one"}, {"KEEP.TXT", "k"}});
  // The lowercase name still finds O1.MSG; erasing it again reports the file missing.
  EXPECT_EQ(dos_.Erase("MSGS\\o1.msg"), kDosOk);
  EXPECT_EQ(dos_.Erase("MSGS\\O1.MSG"), kDosFileNotFound);
  EXPECT_EQ(dos_.Erase("NODIR\\O1.MSG"), kDosPathNotFound);
  // Erasing a folder is refused with access denied and leaves it in place, along with KEEP.TXT.
  EXPECT_EQ(dos_.Erase("MSGS"), kDosAccessDenied);
  EXPECT_EQ(Contents(), (Files{{"KEEP.TXT", "k"}}));
}

TEST_F(DosServicesTest, FileInfoGivesSizeAndLocalStamp) {
  const auto path = scratch_.Write("files/GAME.ZIP", "12345");
  // Sets both access and modification time to local 1992-05-09 08:05:30, which packs to the same
  // stamp as in the date tests.
  const std::time_t stamp = testing::LocalTime(1992, 5, 9, 8, 5, 30);
  const timespec times[2] = {{stamp, 0}, {stamp, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

  // The name is looked up regardless of case.
  const DosFileInfo info = dos_.FileInfo("FILES\\game.zip").value();
  EXPECT_EQ(info.size, 5u);
  EXPECT_EQ(info.packed_time, 0x18A940AFu);
  EXPECT_FALSE(info.is_directory);
  EXPECT_EQ(dos_.FileInfo("FILES\\NONE.ZIP").error(), kDosFileNotFound);
}

TEST_F(DosServicesTest, ChangeDirectoryFindsFoldersOrSaysPathNotFound) {
  Populate({{"msgs/O1.MSG", "one"}});
  // Puts the working folder back after ChangeDirectory moves it.
  testing::CurrentDirectory restore(scratch_.path());
  EXPECT_EQ(dos_.ChangeDirectory("NODIR"), kDosPathNotFound);
  ASSERT_EQ(dos_.ChangeDirectory("C:\\MSGS"), kDosOk);
  // After the change, a bare name resolves inside MSGS.
  EXPECT_TRUE(dos_.Open("O1.MSG", OpenMode::kRead).ok());
}

TEST_F(DosServicesTest, FreeSpaceOfDrives) {
  EXPECT_GT(dos_.FreeSpace('C').value(), 0u);
  EXPECT_GT(dos_.FreeSpace(0).value(), 0u);
  // '1' is not a drive letter, so it is an invalid drive.
  EXPECT_EQ(dos_.FreeSpace('1').error(), kDosInvalidDrive);
  // A drive whose variable names a folder that does not exist is also an invalid drive.
  const DosServices unmounted(FixedEnvironment({{"VIRL_DRIVE_E", "/nonexistent/drive-e"}}));
  EXPECT_EQ(unmounted.FreeSpace('E').error(), kDosInvalidDrive);
}

TEST_F(DosServicesTest, EnvironmentComesFromTheInjectedTable) {
  EXPECT_EQ(dos_.GetEnvironment("TEMP"), "C:\\TMP");
  // Names not in the injected table come back empty even if the host environment has them.
  EXPECT_EQ(dos_.GetEnvironment("PATH"), std::nullopt);
}

}  // namespace
}  // namespace virl
