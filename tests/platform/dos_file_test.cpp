/*
 * Checks DosFile, the file handle behind DOS-style record access: which errors opening gives in
 * each OpenMode, reading and writing fixed-size records at offsets, what a handle refuses once
 * closed or opened read-only, behaviour on a full disk, and the permission bits of new and
 * existing files. Open returns a DosResult, and OrDie unwraps it where a test needs the handle.
 * Every test works in its own scratch folder.
 */
#include "platform/dos_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <ostream>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

// Record length used for every offset in these tests: record n starts at n * 152.
constexpr std::size_t kRecordSize = 152;  // one user record

// Builds one record with every byte set to `fill`, so each record can be told apart after reading
// it back.
std::array<std::uint8_t, kRecordSize> Record(std::uint8_t fill) {
  std::array<std::uint8_t, kRecordSize> record{};
  record.fill(fill);
  return record;
}

// One open case; expected_error is kDosOk when the open should succeed.
struct OpenCase {
  std::string name;
  OpenMode mode;
  std::string target;  // relative to the scratch folder, which holds DATA.BBS = "old"
  int expected_error;
  std::string content_after;  // of DATA.BBS
};

// Test names and failure reports show the case by its name.
void PrintTo(const OpenCase& c, std::ostream* os) {
  *os << c.name;
}

// kReadWrite on a missing file fails rather than creating it; only kCreate empties an existing
// file, and kOpenOrCreate leaves "old" in place.
const std::vector<OpenCase> kOpenCases = {
    {"ReadExisting", OpenMode::kRead, "DATA.BBS", kDosOk, "old"},
    {"ReadMissing", OpenMode::kRead, "NONE.BBS", kDosFileNotFound, "old"},
    {"ReadInMissingFolder", OpenMode::kRead, "NODIR/DATA.BBS", kDosPathNotFound, "old"},
    {"ReadWriteMissing", OpenMode::kReadWrite, "NONE.BBS", kDosFileNotFound, "old"},
    {"ReadAFolder", OpenMode::kRead, "SUB", kDosAccessDenied, "old"},
    {"CreateEmptiesExisting", OpenMode::kCreate, "DATA.BBS", kDosOk, ""},
    {"CreateInMissingFolder", OpenMode::kCreate, "NODIR/NEW.BBS", kDosPathNotFound, "old"},
    {"OpenOrCreateKeepsExisting", OpenMode::kOpenOrCreate, "DATA.BBS", kDosOk, "old"},
};

class DosFileOpen : public ::testing::TestWithParam<OpenCase> {};

// Every case starts over with DATA.BBS holding "old" and an empty folder SUB.
TEST_P(DosFileOpen, OpensAsDosDid) {
  const OpenCase& c = GetParam();
  testing::ScratchDir scratch;
  scratch.Write("DATA.BBS", "old");
  std::filesystem::create_directory(scratch.path() / "SUB");
  const DosResult<DosFile> file = DosFile::Open(scratch.path() / c.target, c.mode);
  EXPECT_EQ(file.error(), c.expected_error);
  // A handle comes back open exactly when no error is expected.
  EXPECT_EQ(file.ok() && file.value().is_open(), c.expected_error == kDosOk);
  EXPECT_EQ(scratch.Read("DATA.BBS"), c.content_after);
}

INSTANTIATE_TEST_SUITE_P(Modes, DosFileOpen, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return info.param.name; });

TEST(DosFile, RecordsAreReadAndWrittenAtTheirOffsets) {
  testing::ScratchDir scratch;
  DosFile users = OrDie(DosFile::Open(scratch.path() / "USERS.BBS", OpenMode::kCreate));
  ASSERT_EQ(users.WriteAt(0 * kRecordSize, Record(0xA1)), kDosOk);
  // Writing at 304 with a file only 152 long leaves bytes 152 to 303 unwritten until record 1 is
  // written later.
  ASSERT_EQ(users.WriteAt(2 * kRecordSize, Record(0xA3)), kDosOk);  // leaves a hole for #1
  // Append writes at the current end, 456, making this record 3.
  ASSERT_EQ(users.Append(Record(0xA4)), kDosOk);
  ASSERT_EQ(users.WriteAt(1 * kRecordSize, Record(0xA2)), kDosOk);
  // Four records of 152 bytes make 608.
  EXPECT_EQ(users.Size().value(), 4 * kRecordSize);

  std::array<std::uint8_t, kRecordSize> record{};
  for (std::uint8_t n = 0; n < 4; ++n) {
    ASSERT_EQ(users.ReadExactAt(n * kRecordSize, record), kDosOk);
    EXPECT_EQ(record, Record(static_cast<std::uint8_t>(0xA1 + n))) << "record " << int{n};
  }
  // Past the end: a short read, and for a whole record a disk read error.
  EXPECT_EQ(users.ReadAt(4 * kRecordSize - 2, record).value(), 2u);
  // ReadExactAt needs the whole 152 bytes, so the same short read becomes a disk read error.
  EXPECT_EQ(users.ReadExactAt(4 * kRecordSize - 2, record), kDosDiskReadError);

  // Cutting back to 152 keeps only record 0.
  ASSERT_EQ(users.Truncate(kRecordSize), kDosOk);
  EXPECT_EQ(users.Size().value(), kRecordSize);
  EXPECT_EQ(users.Flush(), kDosOk);
  EXPECT_EQ(users.Close(), kDosOk);
}

