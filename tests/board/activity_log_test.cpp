/*
 * Checks the lines WriteLogEntry appends to BOARDREC.BBS. Each line carries a date column taken
 * from the caller's logon stamp, the caller's name and the event text, and the entry text and the
 * whole line are cut to fixed widths. The fixture starts from a known caller and protocol, and
 * LineOf isolates one entry by deleting the log before writing it. Further tests cover the logoff
 * line, which dots the name and keeps the dots on the caller, the log's place under the user path
 * with CR LF endings, and its owner-only permissions.
 */
#include "board/activity_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_text_file.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"

namespace virl {
namespace {

// A caller who logged on at 8:05 on 9 May 1992; the board's clock says 16:00 on 12 December
// 2026 when the lines are written.
class ActivityLog : public ::testing::Test {
 protected:
  ActivityLog() {
    board().caller.name = "JOHN SMITH";
    board().caller.logon_stamp = "5-9-92 8:5";
    board().file_section.protocol_name = "ZMODEM";
  }

  Board& board() { return t_.board(); }
  std::string LogBytes() { return t_.directory().Read("BOARDREC.BBS"); }
  std::vector<std::string> LogLines() { return SplitTextLines(LogBytes()); }
  // The line one entry adds to an empty log.
  std::string LineOf(std::string_view text, LogEvent kind) {
    // Removing the log first makes every call start from an empty file, so the single line read
    // back is the one this entry wrote; a missing file is not an error for this overload.
    std::filesystem::remove(t_.directory().path() / "BOARDREC.BBS");
    WriteLogEntry(board(), text, kind);
    const std::vector<std::string> lines = LogLines();
    // Any count other than one yields a marker such as "(2 lines)", so a failed comparison shows
    // how many lines appeared instead of indexing an empty vector.
    return lines.size() == 1 ? lines[0] : "(" + std::to_string(lines.size()) + " lines)";
  }

