// Transfers in calls on the simulated clock, with DSZ.COM a small script in the scratch board
// that writes down its directory and arguments, makes the files it is told to, and ends with
// the status it is given: the credit notice, the protocol menu, the names asked, the checks,
// the time estimate, the driver's command lines and what is recorded afterwards.
#include "files/transfer_menu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "board/activity_log.h"
#include "files/file_fixture.h"
#include "files/file_index.h"
#include "files/transfers.h"
#include "support/text_search.h"
#include "terminal/clock.h"

namespace virl {
namespace {

using testing::Contains;
using testing::Count;

// The caller scripts wait on these exact prompts, so any change to the menu's wording must be made
// here as well.
constexpr std::string_view kOption = "Select Option: ";
constexpr std::string_view kContinue = "Press Enter To Continue ";
constexpr std::string_view kYesNo = "Continue (Y/N)? ";
constexpr std::string_view kName = "File Name: ";

// Writes "directory|arguments" to DSZ.RUN in the board, prints DRIVER UP to the line, makes
// each name listed in DSZ.MAKE where it runs, sleeps DSZ.WAIT seconds, exits with DSZ.STATUS.
constexpr std::string_view kFakeDriver =
    "#!/bin/sh\n"
    "B=\"$(dirname \"$0\")\"\n"
    "echo \"$(pwd)|$*\" >> \"$B/DSZ.RUN\"\n"
    "printf 'DRIVER UP\\r\\n'\n"
    "if [ -f \"$B/DSZ.MAKE\" ]; then while read n; do echo data > \"$n\"; done < \"$B/DSZ.MAKE\"; fi\n"
    "if [ -f \"$B/DSZ.WAIT\" ]; then sleep \"$(cat \"$B/DSZ.WAIT\")\"; fi\n"
    "exit \"$(cat \"$B/DSZ.STATUS\" 2>/dev/null || echo 0)\"\n";

// Each test starts with a board whose DSZ.COM is the fake driver. A.ZIP and C.ZIP are in
// FILES/UTILS and B.ZIP is in FILES/SYSOP. The index holds four entries, and GONE.ZIP has no file
// on disk behind it.
class TransferTest : public testing::FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    const std::filesystem::path driver = directory().Write("DSZ.COM", kFakeDriver);
    // owner_all replaces the permission set with read, write and execute for the owner; without
    // the execute bit the script could not be started as a program.
    std::filesystem::permissions(driver, std::filesystem::perms::owner_all);
    WriteFile("FILES/UTILS/A.ZIP", std::string(2048, 'a'));
    WriteFile("FILES/UTILS/C.ZIP", std::string(1024, 'c'));
    WriteFile("FILES/SYSOP/B.ZIP", std::string(1024, 'b'));
    // Index entries are numbered in this order (A.ZIP 1, B.ZIP 2, C.ZIP 3), which is how the batch
    // test reads them through entry(). B.ZIP, with 4 as its second value, is the one that test
    // expects to be refused as secured.
    WriteIndex({{"A.ZIP", 1, 0}, {"B.ZIP", 4, 0}, {"C.ZIP", 1, 0}, {"GONE.ZIP", 1, 0}});
    board().config.download_factor = 3;
    // Run overwrites this with minutes_left_, so tests change minutes_left_, not this field.
    board().caller.minutes_left = 60;
  }
  // Level and minutes are applied after Connect and just before the index is loaded and the menu
  // starts. Because of that, a test's WriteIndex or minutes_left_ set in its body is what the menu
  // sees. Level 5 is the ordinary caller; the sysop test passes 9.
  void Run(std::string_view mode, std::uint8_t level = 5) {
    Connect();
    board().caller.access_level = level;
    board().caller.minutes_left = minutes_left_;
    LoadFileIndex(board());
    TransferMenu(board(), mode);
  }
  // Each line the script appends is "directory|arguments". The directory is cut to its last part,
  // so expectations do not depend on the scratch path. For example, ".../FILES/UPLOADS|port 1
  // speed 2400 rz NEW.TXT" becomes "UPLOADS|port 1 speed 2400 rz NEW.TXT". An empty result means
  // the driver never ran.
  std::vector<std::string> DriverRuns() {
    std::vector<std::string> runs = SplitTextLines(directory().Read("DSZ.RUN"));
    if (runs.empty()) return runs;
    std::vector<std::string> lines;
    for (std::string& run : runs) {
      // Keep the directory's last part only.
      const std::size_t bar = run.find('|');
      const std::string dir = run.substr(0, bar);
      lines.push_back(std::filesystem::path(dir).filename().string() + "|" + run.substr(bar + 1));
    }
    return lines;
  }
  // Splits on '\n' and drops the separators. A final newline adds no empty element because the
  // loop stops once at reaches the end: "a\nb\n" gives {"a","b"}, while "a\n\nb" gives
  // {"a","","b"} and empty text gives nothing. An unterminated last part is kept.
  std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return lines;
  }
  // Downloads run the driver in the board directory itself, so their expected DSZ.RUN lines start
  // with this name.
  std::string BoardName() { return directory().path().filename().string(); }
  std::int16_t minutes_left_ = 60;
};