TEST(DosFile, RefusesWhatItsModeOrStateDoesNotAllow) {
  testing::ScratchDir scratch;
  scratch.Write("DATA.BBS", "old");
  DosFile reader = OrDie(DosFile::Open(scratch.path() / "DATA.BBS", OpenMode::kRead));
  // A handle opened kRead refuses writes and truncation with access denied, not with a host error.
  EXPECT_EQ(reader.WriteAt(0, "new"), kDosAccessDenied);
  EXPECT_EQ(reader.Truncate(0), kDosAccessDenied);
  ASSERT_EQ(reader.Close(), kDosOk);

  std::array<std::uint8_t, 3> buffer{};
  // After Close every call, a second Close included, reports kDosFileNotOpen.
  EXPECT_EQ(reader.ReadAt(0, buffer).error(), kDosFileNotOpen);
  EXPECT_EQ(reader.WriteAt(0, "new"), kDosFileNotOpen);
  EXPECT_EQ(reader.Close(), kDosFileNotOpen);
  // A default-built DosFile also counts as not open.
  EXPECT_EQ(DosFile().Size().error(), kDosFileNotOpen);
  EXPECT_EQ(scratch.Read("DATA.BBS"), "old");
}

TEST(DosFile, WriteToAFullDiskIsADiskWriteError) {
  DosFile full = OrDie(DosFile::Open("/dev/full", OpenMode::kReadWrite));
  EXPECT_EQ(full.WriteAt(0, "lost"), kDosDiskWriteError);
  // Flush succeeds even on /dev/full.
  EXPECT_EQ(full.Flush(), kDosOk);  // a device has nothing to commit
}

// A record that does not fit whole is not written at all: the file is cut back to its old
// length, so the records behind it never slide out of place.
TEST(DosFile, AShortWriteIsCutBackToTheOldLength) {
  testing::ScratchDir scratch;
  DosFile users = OrDie(DosFile::Open(scratch.path() / "USERIDS.BBS", OpenMode::kCreate));
  ASSERT_EQ(users.WriteAt(0, Record(0xA1)), kDosOk);
  {
    // The size limit is 296 bytes: with 152 already written, 144 of the next record's 152 bytes
    // would fit.
    const testing::DiskFullAt disk_full(2 * kRecordSize - 8);  // 144 of the next 152 bytes fit
    EXPECT_EQ(users.WriteAt(kRecordSize, Record(0xA2)), kDosDiskWriteError);
    // Append meets the same limit at the same end of file, and fails the same way.
    EXPECT_EQ(users.Append(Record(0xA3)), kDosDiskWriteError);
  }
  // Both failed writes left the file at its one whole record.
  EXPECT_EQ(OrDie(users.Size()), kRecordSize);
  EXPECT_EQ(scratch.Read("USERIDS.BBS"), std::string(kRecordSize, '\xA1'));
}

// Fixes the umask so the expected bits do not depend on the shell the tests run from.
class DosFilePermissions : public ::testing::Test {
 protected:
  // umask returns the previous mask, which the destructor puts back.
  DosFilePermissions() : saved_(::umask(022)) {}
  ~DosFilePermissions() override { ::umask(saved_); }

  // Keeps only the permission bits; because st starts zeroed and the result of stat is not
  // checked, a missing file reads as 0.
  static mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
  }

  testing::ScratchDir scratch;

 private:
  mode_t saved_;
};

// Under umask 022 a default create gives 0644, while kOwnerOnly gives 0600.
TEST_F(DosFilePermissions, NewFilesAreSharedUnlessAskedOwnerOnly) {
  const auto shared = scratch.path() / "LOG.TXT";
  const auto owner_only = scratch.path() / "USERS.BBS";
  ASSERT_TRUE(DosFile::Open(shared, OpenMode::kCreate).ok());
  ASSERT_TRUE(DosFile::Open(owner_only, OpenMode::kOpenOrCreate, NewFileAccess::kOwnerOnly).ok());
  EXPECT_EQ(ModeOf(shared), 0644u);
  EXPECT_EQ(ModeOf(owner_only), 0600u);
}

// kOwnerOnly also tightens a file that already exists: a 0644 file ends up 0600 with its contents
// kept.
TEST_F(DosFilePermissions, OwnerOnlyClosesUpAnExistingFile) {
  const auto users = scratch.Write("USERS.BBS", "records");
  ::chmod(users.c_str(), 0644);
  ASSERT_TRUE(DosFile::Open(users, OpenMode::kReadWrite, NewFileAccess::kOwnerOnly).ok());
  EXPECT_EQ(ModeOf(users), 0600u);
  EXPECT_EQ(scratch.Read("USERS.BBS"), "records");
}

}  // namespace
}  // namespace virl
