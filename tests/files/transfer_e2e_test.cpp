// The built board on the demo board, called over a real telnet connection, with the real
// lrzsz attached on the caller's side as a terminal program would run it: downloads with each
// batch and 1K protocol arrive byte for byte, awkward bytes (0xFF, CR NUL) included; a batch
// skips a secured file; a Zmodem upload lands in the uploads section with its description; a
// transfer the caller's program cancels, or a dropped carrier, leaves nothing counted.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/demo_registration.h"
#include "files/file_fixture.h"
#include "support/board_process.h"
#include "support/loopback.h"
#include "support/scratch_dir.h"
#include "support/text_search.h"
#include "support/transfer_caller.h"

namespace virl {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

using testing::TransferCaller;


// Small for uploads: the board's UART takes the caller's bytes at 2400 bps.
std::string AwkwardBytes(int blocks = 160) {
  std::string bytes;
  for (int i = 0; i < blocks; ++i) bytes += std::string("\xff\x0d\x00\xff\xff\x0d\x0a\x18", 8);
  return bytes;
}

// 32 KiB of awkward bytes: a whole number of 1K blocks, so Xmodem pads nothing.
std::string AwkwardDownload() {
  return AwkwardBytes(4096);
}

// Bytes of every value in no pattern a protocol could compress or mistake for a frame.
std::string NoiseBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 2463534242U;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// The demo board running, and a new caller (download credit 5) at its file menu.
struct DemoCall {
  std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board{VIRL_BINARY, VIRL_DEMO_DIR, port};
  std::optional<TransferCaller> caller;

