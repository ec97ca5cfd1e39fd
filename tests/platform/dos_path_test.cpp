/*
 * Checks DosPathMapper, which turns DOS names into host paths. The table covers case-insensitive
 * matching of existing entries, drive letters mapped through VIRL_DRIVE_x variables, names rooted
 * on C, doubled or forward separators, a trailing dot, and ".." that stops at a drive root. Each
 * case builds its files in a fresh folder, makes it current, and then builds the mapper. A last
 * test moves to another folder after building the mapper, to show that drive roots stay where the
 * mapper was built while relative names follow the current folder.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

// One mapping case: entries to create, environment variables, the DOS name, and the host path
// expected.
struct MappingCase {
  std::string name;
  std::vector<std::string> existing;  // files (or folders, ending in '/') in the start folder
  std::map<std::string, std::string> environment;
  std::string dos_name;
  // Relative results are compared as they are; one starting with '/' is under the start
  // folder, which every drive without a variable shares.
  std::string expected;
};

// Test names and failure reports show the case by its name.
void PrintTo(const MappingCase& c, std::ostream* os) {
  *os << c.name;
}

// In TakesFirstInByteOrderAmongCaseVariants "Users.bbs" wins because 'U' (0x55) sorts before 'u'
// (0x75). Where no entry matches, as with O17.MSG or New\SUB, the name keeps the spelling it was
// given.
const std::vector<MappingCase> kMappingCases = {
    {"FindsFileDifferingInCase", {"msgs/O17.MSG"}, {}, "MSGS\\o17.msg", "msgs/O17.MSG"},
    {"PrefersExactSpelling",
     {"a/USERS.BBS", "a/Users.bbs", "a/users.bbs"},
     {},
     "A\\Users.bbs",
     "a/Users.bbs"},
    {"TakesFirstInByteOrderAmongCaseVariants",
     {"a/Users.bbs", "a/users.bbs"},
     {},
     "A\\USERS.BBS",
     "a/Users.bbs"},
    {"NewFileKeepsItsSpellingInMatchedFolder",
     {"msgs/O1.MSG"},
     {},
     "MSGS\\O17.MSG",
     "msgs/O17.MSG"},
    {"MissingFoldersKeepTheirSpelling", {}, {}, "New\\SUB\\F.TXT", "New/SUB/F.TXT"},
    {"DriveFromVariable",
     {"cdrive/board/users/userids.bbs"},
     {{"VIRL_DRIVE_C", "cdrive"}},
     "C:\\BOARD\\USERS\\USERIDS.BBS",
     "/cdrive/board/users/userids.bbs"},
    {"DriveFromAbsoluteVariable",
     {"elsewhere/X.ZIP"},
     {{"VIRL_DRIVE_D", "{start}/elsewhere"}},
     "d:\\x.zip",
     "/elsewhere/X.ZIP"},
    {"DriveWithoutVariableIsStartFolder",
     {"files/x.zip"},
     {{"VIRL_DRIVE_C", "cdrive"}},
     "D:\\FILES\\X.ZIP",
     "/files/x.zip"},
    {"RootedNameWithoutDriveIsOnC",
     {},
     {{"VIRL_DRIVE_C", "cdrive"}},
     "\\DATA\\A.DAT",
     "/cdrive/DATA/A.DAT"},
    {"DriveRelativeNameIsInCurrentFolder",
     {"users.bbs"},
     {{"VIRL_DRIVE_C", "cdrive"}},
     "C:USERS.BBS",
     "users.bbs"},
    {"SlashesAndDoubledSeparators",
     {"cdrive/board/x"},
     {{"VIRL_DRIVE_C", "cdrive"}},
     "c:/BOARD\\\\X",
     "/cdrive/board/x"},
    {"TrailingDotMeansNoExtension", {}, {}, "README.", "README"},
    {"DotDotCannotLeaveTheDriveRoot",
     {},
     {{"VIRL_DRIVE_C", "cdrive"}},
     "C:\\..\\..\\etc\\passwd",
     "/cdrive/etc/passwd"},
    {"DotDotInsideTheDriveIsResolved",
     {"cdrive/msgs/"},
     {{"VIRL_DRIVE_C", "cdrive"}},
     "C:\\BOARD\\..\\..\\MSGS\\.\\O1.MSG",
     "/cdrive/msgs/O1.MSG"},
    {"RelativeDotDotIsLeftToTheHost",
     {"sub/", "msgs/O17.MSG"},
     {},
     "SUB\\..\\MSGS\\o17.msg",
     "sub/../msgs/O17.MSG"},
    {"DriveRootItself", {}, {{"VIRL_DRIVE_C", "cdrive"}}, "C:\\", "/cdrive"},
};

class DosPathMapping : public ::testing::TestWithParam<MappingCase> {};

// Replaces only the first "{start}"; 7 is that marker's length.
std::string Substitute(std::string text, const std::string& start) {
  if (const auto at = text.find("{start}"); at != std::string::npos) text.replace(at, 7, start);
  return text;
}

TEST_P(DosPathMapping, MapsName) {
  const MappingCase& c = GetParam();
  testing::ScratchDir scratch;
  for (const std::string& entry : c.existing) {
    // A trailing '/' marks a folder; anything else is written as a file holding "x".
    if (entry.ends_with('/')) {
      std::filesystem::create_directories(scratch.path() / entry);
    } else {
      scratch.Write(entry, "x");
    }
  }
  testing::CurrentDirectory in_start(scratch.path());
  // Read after the directory change, so the start folder is the absolute current path the mapper
  // will also see.
  const std::string start = std::filesystem::current_path().string();
  std::map<std::string, std::string> environment;
  // Fills in {start} so a variable can name an absolute folder under the start folder.
  for (const auto& [name, value] : c.environment)
    environment[name] = Substitute(value, start);

  // Built after entering the start folder, so drives without a variable map there.
  const DosPathMapper mapper(FixedEnvironment(environment));
  // Results starting with '/' gain the start folder as a prefix; relative results are compared
  // unchanged.
  const std::string expected = c.expected.starts_with('/') ? start + c.expected : c.expected;
  EXPECT_EQ(mapper.ToHost(c.dos_name).string(), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, DosPathMapping, ::testing::ValuesIn(kMappingCases),
                         [](const auto& info) { return info.param.name; });

TEST(DosPathMapper, DriveRootsStayWhereTheBoardStarted) {
  testing::ScratchDir start;
  testing::ScratchDir later;
  testing::CurrentDirectory in_start(start.path());
  const DosPathMapper mapper(FixedEnvironment({}));
  // Moving on after the mapper is built shows which names are bound to the start folder.
  testing::CurrentDirectory moved_on(later.path());
  // canonical lets the comparison hold even if the scratch path goes through a symlink.
  EXPECT_EQ(mapper.ToHost("C:\\USERS.BBS"), std::filesystem::canonical(start.path()) / "USERS.BBS");
  // A name without a drive stays relative and so follows whatever folder is current.
  EXPECT_EQ(mapper.ToHost("USERS.BBS"), std::filesystem::path("USERS.BBS"));
}

}  // namespace
}  // namespace virl