  testing::TestBoard t_;
  // Members are built in declaration order, so this must follow t_, whose directory path it takes.
  testing::CurrentDirectory here_{t_.directory().path()};
};

TEST_F(ActivityLog, EveryEventKindHasItsLine) {
  struct Case {
    LogEvent kind;
    std::string line;
  };
  const Case cases[] = {
      {LogEvent::kUploaded, "_5-9-92  :  JOHN SMITH UPLOADED GAME.ZIP - ZMODEM"},
      {LogEvent::kDownloaded, "_5-9-92  :  JOHN SMITH DOWNLOADED GAME.ZIP - ZMODEM"},
      {LogEvent::kViewed, "_5-9-92  :  JOHN SMITH VIEWED GAME.ZIP"},
      {LogEvent::kRestrictedArea, "_5-9-92  :  JOHN SMITH RESTRICTED AREA ATTEMPT"},
      {LogEvent::kPagedSysop, "_5-9-92  :  JOHN SMITH ATTEMPTED TO PAGE THE SYSOP"},
      {LogEvent::kComment, "_5-9-92  :  JOHN SMITH LEFT A COMMENT"},
      {LogEvent::kLookedFor, "_5-9-92  :  JOHN SMITH LOOKED FOR GAME.ZIP"},
      {LogEvent::kListRead, "_5-9-92  :  JOHN SMITH CHECKED GAME.ZIP"},
      // The logon stamp filled to 14 columns, then three blanks.
      {LogEvent::kLogoff,
       "* LOG *  :  JOHN SMITH................ ON: 5-9-92 8:5       OFF: 12-12-26 16:0"},
  };
  for (const Case& c : cases) {
    // The logoff case rewrites caller.name with dots, so the name is reset before each case to
    // keep the cases independent of their order.
    board().caller.name = "JOHN SMITH";
    EXPECT_EQ(LineOf("GAME.ZIP", c.kind), c.line) << static_cast<int>(c.kind);
  }
}

TEST_F(ActivityLog, TheDateTakesEightColumnsWithNoBlankBeforeTheColon) {
  struct Case {
    const char* logon_stamp;
    std::string line;
  };
  // The stamp's date part is left-justified in eight columns after the underscore: six characters
  // get two blanks, seven get one, and eight touch the colon.
  const Case cases[] = {
      {"5-9-92 8:5", "_5-9-92  :  JOHN SMITH CHECKED THE LOG"},
      {"10-9-92 8:5", "_10-9-92 :  JOHN SMITH CHECKED THE LOG"},
      {"5-19-92 8:5", "_5-19-92 :  JOHN SMITH CHECKED THE LOG"},
      {"12-31-92 23:59", "_12-31-92:  JOHN SMITH CHECKED THE LOG"},
  };
  for (const Case& c : cases) {
    board().caller.logon_stamp = c.logon_stamp;
    EXPECT_EQ(LineOf("THE LOG", LogEvent::kListRead), c.line) << c.logon_stamp;
  }
}

TEST_F(ActivityLog, AnUploadOnNewYearsEveIsLoggedWithEightDateCharacters) {
  board().caller.logon_stamp = "12-31-92 23:59";
  EXPECT_EQ(LineOf("NEWYEAR.ZIP", LogEvent::kUploaded),
            "_12-31-92:  JOHN SMITH UPLOADED NEWYEAR.ZIP - ZMODEM");
}

TEST_F(ActivityLog, TheTextIsCutTo25AndTheLineTo80Characters) {
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  // Only the first 25 of the 40 characters survive; this line is short enough that the 80-column
  // cut does not apply.
  EXPECT_EQ(LineOf(forty, LogEvent::kLookedFor),
            "_5-9-92  :  JOHN SMITH LOOKED FOR " + forty.substr(0, 25));

  board().caller.name = std::string(26, 'N');
  const std::string line = LineOf(forty, LogEvent::kDownloaded);
  // The unclipped line is 12 + 26 + 12 + 25 + 9 = 84 characters, so the cut to 80 leaves the
  // protocol as " - ZM".
  const std::string whole =
      "_5-9-92  :  " + std::string(26, 'N') + " DOWNLOADED " + forty.substr(0, 25) + " - ZMODEM";
  EXPECT_EQ(line, whole.substr(0, 80));
}

TEST_F(ActivityLog, TheCallLineDotsTheNameForTheRestOfTheCycle) {
  struct Case {
    std::string name;
    std::string dotted;
  };
  const Case cases[] = {
      {"JOHN SMITH", "JOHN SMITH" + std::string(16, '.')},
      {std::string(26, 'Z'), std::string(26, 'Z')},
  };
  for (const Case& c : cases) {
    board().caller.name = c.name;
    EXPECT_EQ(LineOf("", LogEvent::kLogoff),
              "* LOG *  :  " + c.dotted + " ON: 5-9-92 8:5       OFF: 12-12-26 16:0")
        << c.name;
    // WriteLogEntry changes the caller's stored name itself, not just the line it writes.
    EXPECT_EQ(board().caller.name, c.dotted);
    // Later lines of the same cycle carry the dotted name.
    EXPECT_EQ(LineOf("", LogEvent::kComment), "_5-9-92  :  " + c.dotted + " LEFT A COMMENT");
  }
}

TEST_F(ActivityLog, TheLogIsCreatedWhenMissingAndAppendedToWithCrLf) {
  // The log name is the user path with the file name appended, kept in DOS form, while the file
  // itself is read back through the host path USERS/BOARDREC.BBS.
  board().config.user_path = "USERS\\";
  std::filesystem::create_directory(t_.directory().path() / "USERS");
  WriteLogEntry(board(), "", LogEvent::kPagedSysop);
  WriteLogEntry(board(), "THE BULLETINS", LogEvent::kViewed);
  EXPECT_EQ(t_.directory().Read("USERS/BOARDREC.BBS"),
            "_5-9-92  :  JOHN SMITH ATTEMPTED TO PAGE THE SYSOP\r\n"
            "_5-9-92  :  JOHN SMITH VIEWED THE BULLETINS\r\n");
  EXPECT_EQ(ActivityLogName(board()), "USERS\\BOARDREC.BBS");
}

// The log holds the comments callers leave for the sysop: nobody else on the host reads it,
// also when an older run left it readable to all.
TEST_F(ActivityLog, TheLogIsReadableByItsOwnerOnly) {
  namespace fs = std::filesystem;
  const fs::path log = t_.directory().path() / "BOARDREC.BBS";
  const fs::perms owner_only = fs::perms::owner_read | fs::perms::owner_write;
  WriteLogEntry(board(), "", LogEvent::kPagedSysop);
  EXPECT_EQ(fs::status(log).permissions() & fs::perms::mask, owner_only);

  // Widening the bits by hand checks that the next append narrows them again, not only at
  // creation, and that the earlier line is kept.
  fs::permissions(log, owner_only | fs::perms::group_read | fs::perms::others_read);
  WriteLogEntry(board(), "", LogEvent::kComment);
  EXPECT_EQ(fs::status(log).permissions() & fs::perms::mask, owner_only);
  EXPECT_EQ(LogLines().size(), 2u);
}

}  // namespace
}  // namespace virl