// The rows show that 2 uploads at factor 3 with 5 downloads leave a credit of 1 and are allowed,
// while 6 downloads leave 0 and are refused. Level 8 is refused at 0 credit. Level 9 shows no
// record and is never refused, even with 9 downloads and factor 0. The fifth row checks only a
// tail of the record line.
struct CreditCase {
  std::int16_t uploads;
  std::int16_t downloads;
  std::int16_t factor;
  std::uint8_t level;
  std::string record;  // the record line, or empty when none is shown
  bool refused;
};

class CreditTest : public TransferTest, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(CreditTest, TheRecordAndTheRefusal) {
  const CreditCase& c = GetParam();
  board().caller.uploads = c.uploads;
  board().caller.downloads = c.downloads;
  board().config.download_factor = c.factor;
  // A refused caller only ever sees the continue prompt. Otherwise the script waits until the
  // whole menu is out, ending with "6 : Exit ", and then leaves with 6.
  if (c.refused)
    caller_.Dial().WhenShows(std::string(kContinue), "\r");
  else
    caller_.Dial().WaitFor("6 : Exit ").WhenShows(std::string(kOption), "6");
  Run(kDownload, c.level);
  EXPECT_TRUE(ScriptDone()) << Received();
  if (c.record.empty()) {
    EXPECT_FALSE(Contains(Received(), "Record:")) << Received();
  } else {
    EXPECT_TRUE(Contains(Received(), "You are allowed to download " +
                                         std::to_string(c.factor) + " files for each upload."));
    EXPECT_TRUE(Contains(Received(), c.record)) << Received();
  }
  // The refusal text and the protocol menu must appear in exactly opposite cases.
  EXPECT_EQ(Contains(Received(), "You may earn download credit by uploading more files.  Thanks."),
            c.refused);
  EXPECT_EQ(Contains(Received(), "5 : Zmodem *"), !c.refused);
}

INSTANTIATE_TEST_SUITE_P(
    Credit, CreditTest,
    ::testing::Values(
        CreditCase{0, 0, 3, 5, "Record:  Downloads = 0, Uploads = 0, Download Credit =  3 files", false},
        CreditCase{2, 5, 3, 5, "Record:  Downloads = 5, Uploads = 2, Download Credit =  1 files", false},
        CreditCase{2, 6, 3, 5, "Record:  Downloads = 6, Uploads = 2, Download Credit =  0 files", true},
        CreditCase{0, 2, 0, 5, "Record:  Downloads = 2, Uploads = 0, Download Credit =  -2 files", true},
        CreditCase{0, 0, 0, 8, "Download Credit =  0 files", true},
        CreditCase{0, 9, 0, 9, "", false}));

// Protocols are numbered as in the menu (1 Xmodem Checksum through 5 Zmodem). The expected minutes
// must match to within 0.0005. needed is the rounded figure that is compared with the time left:
// 2.771 rounds to 3 and 16.389 to 16.
struct EstimateCase {
  std::uint32_t bytes;
  std::uint16_t speed;
  std::uint8_t protocol;
  double minutes;
  int needed;
};

class EstimateTest : public TransferTest, public ::testing::WithParamInterface<EstimateCase> {};

TEST_P(EstimateTest, TheWorkedValues) {
  const EstimateCase& c = GetParam();
  WriteFile("FILES/UTILS/SIZED.DAT", std::string(c.bytes, 'x'));
  board().line.connect_speed = c.speed;
  board().file_section.protocol = c.protocol;
  // The name is given with backslashes and resolves to the file just written under FILES/UTILS.
  const double minutes = EstimateTransferMinutes(board(), "FILES\\UTILS\\SIZED.DAT");
  EXPECT_NEAR(minutes, c.minutes, 0.0005);
  EXPECT_EQ(std::lround(minutes), c.needed);
}

