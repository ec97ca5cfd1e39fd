// Argument lines read as the command processor reads them, and programs run directly: which
// host file runs, with which words, and the DOS error codes when it cannot.
#include "platform/dos_exec.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace virl {
namespace {

using Words = std::vector<std::string>;

class DosExecTest : public ::testing::Test {
 protected:
  DosExecTest() {
    dir_.Write("door3.bat", "echo door three\n");
    dir_.Write("tool", "#!/bin/sh\necho tool\n");
    chmod((dir_.path() / "tool").c_str(), 0755);
    dir_.Write("plain.bat", "echo plain\n");
    chmod((dir_.path() / "plain.bat").c_str(), 0755);  // executable, but no "#!"
    dir_.Write("SECRET.BAT", "echo secret\n");
    chmod((dir_.path() / "SECRET.BAT").c_str(), 0);
    std::filesystem::create_directory(dir_.path() / "FOLDER.BAT");
  }

  DosServices Dos(std::map<std::string, std::string> environment = {}) {
    return DosServices(FixedEnvironment(std::move(environment)));
  }
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }

  testing::ScratchDir dir_;
  testing::CurrentDirectory inside_{dir_.path()};
};

TEST(SplitArgumentsTest, BlanksSeparateAndEmptyFieldsAreDropped) {
  EXPECT_EQ(SplitArguments("port 2 speed 2400 sz A.ZIP  B.EXE "),
            (Words{"port", "2", "speed", "2400", "sz", "A.ZIP", "B.EXE"}));
  EXPECT_EQ(SplitArguments("   "), Words{});
  EXPECT_EQ(SplitArguments("a;rm -rf $HOME"), (Words{"a;rm", "-rf", "$HOME"}));
}

TEST_F(DosExecTest, ProgramsAreFoundAsDosNamesAndRunWithSeparateWords) {
  struct Case {
    const char* line;
    std::string file;
    Words argv;
  };
  const Case cases[] = {
      // A batch file that is not executable is read by /bin/sh as a file.
      {"/C DOOR3.BAT REMOTE ", "/bin/sh", {"sh", Path("door3.bat"), "REMOTE"}},
      {"/c door3 LOCAL ", "/bin/sh", {"sh", Path("door3.bat"), "LOCAL"}},
      {"/CDOOR3.BAT", "/bin/sh", {"sh", Path("door3.bat")}},
      // An executable the host can start runs directly.
      {"/C TOOL one  two", Path("tool"), {Path("tool"), "one", "two"}},
      // Executable text without "#!" still goes through /bin/sh.
      {"/C PLAIN.BAT", "/bin/sh", {"sh", Path("plain.bat")}},
      // Shell syntax in the line is just words.
      {"/C DOOR3.BAT `id`;$(id)|x", "/bin/sh", {"sh", Path("door3.bat"), "`id`;$(id)|x"}},
  };
  const DosServices dos = Dos();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const DosResult<ExecPlan> plan = PlanCommandProcessor(dos, c.line);
    ASSERT_TRUE(plan.ok()) << plan.error();
    EXPECT_EQ(plan.value().file, c.file);
    EXPECT_EQ(plan.value().argv, c.argv);
    EXPECT_FALSE(plan.value().interactive_shell);
  }
}

TEST_F(DosExecTest, ErrorCodesForMissingAndForbiddenPrograms) {
  const DosServices dos = Dos();
  EXPECT_EQ(PlanCommandProcessor(dos, "/C DOOR5.BAT REMOTE ").error(), kExecNotFound);
  EXPECT_EQ(PlanCommandProcessor(dos, "/C NOWHERE\\DOOR3.BAT").error(), kExecNotFound);
  if (geteuid() != 0) {  // root reads every file
    EXPECT_EQ(PlanCommandProcessor(dos, "/C SECRET.BAT").error(), kExecAccessDenied);
  }
  EXPECT_EQ(PlanCommandProcessor(dos, "/C FOLDER.BAT").error(), kExecAccessDenied);
  EXPECT_EQ(PlanDirectRun(dos, "DSZ.COM", "port 1").error(), kExecNotFound);
}

TEST_F(DosExecTest, CommandComIsTheSysopsLoginShell) {
  const DosResult<ExecPlan> own = PlanCommandProcessor(Dos({{"SHELL", "/bin/sh"}}), "/C COMMAND.COM");
  ASSERT_TRUE(own.ok());
  EXPECT_EQ(own.value().file, "/bin/sh");
  EXPECT_EQ(own.value().argv, Words{"-sh"});
  EXPECT_TRUE(own.value().interactive_shell);

  const DosResult<ExecPlan> fallback = PlanCommandProcessor(Dos(), "/C C:\\command.com");
  ASSERT_TRUE(fallback.ok());
  EXPECT_EQ(fallback.value().file, "/bin/sh");

  EXPECT_EQ(PlanCommandProcessor(Dos({{"SHELL", Path("no-such-shell")}}), "/C COMMAND.COM").error(),
            kExecNotFound);
}

TEST_F(DosExecTest, ComspecNamingAHostProgramGetsTheWords) {
  const DosResult<ExecPlan> host =
      PlanCommandProcessor(Dos({{"COMSPEC", Path("tool")}}), "/C DOOR3.BAT REMOTE ");
  ASSERT_TRUE(host.ok());
  EXPECT_EQ(host.value().argv, (Words{Path("tool"), "/C", "DOOR3.BAT", "REMOTE"}));

  // A DOS command processor, or one that is not there, leaves the reading to the stand-in.
  for (const char* comspec : {"C:\\COMMAND.COM", "C:\\DOS\\4DOS.COM"}) {
    SCOPED_TRACE(comspec);
    const DosResult<ExecPlan> dos =
        PlanCommandProcessor(Dos({{"COMSPEC", comspec}}), "/C DOOR3.BAT REMOTE ");
    ASSERT_TRUE(dos.ok());
    EXPECT_EQ(dos.value().argv, (Words{"sh", Path("door3.bat"), "REMOTE"}));
  }
}

TEST_F(DosExecTest, ADirectRunSplitsItsLineAtBlanks) {
  const DosResult<ExecPlan> plan =
      PlanDirectRun(Dos(), "TOOL", "port 2 speed 2400 sz C:\\A.ZIP  C:\\B.EXE");
  ASSERT_TRUE(plan.ok());
  EXPECT_EQ(plan.value().argv,
            (Words{Path("tool"), "port", "2", "speed", "2400", "sz", "C:\\A.ZIP", "C:\\B.EXE"}));
}

}  // namespace
}  // namespace virl
