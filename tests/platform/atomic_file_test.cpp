/*
 * Checks that a file is replaced atomically through a temporary beside it.
 * AtomicFileWriter::Create opens the temporary and Write fills it. A writer destroyed without a
 * commit leaves the target untouched and removes its temporary. RewriteFileAtomically and
 * RewriteTextFileAtomically write and commit in one call, keep an existing file's permissions, and
 * sweep temporaries left by a crashed process. Each test starts from a scratch directory that
 * holds only the target.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace virl {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kOld = "old records\x1A\x00\xFF"sv;
constexpr std::string_view kNew = "new records"sv;

class AtomicRewrite : public ::testing::Test {
 protected:
  // The target is written before every test, so each one starts with exactly one directory entry.
  AtomicRewrite() : target_(scratch_.Write("USERIDS.BBS", std::string(kOld))) {}

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Masking with 0777 keeps only the permission bits and drops the file-type bits. The stat
    // result is not checked, so a failed call leaves the zeroed struct and returns 0.
    return st.st_mode & 0777;
  }

  testing::ScratchDir scratch_;
  std::filesystem::path target_;
};

TEST_F(AtomicRewrite, AbandonedRewriteLeavesOldFileAndNoTemporary) {
  {
    // The inner scope destroys the writer before the checks below, and that destruction must
    // remove the temporary.
    AtomicFileWriter writer = OrDie(AtomicFileWriter::Create(target_));
    ASSERT_EQ(writer.Write(kNew), kDosOk);
    EXPECT_EQ(Entries().size(), 2u);  // the target and the temporary
  }
  EXPECT_EQ(scratch_.Read("USERIDS.BBS"), kOld);
  EXPECT_EQ(Entries(), std::vector<std::string>{"USERIDS.BBS"});
}

TEST_F(AtomicRewrite, CommitReplacesContentAndKeepsPermissions) {
  ::chmod(target_.c_str(), 0600);
  ASSERT_EQ(RewriteFileAtomically(target_, kNew), kDosOk);
  EXPECT_EQ(scratch_.Read("USERIDS.BBS"), kNew);
  EXPECT_EQ(ModeOf(target_), 0600u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"USERIDS.BBS"});
}

TEST_F(AtomicRewrite, NewFilesGetTheAskedPermissions) {
  const auto shared = scratch_.path() / "NEWS.TXT";
  const auto owner_only = scratch_.path() / "PRIVATE.BBS";
  // Lines are joined with CR LF after each one, so {"a", "b"} becomes "a\r\nb\r\n". The default
  // access gives 0644, and kOwnerOnly gives 0600.
  ASSERT_EQ(RewriteTextFileAtomically(shared, {"a", "b"}), kDosOk);
  ASSERT_EQ(RewriteFileAtomically(owner_only, kNew, NewFileAccess::kOwnerOnly), kDosOk);
  EXPECT_EQ(scratch_.Read("NEWS.TXT"), "a\r\nb\r\n");
  EXPECT_EQ(ModeOf(shared), 0644u);
  EXPECT_EQ(ModeOf(owner_only), 0600u);
}

// EXPECT_EXIT runs the block in a child process, and std::_Exit skips destructors, so the writer's
// cleanup never runs. Exit code 7 separates a successful write from the failure path's 1.
TEST_F(AtomicRewrite, CrashBeforeRenameLeavesOldFileAndNextCommitSweepsTheTemporary) {
  // A real crash: the process dies between writing the new content and committing it.
  EXPECT_EXIT(
      {
        AtomicFileWriter writer = OrDie(AtomicFileWriter::Create(target_));
        if (writer.Write(kNew) == kDosOk) std::_Exit(7);
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(7), "");
  ASSERT_EQ(Entries().size(), 2u);
  // The temporary's name starts with '.', which sorts before 'U', so it lands at index 0.
  EXPECT_TRUE(IsAtomicTemporaryOf(Entries()[0], "USERIDS.BBS")) << Entries()[0];
  EXPECT_EQ(scratch_.Read("USERIDS.BBS"), kOld);

  // This commit must also sweep the orphaned temporary.
  ASSERT_EQ(RewriteFileAtomically(target_, kNew), kDosOk);
  EXPECT_EQ(scratch_.Read("USERIDS.BBS"), kNew);
  EXPECT_EQ(Entries(), std::vector<std::string>{"USERIDS.BBS"});
}

TEST_F(AtomicRewrite, MissingFolderIsPathNotFound) {
  EXPECT_EQ(AtomicFileWriter::Create(scratch_.path() / "NODIR" / "X.BBS").error(),
            kDosPathNotFound);
}

// ".USERIDS.BBS.a1B2c3" is accepted. A five-character suffix, a different target, a missing
// leading dot or a '-' in the suffix is rejected.
TEST(AtomicTemporaryName, RecognisesOnlyTemporariesOfItsTarget) {
  EXPECT_TRUE(IsAtomicTemporaryOf(".USERIDS.BBS.a1B2c3", "USERIDS.BBS"));
  EXPECT_FALSE(IsAtomicTemporaryOf(".USERIDS.BBS.a1B2c", "USERIDS.BBS"));
  EXPECT_FALSE(IsAtomicTemporaryOf(".USERIDS.BBX.a1B2c3", "USERIDS.BBS"));
  EXPECT_FALSE(IsAtomicTemporaryOf("xUSERIDS.BBS.a1B2c3", "USERIDS.BBS"));
  EXPECT_FALSE(IsAtomicTemporaryOf(".USERIDS.BBS.a1B2-3", "USERIDS.BBS"));
}

}  // namespace
}  // namespace virl