INSTANTIATE_TEST_SUITE_P(Worked, EstimateTest,
                         ::testing::Values(EstimateCase{102400, 2400, 4, 9.236, 9},
                                           EstimateCase{102400, 2400, 2, 10.160, 10},
                                           EstimateCase{30720, 2400, 1, 2.771, 3},
                                           EstimateCase{102400, 1200, 5, 16.389, 16}));

// A local call at 1200 is estimated as 2400, giving the same 9.236 as the 2400 row. The speed
// stays changed on the board, so the later command line also says 2400.
TEST_F(TransferTest, ALocalCallEstimatesAt2400AndNamesItFromThenOn) {
  WriteFile("FILES/UTILS/SIZED.DAT", std::string(102400, 'x'));
  board().line.local_mode = true;
  board().line.connect_speed = 1200;
  board().config.com_port = 1;
  board().file_section.protocol = 4;
  EXPECT_NEAR(EstimateTransferMinutes(board(), "FILES\\UTILS\\SIZED.DAT"), 9.236, 0.0005);
  EXPECT_EQ(board().line.connect_speed, 2400);
  // The argument brings its own leading blank, which is joined straight after "port N speed S".
  EXPECT_EQ(DriverCommandLine(board(), " sb -k X"), "port 1 speed 2400 sb -k X");
}

// The two blanks inside the argument pass through unchanged; speed 300 is also written as given.
TEST_F(TransferTest, CommandLinesKeepTheTwoBlanksOfADroppedFile) {
  board().config.com_port = 2;
  board().line.connect_speed = 2400;
  EXPECT_EQ(DriverCommandLine(board(), " sz C:\\FILES\\GAMES\\DEMO.ZIP  C:\\FILES\\UTIL\\ARC.EXE"),
            "port 2 speed 2400 sz C:\\FILES\\GAMES\\DEMO.ZIP  C:\\FILES\\UTIL\\ARC.EXE");
  board().line.connect_speed = 300;
  EXPECT_EQ(DriverCommandLine(board(), " rx NEW.TXT"), "port 2 speed 300 rx NEW.TXT");
}

// 9 is not a menu key, so the prompt is shown again. Enter then leaves with no protocol chosen,
// hence exactly two prompts and protocol 0.
TEST_F(TransferTest, TheProtocolMenuListsAllFiveAndAsksAgainForOtherKeys) {
  caller_.Dial().WhenShows(std::string(kOption), "9").WhenShows(std::string(kOption), "\r");
  Run(kUpload);
  EXPECT_TRUE(ScriptDone()) << Received();
  for (const char* line : {"1 : Xmodem Checksum", "2 : Xmodem CRC", "3 : Xmodem 1K",
                           "4 : Ymodem *", "5 : Zmodem *", "6 : Exit ",
                           "PROTOCOLS MARKED WITH '*' CAN BE SINGLE OR BATCH TRANSFERS",
                           " K-Bytes of space still available. "})
    EXPECT_TRUE(Contains(Received(), line)) << line;
  EXPECT_EQ(Count(Received(), kOption), 2u);
  EXPECT_EQ(board().file_section.protocol, 0);
}

// Three names, the second in the sysop's section: the first and third go, and only they are
// counted and logged.
TEST_F(TransferTest, AZmodemBatchDropsTheSecuredMiddleFile) {
  // Zmodem asks up to three names. The Y/N answer starts the driver, and WaitFor keeps the script
  // open until the driver's output has reached the caller.
  caller_.Dial()
      .WhenShows(std::string(kOption), "5")
      .WhenShows("1st File Name: ", "A.ZIP\r")
      .WhenShows("2nd File Name: ", "B.ZIP\r")
      .WhenShows("3rd File Name: ", "C.ZIP\r")
      .WhenShows(std::string(kYesNo), "Y")
      .WaitFor("DRIVER UP");
  Run(kDownload);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "B.ZIP Is Secured!"));
  EXPECT_TRUE(Contains(Received(), "Checking the file(s) request"));
  EXPECT_TRUE(Contains(Received(), "Download Of A.ZIP  C.ZIP Has Been Approved"));
  // The dropped middle name leaves an empty slot between the dashes.
  EXPECT_TRUE(Contains(Received(), "The ZMODEM download of A.ZIP -  - C.ZIP is"));
  EXPECT_TRUE(Contains(Received(), "now ready. Type ALT-N to cancel the download."));
  // The script's "$*" joins the arguments it received with one blank each. This line therefore
  // shows the argument list, not the two blanks of the approval line.
  EXPECT_EQ(DriverRuns(), std::vector<std::string>{BoardName() +
                                                   "|port 1 speed 2400 sz FILES\\UTILS\\A.ZIP "
                                                   "FILES\\UTILS\\C.ZIP"});
  // Only the two approved files count: downloads rises by 2, and accesses rise for entries 1 and 3
  // but not 2.
  EXPECT_EQ(board().caller.downloads, 2);
  EXPECT_EQ(board().file_index.entry(1).accesses, 1);
  EXPECT_EQ(board().file_index.entry(2).accesses, 0);
  EXPECT_EQ(board().file_index.entry(3).accesses, 1);
  EXPECT_TRUE(Contains(Log(), "A.ZIP  C.ZIP")) << Log();
  EXPECT_TRUE(Contains(Log(), " DOWNLOADED ")) << Log();
}