  int Accesses(std::string_view name) const {
    for (const FileEntry& entry : testing::IndexEntries(board.directory().Read("FILES.BBS")))
      if (entry.name == name) return entry.accesses;
    return -1;
  }
  std::string Log() const { return board.directory().Read("USERS/BOARDREC.BBS"); }
};

void EnterFileMenu(DemoCall& call) {
  fs::copy_file(VIRL_DSZ, call.board.directory().path() / "virl-dsz");
  ASSERT_TRUE(call.board.ConsoleShows("Awaiting Caller: ")) << call.board.console();
  call.caller.emplace(call.port);
  ASSERT_NO_FATAL_FAILURE(testing::RegisterAdaLovelace(*call.caller));
  ASSERT_TRUE(call.caller->Answer(" Select Option: ", "F")) << call.caller->received();
}

// From the file menu: D, the protocol's key and the names (a batch ends with an empty name
// when it has fewer than three), up to the ready lines.
void RequestDownload(TransferCaller& caller, char protocol, std::vector<std::string> names) {
  ASSERT_TRUE(caller.Answer("Select Option: ", "D")) << caller.received();
  ASSERT_TRUE(caller.Answer("Select Option: ", std::string(1, protocol))) << caller.received();
  if (protocol < '4') {
    ASSERT_TRUE(caller.Answer("File Name: ", names.at(0) + "\r")) << caller.received();
  } else {
    if (names.size() < 3) names.emplace_back();
    const char* const prompts[] = {"1st File Name: ", "2nd File Name: ", "3rd File Name: "};
    for (std::size_t i = 0; i < names.size(); ++i)
      ASSERT_TRUE(caller.Answer(prompts[i], names[i] + "\r")) << caller.received();
  }
  ASSERT_TRUE(caller.Answer("Continue (Y/N)? ", "Y")) << caller.received();
  ASSERT_TRUE(caller.WaitFor("now ready. Type ALT-N to cancel the download.")) << caller.received();
}

// Back at the file menu after a transfer: the caller's record as the next download shows it,
// then back to the main menu (the file menu saves the index on the way out).
void LeaveShowingRecord(TransferCaller& caller, std::string_view record) {
  ASSERT_TRUE(caller.WaitFor("Select Option: ")) << caller.received();
  // Keys sent now follow whatever the caller's program sent last, as on the line.
  ASSERT_TRUE(caller.Answer("", "D")) << caller.received();
  ASSERT_TRUE(caller.WaitFor(record)) << caller.received();
  ASSERT_TRUE(caller.Answer("Select Option: ", "6"));
  ASSERT_TRUE(caller.Answer("Select Option: ", "Q"));
  ASSERT_TRUE(caller.WaitFor(" Select Option: ")) << caller.received();
}

TEST(TransfersOverTelnet, AZmodemDownloadAndUploadOnTheDemoBoard) {
  if (access("/usr/bin/sz", X_OK) != 0) GTEST_SKIP() << "lrzsz is not installed";
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  fs::copy_file(VIRL_DSZ, board.directory().path() / "virl-dsz");
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();
  TransferCaller caller(port);
  testing::RegisterAdaLovelace(caller);
  ASSERT_TRUE(caller.Answer(" Select Option: ", "F")) << caller.received();

  // The download.
  testing::ScratchDir home;
  ASSERT_TRUE(caller.Answer("Select Option: ", "D"));
  ASSERT_TRUE(caller.WaitFor("Download Credit =  5 files")) << caller.received();
  ASSERT_TRUE(caller.Answer("Select Option: ", "5"));
  ASSERT_TRUE(caller.Answer("1st File Name: ", "virldemo.zip\r"));
  ASSERT_TRUE(caller.Answer("2nd File Name: ", "\r"));
  ASSERT_TRUE(caller.Answer("Continue (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.WaitFor("now ready. Type ALT-N to cancel the download."));
  EXPECT_EQ(caller.Attach({"rz", "-b"}, home.path()), 0);
  EXPECT_TRUE(home.Read("VIRLDEMO.ZIP") ==
              board.directory().Read("FILES/UTILS/VIRLDEMO.ZIP"));

  // The upload.
  home.Write("NEWBYTES.BIN", AwkwardBytes());
  ASSERT_TRUE(caller.Answer("Select Option: ", "U")) << caller.received();
  ASSERT_TRUE(caller.Answer("Select Option: ", "5"));
  ASSERT_TRUE(caller.Answer("1st File Name: ", "newbytes.bin\r"));
  ASSERT_TRUE(caller.Answer("2nd File Name: ", "\r"));
  ASSERT_TRUE(caller.Answer("Continue (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.WaitFor("now ready.  Type ALT-N to cancel the upload."));
  EXPECT_EQ(caller.Attach({"sz", "-b", "NEWBYTES.BIN"}, home.path()), 0);
  ASSERT_TRUE(caller.Answer("Description -> ", "Awkward bytes\r")) << caller.received();
  ASSERT_TRUE(caller.Answer("Select Option: ", "Q"));
  ASSERT_TRUE(caller.WaitFor(" Select Option: ")) << caller.received();

  EXPECT_TRUE(board.directory().Read("FILES/UPLOADS/NEWBYTES.BIN") == AwkwardBytes());
  const auto index = testing::IndexEntries(board.directory().Read("FILES.BBS"));
  bool uploaded = false;
  for (const FileEntry& entry : index) {
    if (entry.name == "VIRLDEMO.ZIP") {
      EXPECT_EQ(entry.accesses, 1);
    }
    if (entry.name == "NEWBYTES.BIN") uploaded = entry.section == 3;
  }
  EXPECT_TRUE(uploaded);
  const std::string log = board.directory().Read("USERS/BOARDREC.BBS");
  EXPECT_TRUE(testing::Contains(log, "DOWNLOADED")) << log;
  EXPECT_TRUE(testing::Contains(log, "UPLOADED")) << log;
  EXPECT_TRUE(testing::Contains(board.directory().Read("FILES/UPLOADS/DIR3.BBS"), "Awkward bytes"));
}

// Three names of which the second is secured: the first and third arrive byte for byte (the
// first all 0xFF and CR NUL), and only they are logged and counted.
TEST(TransfersOverTelnet, AZmodemBatchLeavesOutTheSecuredFile) {
  if (access("/usr/bin/sz", X_OK) != 0) GTEST_SKIP() << "lrzsz is not installed";
  DemoCall call;
  ASSERT_NO_FATAL_FAILURE(EnterFileMenu(call));
  const std::string text = NoiseBytes(20000);
  call.board.directory().Write("FILES/TEXT/MODEMS.TXT", AwkwardDownload());
  call.board.directory().Write("FILES/TEXT/TELNET.TXT", text);
  const int modems = call.Accesses("MODEMS.TXT");
  const int sysnotes = call.Accesses("SYSNOTES.TXT");
  const int telnet = call.Accesses("TELNET.TXT");
  TransferCaller& caller = *call.caller;
  testing::ScratchDir home;

  ASSERT_NO_FATAL_FAILURE(RequestDownload(caller, '5', {"modems.txt", "sysnotes.txt", "telnet.txt"}));
  EXPECT_TRUE(testing::Contains(caller.received(), "SYSNOTES.TXT Is Secured!"));
  EXPECT_TRUE(testing::Contains(caller.received(), "Download Of MODEMS.TXT  TELNET.TXT Has Been Approved"));
  EXPECT_TRUE(testing::Contains(caller.received(), "The ZMODEM download of MODEMS.TXT -  - TELNET.TXT is"));
  EXPECT_EQ(caller.Attach({"rz", "-b"}, home.path()), 0);
  EXPECT_TRUE(home.Read("MODEMS.TXT") == AwkwardDownload());
  EXPECT_TRUE(home.Read("TELNET.TXT") == text);
  EXPECT_FALSE(fs::exists(home.path() / "SYSNOTES.TXT"));
  ASSERT_NO_FATAL_FAILURE(LeaveShowingRecord(
      caller, "Record:  Downloads = 2, Uploads = 0, Download Credit =  3 files"));

  EXPECT_EQ(call.Accesses("MODEMS.TXT"), modems + 1);
  EXPECT_EQ(call.Accesses("SYSNOTES.TXT"), sysnotes);
  EXPECT_EQ(call.Accesses("TELNET.TXT"), telnet + 1);
  const std::string log = call.Log();
  EXPECT_TRUE(testing::Contains(log, " DOWNLOADED MODEMS.TXT  TELNET.TXT - ZMODEM")) << log;
  EXPECT_EQ(log.find(" DOWNLOADED "), log.rfind(" DOWNLOADED ")) << log;
}

// The same 32 KiB of 0xFF and CR NUL with each protocol the caller can pick for one file,
// in one call: each copy arrives intact and each download is logged and counted.
TEST(TransfersOverTelnet, EachProtocolDownloadsAwkwardBytesIntact) {
  if (access("/usr/bin/sz", X_OK) != 0) GTEST_SKIP() << "lrzsz is not installed";
  struct Case {
    char key;
    std::string protocol_name;
    std::vector<std::string> receiver;
  };
  const Case cases[] = {
      {'5', "ZMODEM", {"rz", "-b"}},
      {'4', "YMODEM", {"rb", "-b"}},
      {'3', "XMODEM 1K", {"rx", "-b", "-c", "HISTORY.TXT"}},
  };
  DemoCall call;
  ASSERT_NO_FATAL_FAILURE(EnterFileMenu(call));
  call.board.directory().Write("FILES/TEXT/HISTORY.TXT", AwkwardDownload());
  const int before = call.Accesses("HISTORY.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol_name);
    testing::ScratchDir home;
    ASSERT_NO_FATAL_FAILURE(RequestDownload(*call.caller, c.key, {"history.txt"}));
    EXPECT_TRUE(testing::Contains(call.caller->received(),
                                  "The " + c.protocol_name + " download of HISTORY.TXT -  -  is"));
    EXPECT_EQ(call.caller->Attach(c.receiver, home.path()), 0);
    EXPECT_TRUE(home.Read("HISTORY.TXT") == AwkwardDownload());
  }
  ASSERT_NO_FATAL_FAILURE(LeaveShowingRecord(
      *call.caller, "Record:  Downloads = 3, Uploads = 0, Download Credit =  2 files"));
  EXPECT_EQ(call.Accesses("HISTORY.TXT"), before + 3);
  const std::string log = call.Log();
  for (const Case& c : cases)
    EXPECT_TRUE(testing::Contains(log, " DOWNLOADED HISTORY.TXT   - " + c.protocol_name)) << log;
}

// The caller's Zmodem program is stopped 16 KiB into a 200 KB download and sends its cancel:
// the board's driver gives up at once, the caller is back at the file menu, and nothing is
// counted or logged.
TEST(TransfersOverTelnet, ACancelFromTheCallersProgramEndsTheDownload) {
  if (access("/usr/bin/sz", X_OK) != 0) GTEST_SKIP() << "lrzsz is not installed";
  DemoCall call;
  ASSERT_NO_FATAL_FAILURE(EnterFileMenu(call));
  call.board.directory().Write("FILES/TEXT/HISTORY.TXT", NoiseBytes(200000));
  const int before = call.Accesses("HISTORY.TXT");
  TransferCaller& caller = *call.caller;
  testing::ScratchDir home;
  ASSERT_NO_FATAL_FAILURE(RequestDownload(caller, '5', {"history.txt"}));
  EXPECT_NE(caller.Attach({"rz", "-b"}, home.path(), std::chrono::seconds(30), 16384), 0);
  ASSERT_TRUE(caller.interrupted_at().has_value()) << "the download ended before the cancel";
  ASSERT_NO_FATAL_FAILURE(LeaveShowingRecord(
      caller, "Record:  Downloads = 0, Uploads = 0, Download Credit =  5 files"));
  EXPECT_LT(Clock::now() - *caller.interrupted_at(), std::chrono::seconds(5));
  EXPECT_EQ(call.Accesses("HISTORY.TXT"), before);
  EXPECT_FALSE(testing::Contains(call.Log(), "DOWNLOADED")) << call.Log();
}

// The caller's connection drops five seconds into an upload: the driver is gone, the board is
// back at the modem's set-up within seconds and waits for the next call, and nothing is
// entered.
TEST(TransfersOverTelnet, CarrierLostMidTransferLeavesNothingBehind) {
  if (access("/usr/bin/sz", X_OK) != 0) GTEST_SKIP() << "lrzsz is not installed";
  const std::uint16_t port = testing::FreeLoopbackPort();
  testing::BoardProcess board(VIRL_BINARY, VIRL_DEMO_DIR, port);
  fs::copy_file(VIRL_DSZ, board.directory().path() / "virl-dsz");
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ")) << board.console();
  TransferCaller caller(port);
  testing::RegisterAdaLovelace(caller);
  ASSERT_TRUE(caller.Answer(" Select Option: ", "F")) << caller.received();
  testing::ScratchDir home;
  home.Write("LOSTBIG.BIN", std::string(40000, '\xff'));
  ASSERT_TRUE(caller.Answer("Select Option: ", "U")) << caller.received();
  ASSERT_TRUE(caller.Answer("Select Option: ", "5"));
  ASSERT_TRUE(caller.Answer("1st File Name: ", "lostbig.bin\r"));
  ASSERT_TRUE(caller.Answer("2nd File Name: ", "\r"));
  ASSERT_TRUE(caller.Answer("Continue (Y/N)? ", "Y"));
  ASSERT_TRUE(caller.WaitFor("now ready.  Type ALT-N to cancel the upload."));
  caller.Attach({"sz", "-b", "LOSTBIG.BIN"}, home.path(), std::chrono::seconds(5));
  caller.Close();
  const auto dropped = Clock::now();
  ASSERT_TRUE(board.ConsoleShows("INITIALIZING MODEM", 2)) << board.console();
  EXPECT_LT(Clock::now() - dropped, std::chrono::seconds(10));
  ASSERT_TRUE(board.ConsoleShows("Awaiting Caller: ", 2)) << board.console();
  EXPECT_FALSE(fs::exists(board.directory().path() / "FILES/UPLOADS/LOSTBIG.BIN"));
  for (const FileEntry& entry : testing::IndexEntries(board.directory().Read("FILES.BBS")))
    EXPECT_NE(entry.name, "LOSTBIG.BIN");
  EXPECT_FALSE(testing::Contains(board.directory().Read("USERS/BOARDREC.BBS"), "UPLOADED"));
  for (const fs::directory_entry& entry : fs::directory_iterator(board.directory().path() / "FILES/UPLOADS"))
    EXPECT_EQ(entry.path().filename().string().rfind(".virl-dsz", 0), std::string::npos)
        << "the scratch directory is removed";
}

}  // namespace
}  // namespace virl
