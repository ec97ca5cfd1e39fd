// Child programs on a pseudo terminal and on the board's own streams, waited for in the
// board's one wait on the host's clock: output, input, exit status, hang-up, no leaked
// descriptors, nothing left of the process group.
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/process_group.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

using testing::GroupGone;

ExecPlan Shell(const std::string& script) {
  return ExecPlan{.file = "/bin/sh", .argv = {"sh", "-c", script}, .interactive_shell = false};
}

class ChildProcessTest : public ::testing::Test {
 protected:
  // Runs the child to its end, collecting its output and typing `input` once it asked.
  std::string RunToEnd(ChildProcess& child, const std::string& input = "",
                       const std::string& after = "") {
    return RunUntil(child, input, after, [&] { return child.finished(); });
  }
  // The same, only until the child has written `text`.
  std::string RunUntilShows(ChildProcess& child, const std::string& text) {
    RunUntil(child, "", "", [&] { return output_.find(text) != std::string::npos; });
    return output_;
  }
  std::string RunUntil(ChildProcess& child, const std::string& input, const std::string& after,
                       const std::function<bool()>& done) {
    bool typed = input.empty();
    waiter_.WaitFor(seconds{20}, [&] {
      const auto bytes = child.output();
      output_.append(bytes.begin(), bytes.end());
      child.ConsumeOutput(bytes.size());
      if (!typed && output_.find(after) != std::string::npos) {
        child.SendInput({reinterpret_cast<const std::uint8_t*>(input.data()), input.size()});
        typed = true;
      }
      return typed && done();
    });
    return output_;
  }

  std::string output_;

  RealClock clock_;
  Waiter waiter_{clock_};
};

TEST_F(ChildProcessTest, OutputAndInputPassRawThroughThePseudoTerminal) {
  ChildProcess child(waiter_);
  // Raw mode: no echo, no CR-LF mapping, CR reaches the program as CR.
  ASSERT_EQ(child.Start(Shell("printf 'ready\\n'; head -c 4 | od -An -tx1; exit 3"),
                        ChildTerminal::kPseudoTerminal),
            kExecStarted);
  const std::string output = RunToEnd(child, "a\r\xff" "b", "ready");
  EXPECT_EQ(output.substr(0, 6), "ready\n");
  EXPECT_NE(output.find("61 0d ff 62"), std::string::npos) << output;
  EXPECT_EQ(child.exit_status(), 3);
  EXPECT_TRUE(GroupGone(child.process_group()));
}

TEST_F(ChildProcessTest, TheChildRunsAloneInAGroupWithoutTheBoardsDescriptors) {
  // A descriptor the board forgot to mark close-on-exec must not reach the program either.
  const int leaky = dup(STDOUT_FILENO);
  ASSERT_GE(leaky, 3);
  ChildProcess child(waiter_);
  ASSERT_EQ(child.Start(ExecPlan{.file = "/bin/ls", .argv = {"ls", "/proc/self/fd"}},
                        ChildTerminal::kPseudoTerminal),
            kExecStarted);
  const std::string output = RunToEnd(child);
  close(leaky);
  // ls itself holds the directory it lists on 3.
  EXPECT_EQ(output, "0  1  2  3\n");  // raw: no CR added
  EXPECT_NE(child.process_group(), getpgrp());
}

TEST_F(ChildProcessTest, AHangUpEndsEvenAProgramThatIgnoresIt) {
  ChildProcess child(waiter_);
  ASSERT_EQ(child.Start(Shell("trap '' HUP; sleep 60 & printf go; sleep 60; wait"),
                        ChildTerminal::kPseudoTerminal),
            kExecStarted);
  RunUntilShows(child, "go");
  const Instant hung_up = clock_.Now();
  child.HangUp();
  RunToEnd(child);
  const auto took = clock_.Now() - hung_up;
  EXPECT_GE(took, ChildProcess::kKillGrace - milliseconds{100});
  EXPECT_LT(took, seconds{6});
  EXPECT_EQ(child.exit_status(), 0x100 + SIGKILL);
  EXPECT_TRUE(GroupGone(child.process_group()));
}

TEST_F(ChildProcessTest, AProgramThatHearsTheHangUpEndsAtOnce) {
  ChildProcess child(waiter_);
  ASSERT_EQ(child.Start(Shell("printf go; sleep 60"), ChildTerminal::kPseudoTerminal),
            kExecStarted);
  RunUntilShows(child, "go");
  EXPECT_FALSE(child.finished());
  const Instant hung_up = clock_.Now();
  child.HangUp();
  RunToEnd(child);
  EXPECT_LT(clock_.Now() - hung_up, seconds{1});
  EXPECT_EQ(child.exit_status(), 0x100 + SIGHUP);
}

TEST_F(ChildProcessTest, LeftoversOfTheGroupGoWithTheProgram) {
  testing::ScratchDir dir;
  const std::string pid_file = (dir.path() / "pid").string();
  ChildProcess child(waiter_);
  ASSERT_EQ(child.Start(Shell("sleep 60 & echo $! > " + pid_file + "; exit 0"),
                        ChildTerminal::kPseudoTerminal),
            kExecStarted);
  RunToEnd(child);
  EXPECT_EQ(child.exit_status(), 0);
  EXPECT_TRUE(GroupGone(child.process_group()));
}

TEST_F(ChildProcessTest, AProgramThatCannotStartGivesItsDosError) {
  ChildProcess missing(waiter_);
  EXPECT_EQ(missing.Start(ExecPlan{.file = "/nonexistent/door", .argv = {"door"}},
                          ChildTerminal::kPseudoTerminal),
            kExecNotFound);
  testing::ScratchDir dir;
  const auto not_executable = dir.Write("door", "\x7f" "ELF");
  ChildProcess denied(waiter_);
  EXPECT_EQ(denied.Start(ExecPlan{.file = not_executable.string(), .argv = {"door"}},
                         ChildTerminal::kInherit),
            kExecAccessDenied);
}

TEST_F(ChildProcessTest, AnInheritingChildSharesTheBoardsStreams) {
  ChildProcess child(waiter_);
  ASSERT_EQ(child.Start(Shell("exit 7"), ChildTerminal::kInherit), kExecStarted);
  RunToEnd(child);
  EXPECT_EQ(child.exit_status(), 7);
  EXPECT_TRUE(child.output().empty());
}

}  // namespace
}  // namespace virl