// DSZ.STATUS makes the script exit with 1. At the Y/N prompt, Enter alone still lets the driver
// run. Xmodem Checksum asks a single name under the plain prompt and runs sx.
TEST_F(TransferTest, AFailedDownloadCountsAndLogsNothing) {
  directory().Write("DSZ.STATUS", "1\n");
  caller_.Dial()
      .WhenShows(std::string(kOption), "1")
      .WhenShows(std::string(kName), "A.ZIP\r")
      .WhenShows(std::string(kYesNo), "\r")
      .WaitFor("DRIVER UP");
  Run(kDownload);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_FALSE(Contains(Received(), "1st ")) << "Xmodem asks one name";
  EXPECT_EQ(DriverRuns(), std::vector<std::string>{BoardName() +
                                                   "|port 1 speed 2400 sx FILES\\UTILS\\A.ZIP"});
  // On a nonzero exit, neither the download count, the index nor the log changes.
  EXPECT_EQ(board().caller.downloads, 0);
  EXPECT_EQ(board().file_index.entry(1).accesses, 0);
  EXPECT_FALSE(Contains(Log(), " DOWNLOADED "));
}

// GONE.ZIP is in the index but not on disk, and NONE.ZIP is in neither; both are reported as
// non-existent. The empty third name ends the list, and with nothing approved the driver never
// starts.
TEST_F(TransferTest, NamesThatAreNotThereAreDroppedAndNothingRuns) {
  caller_.Dial()
      .WhenShows(std::string(kOption), "4")
      .WhenShows("1st File Name: ", "GONE.ZIP\r")
      .WhenShows("2nd File Name: ", "NONE.ZIP\r")
      .WhenShows("3rd File Name: ", "\r")
      .WhenShows(std::string(kContinue), "\r");
  Run(kDownload);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "GONE.ZIP Non-existent"));
  EXPECT_TRUE(Contains(Received(), "NONE.ZIP Non-existent"));
  EXPECT_TRUE(DriverRuns().empty());
}

TEST_F(TransferTest, NotEnoughTimeIsRefused) {
  WriteFile("FILES/UTILS/BIG.ZIP", std::string(102400, 'x'));
  WriteIndex({{"BIG.ZIP", 1, 0}});
  // Only 8 minutes are left against the 9 this file needs.
  minutes_left_ = 8;  // Ymodem at 2400 needs 9
  caller_.Dial()
      .WhenShows(std::string(kOption), "4")
      .WhenShows("1st File Name: ", "BIG.ZIP\r")
      .WhenShows("2nd File Name: ", "\r")
      .WhenShows(std::string(kContinue), "\r");
  Run(kDownload);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "Sorry, not enough time left!"));
  EXPECT_TRUE(DriverRuns().empty());
}

// With 1 minute and factor 0, an ordinary caller would be refused. Level 9 skips both the credit
// record and the request check, and the download still counts.
TEST_F(TransferTest, TheSysopDownloadsWithoutCreditOrTimeCheck) {
  WriteFile("FILES/UTILS/BIG.ZIP", std::string(102400, 'x'));
  WriteIndex({{"BIG.ZIP", 1, 0}});
  minutes_left_ = 1;
  board().config.download_factor = 0;
  caller_.Dial()
      .WhenShows(std::string(kOption), "2")
      .WhenShows(std::string(kName), "BIG.ZIP\r")
      .WaitFor("DRIVER UP");
  Run(kDownload, 9);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_FALSE(Contains(Received(), "Checking the file(s) request"));
  EXPECT_FALSE(Contains(Received(), "Record:"));
  EXPECT_EQ(board().caller.downloads, 1);
}

