/*
 * Checks how host errno values become DOS error numbers, how DosResult keeps failure apart from a
 * value, and how a DOS error ends the program. The death tests run each failure in a child process
 * and check both the exit status, which is the DOS error number, and the "Runtime error N" text on
 * stderr. They cover a missing folder against a missing file, a full device, a handler that runs
 * before the message, stdout flushed on exit, and a handler that fails while reporting.
 */
#include "platform/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/dos_services.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

// One mapping row: an errno, whether it came from a read or a write, and the DOS number expected.
struct ErrnoCase {
  int errno_value;
  IoDirection direction;
  int dos_error;
};

// EIO and EPROTO depend on direction: a read gives the disk read error and a write gives the disk
// write error; the other rows map the same way whatever the direction.
const std::vector<ErrnoCase> kErrnoCases = {
    {ENOENT, IoDirection::kRead, kDosFileNotFound},
    {ENOTDIR, IoDirection::kRead, kDosPathNotFound},
    {EMFILE, IoDirection::kRead, kDosTooManyOpenFiles},
    {ENFILE, IoDirection::kWrite, kDosTooManyOpenFiles},
    {EACCES, IoDirection::kRead, kDosAccessDenied},
    {EPERM, IoDirection::kWrite, kDosAccessDenied},
    {EROFS, IoDirection::kWrite, kDosAccessDenied},
    {EEXIST, IoDirection::kWrite, kDosAccessDenied},
    {EISDIR, IoDirection::kRead, kDosAccessDenied},
    {EBADF, IoDirection::kRead, kDosInvalidHandle},
    {EXDEV, IoDirection::kWrite, kDosNotSameDevice},
    {EIO, IoDirection::kRead, kDosDiskReadError},
    {EIO, IoDirection::kWrite, kDosDiskWriteError},
    {ENOSPC, IoDirection::kWrite, kDosDiskWriteError},
    {EFBIG, IoDirection::kWrite, kDosDiskWriteError},
    {EPROTO, IoDirection::kRead, kDosDiskReadError},
    {EPROTO, IoDirection::kWrite, kDosDiskWriteError},
};

TEST(DosErrorFromErrno, MapsHostErrors) {
  for (const ErrnoCase& c : kErrnoCases) {
    EXPECT_EQ(DosErrorFromErrno(c.errno_value, c.direction), c.dos_error)
        << "errno " << c.errno_value << (c.direction == IoDirection::kRead ? " read" : " write");
  }
}

TEST(DosResult, AFailureNeverReadsAsSuccess) {
  // A failure built with kDosOk still reports not ok, so a zero error code cannot pass for
  // success.
  EXPECT_FALSE(DosResult<int>::Failure(kDosOk).ok());
  EXPECT_EQ(DosResult<int>::Failure(kDosAccessDenied).error(), kDosAccessDenied);
  EXPECT_EQ(DosResult<int>(42).value(), 42);
}

// The program ends as the board's run-time did: the message on stderr, the number as status.
TEST(RuntimeErrorDeathTest, MissingDataFileEndsTheProgramWithError2) {
  // The scratch folder becomes the current directory, so the relative DOS name resolves inside it.
  testing::ScratchDir scratch;
  testing::CurrentDirectory in_board(scratch.path());
  const DosServices dos(FixedEnvironment({}));
  // With no DATA folder at all the lookup fails on the folder, giving path not found (3), not file
  // not found.
  EXPECT_EXIT(OrDie(dos.Open("DATA\\MISSING.DAT", OpenMode::kRead)),
              ::testing::ExitedWithCode(kDosPathNotFound), "Runtime error 3\n");
  // Once a lowercase "data" folder exists it matches DATA regardless of case, and only the file is
  // missing, so the error becomes 2.
  std::filesystem::create_directory(scratch.path() / "data");
  EXPECT_EXIT(OrDie(dos.Open("DATA\\MISSING.DAT", OpenMode::kRead)),
              ::testing::ExitedWithCode(kDosFileNotFound), "Runtime error 2\n");
}

TEST(RuntimeErrorDeathTest, WriteToFullDiskEndsTheProgramWithError101) {
  // /dev/full opens normally, but every write to it fails as if the disk were full.
  const DosFile full = OrDie(DosFile::Open("/dev/full", OpenMode::kReadWrite));
  EXPECT_EXIT(CheckDos(full.WriteAt(0, "record")), ::testing::ExitedWithCode(kDosDiskWriteError),
              "Runtime error 101\n");
}

// The pattern is anchored at both ends, so stderr must hold exactly the handler's line followed by
// the runtime message.
TEST(RuntimeErrorDeathTest, HandlerRunsBeforeTheMessage) {
  EXPECT_EXIT(
      {
        SetRuntimeErrorHandler(
            [](int error) { std::fprintf(stderr, "console: error %d\n", error); });
        CheckDos(kDosAccessDenied);
      },
      ::testing::ExitedWithCode(kDosAccessDenied), "^console: error 5\nRuntime error 5\n$");
}

TEST(RuntimeErrorDeathTest, BufferedOutputIsFlushedOnTheWayOut) {
  testing::ScratchDir scratch;
  // The log lives in the parent's scratch folder, so the parent can read what the child wrote
  // before it exited.
  const std::string log = (scratch.path() / "stdout.txt").string();
  EXPECT_EXIT(
      {
        if (std::freopen(log.c_str(), "w", stdout) == nullptr) std::_Exit(1);
        std::fputs("pending line", stdout);
        RuntimeError(kDosDiskReadError);
      },
      ::testing::ExitedWithCode(kDosDiskReadError), "Runtime error 100\n");
  // The unterminated line reaches the file only if RuntimeError flushes stdio before ending the
  // process.
  EXPECT_EQ(scratch.Read("stdout.txt"), "pending line");
}

// The handler raises a second error; that nested call prints its own message but the process still
// exits with the first error's number and message, so reporting does not loop.
TEST(RuntimeErrorDeathTest, FailureWhileReportingEndsWithTheFirstError) {
  EXPECT_EXIT(
      {
        SetRuntimeErrorHandler([](int) { RuntimeError(kDosDiskWriteError); });
        RuntimeError(kDosFileNotFound);
      },
      ::testing::ExitedWithCode(kDosFileNotFound), "Runtime error 101\nRuntime error 2\n");
}

}  // namespace
}  // namespace virl