// The driver runs in the uploads directory; only the names asked for are entered.
TEST_F(TransferTest, AZmodemUploadIsEnteredWithItsDescription) {
  // The script creates both names in its working directory, but only NEW.TXT was asked for. A.ZIP
  // is refused because it already exists. The description given afterwards is written to DIR3.BBS
  // in the uploads section.
  directory().Write("DSZ.MAKE", "NEW.TXT\nOTHER.TXT\n");
  caller_.Dial()
      .WhenShows(std::string(kOption), "5")
      .WhenShows("1st File Name: ", "NEW.TXT\r")
      .WhenShows("2nd File Name: ", "A.ZIP\r")
      .WhenShows("3rd File Name: ", "\r")
      .WhenShows(std::string(kYesNo), "Y")
      .WhenShows("Description -> ", "A NEW TEXT\r");
  Run(kUpload);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_TRUE(Contains(Received(), "Upload Of NEW.TXT Approved"));
  EXPECT_TRUE(Contains(Received(), "A.ZIP Already Exists"));
  EXPECT_TRUE(Contains(Received(), "The ZMODEM upload of NEW.TXT -  - "));
  EXPECT_TRUE(Contains(Received(), "now ready.  Type ALT-N to cancel the upload."));
  EXPECT_TRUE(Contains(Received(), "Filename = NEW.TXT"));
  // Uploads run the driver in FILES/UPLOADS rather than the board directory.
  EXPECT_EQ(DriverRuns(), std::vector<std::string>{"UPLOADS|port 1 speed 2400 rz NEW.TXT"});
  EXPECT_EQ(std::filesystem::current_path(), directory().path()) << "the board's directory again";
  EXPECT_EQ(board().caller.uploads, 1);
  EXPECT_NE(FindFileEntry(board(), "NEW.TXT"), 0);
  EXPECT_EQ(FindFileEntry(board(), "OTHER.TXT"), 0);
  EXPECT_TRUE(Contains(directory().Read("FILES/UPLOADS/DIR3.BBS"), "A NEW TEXT"));
}

// The script creates the file and then exits with 3 under Xmodem 1K (rc). The file stays on disk,
// but no entry is made and uploads stay at 0.
TEST_F(TransferTest, AFailedUploadEntersNothingThoughTheFileArrived) {
  directory().Write("DSZ.MAKE", "NEW.TXT\n");
  directory().Write("DSZ.STATUS", "3\n");
  caller_.Dial()
      .WhenShows(std::string(kOption), "3")
      .WhenShows(std::string(kName), "NEW.TXT\r")
      .WhenShows(std::string(kYesNo), "Y")
      .WaitFor("DRIVER UP");
  Run(kUpload);
  EXPECT_TRUE(ScriptDone()) << Received();
  EXPECT_EQ(DriverRuns(), std::vector<std::string>{"UPLOADS|port 1 speed 2400 rc NEW.TXT"});
  EXPECT_TRUE(std::filesystem::exists(directory().path() / "FILES/UPLOADS/NEW.TXT"));
  EXPECT_EQ(FindFileEntry(board(), "NEW.TXT"), 0);
  EXPECT_EQ(board().caller.uploads, 0);
}

// ALT-N at the console ends the driver at once; the caller's program hears the cancel.
TEST_F(TransferTest, AltNCancelsTheTransfer) {
  // DSZ.WAIT keeps the driver alive for 30 s. Finishing in under 10 s therefore shows it was ended
  // by the key, not waited out.
  directory().Write("DSZ.WAIT", "30\n");
  caller_.Dial()
      .WhenShows(std::string(kOption), "5")
      .WhenShows("1st File Name: ", "A.ZIP\r")
      .WhenShows("2nd File Name: ", "\r")
      .WhenShows(std::string(kYesNo), "Y")
      .WaitFor("DRIVER UP")
      .SysopExtendedKey(0x31);
  const auto start = std::chrono::steady_clock::now();
  Run(kDownload);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(ScriptDone()) << Received();
  // Eight CAN (0x18) bytes in a row are the cancel the caller's program must receive.
  EXPECT_TRUE(Contains(Received(), std::string(8, '\x18')));
  EXPECT_EQ(board().caller.downloads, 0);
  EXPECT_FALSE(Contains(Log(), " DOWNLOADED "));
}

}  // namespace
}  // namespace virl
