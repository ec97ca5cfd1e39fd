// The board and the script the robustness sweeps share: three calls through every dialogue
// of the board (a new caller registering and writing a message with the editor; his second
// call reading, replying, listing files and changing his address; the sysop maintaining
// files, messages and users) as lists of prompts and answers, and a board with the sysop, a
// message and four file sections on file.
#pragma once

#include <gtest/gtest.h>
#include <utime.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "call/call_cycle.h"
#include "files/file_fixture.h"
#include "files/list_line.h"
#include "messages/message_index_file.h"
#include "platform/dos_date.h"
#include "platform/dos_text_file.h"
#include "support/call_fixture.h"
#include "support/local_time.h"
#include "support/message_file_bytes.h"
#include "support/user_file_bytes.h"
#include "users/user_record.h"

namespace virl::testing {

// One prompt of the script and the caller's answer; an empty answer marks a text to wait for
// that is no prompt.
struct Step {
  // The caller waits until this text appears, then sends `keys`; an empty `keys` sends nothing, so
  // the step only waits for the text.
  std::string_view prompt;
  std::string_view keys;
};

// One call of the script; the steps run in order within a single connection.
struct ScriptedVisit {
  std::string_view name;  // in the cases' names
  std::vector<Step> steps;
};

inline constexpr std::string_view kName = "What Is Your First & Last Name? ";
inline constexpr std::string_view kContinue = "Press Enter To Continue ";
inline constexpr std::string_view kMainMenu = " Select Option: ";
inline constexpr std::string_view kOption = " Select Option or Press (ENTER) To Exit: ";
// Without the leading space this text also ends the file menu's prompt, so the returning caller's
// F and Q steps use it as well.
inline constexpr std::string_view kEditor = "Select Option: ";
inline constexpr std::string_view kOwner =
    "Press Enter To Continue or (D)elete (M)ove (Q)uit (R)eply (S)ee Replies -> ";
inline constexpr std::string_view kReader = "Press Enter To Continue or (Q)uit .. (R)eply  -> ";
inline constexpr std::string_view kSection = "Which Section (List = ?): ";

// Appended to every call; the last step sends nothing and only waits for the farewell, which shows
// the board finished the sign-off.
inline const std::vector<Step> kSignOff = {
    {kMainMenu, "S"},
    {"Disconnect, are you sure (Y/N)? ", "Y"},
    {"Leave any comments (Y/N)? ", "N"},
    {"thanks for calling!  Please call again!", ""},
};

// Copies the parts into one vector in the order given.
inline std::vector<Step> Joined(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> steps;
  for (const std::vector<Step>& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

// The three calls, in order; each case replays the calls before its own.
inline const std::vector<ScriptedVisit>& Visits() {
  static const std::vector<ScriptedVisit> visits = {
      {"NewCaller",
       Joined({{
                   {kName, "ADA LOVELACE\r"},
                   {"Your Name Is ADA LOVELACE (Y/N)? ", "Y"},
                   {"Select Password : ", "ENGINE\r"},
                   {"Once more please: ", "ENGINE\r"},
                   {"Do you want hotkeys (Y/N)? ", "Y\r"},
                   {"IBM Compatible Computer (Y/N)? ", "Y"},
                   {"Select Option: ", "1"},
                   {"Do you want a prompt bell (Y/N)? ", "N"},
                   {"Phone Number (XXX-XXX-XXXX): ", "5551234567"},
                   {" Correct (Y/N)? ", "Y"},
                   {"Street Address? ", "12 Main Street\r"},
                   {" Correct (Y/N)? ", "Y"},
                   {"City, State (XX), Zip? ", "Springfield, IL 62701\r"},
                   {" Correct (Y/N)? ", "Y"},
                   {kOption, "\r"},
                   {kContinue, "\r"},  // WELCOME
                   {kContinue, "\r"},  // RULES
                   {kContinue, "\r"},  // HOWDY
                   {"Sorry, no new mail", ""},
                   {kMainMenu, "M"},
                   {kOption, "E"},
                   {"A Message To: ", "SYSOP\r"},
                   {"Subject (14 Character Maximum): ", "HELLO\r"},
                   {kSection, "1\r"},
                   {"Private (Y/N): ", "N"},
                   {"  Continue (Y/N)? ", "Y"},
                   {" 1: ", "FIRST LINE\r"},
                   {" 2: ", "SECOND AB\r"},
                   {" 3: ", "\r"},
                   {kEditor, "E"},
                   {"Which line? (1 -  2)? ", "2\r"},
                   {"Enter the string to replace: ", "AB\r"},
                   {"Enter the new replacement: ", "CD\r"},
                   {kEditor, "L"},
                   {"Start at what line number? ", "1\r"},
                   {kEditor, "S"},
                   {kOption, "E"},  // a second one, to all
                   {"A Message To: ", "\r"},
                   {"Subject (14 Character Maximum): ", "AND MORE\r"},
                   {kSection, "1\r"},
                   {"  Continue (Y/N)? ", "Y"},
                   {" 1: ", "ANOTHER\r"},
                   {" 2: ", "\r"},
                   {kEditor, "S"},
                   {kOption, "\r"},
               },
               kSignOff})},
      {"ReturningCaller",
       Joined({{
                   {kName, "ADA LOVELACE\r"},
                   {"Password    ? ", "ENGINE\r"},
                   {kContinue, "\r"},
                   {kContinue, "\r"},
                   {kContinue, "\r"},
                   {"Sorry, no new mail", ""},
                   {kMainMenu, "M"},
                   {kOption, "A"},
                   {" Begin with which message? ", "1\r"},
                   {kReader, "R"},
                   {"(A)SCII Upload or (T)ype The Message? ", "T"},
                   {"Private (Y/N): ", "N"},
                   {"  Continue (Y/N)? ", "Y"},
                   {" 1: ", "A REPLY\r"},
                   {" 2: ", "\r"},
                   {kEditor, "S"},
                   {kReader, "\r"},  // the welcome again, then the caller's own three
                   {kOwner, "\r"},
                   {kReader, "\r"},  // one to all
                   {kOwner, "Q"},
                   {kOption, "\r"},
                   {kMainMenu, "F"},
                   {kEditor, "F"},
                   {kOption, "1\r"},
                   {"(D)ownload or Press ENTER to return to the File Menu -> ", "\r"},
                   {kOption, "\r"},
                   {kEditor, "Q"},
                   {kMainMenu, "C"},
                   {kOption, "3\r"},
                   {"Street Address? ", "7 Elm Road\r"},
                   {" Correct (Y/N)? ", "Y"},
                   {kOption, "\r"},
               },
               kSignOff})},
      {"Sysop",
       Joined({{
                   {kName, "SYSOP\r"},
                   {"Password    ? ", "SECRET\r"},
                   {kContinue, "\r"},
                   {kContinue, "\r"},
                   {kOwner, "\r"},  // the mail from the new caller
                   {kOwner, "\r"},  // and his reply to the welcome
                   {kMainMenu, "#"},
                   {kOption, "F"},
                   {kOption, "E"},
                   {"File Name: ", "CHESS.ZIP\r"},
                   {kOption, "1\r"},
                   {"New File Name: ", "KINGS.ZIP\r"},
                   {kOption, "3\r"},
                   {"Description -> ", "Kings And Queens\r"},
                   {"Accept New Description? (Y/N) ", "Y"},
                   {kOption, "2\r"},
                   {kSection, "2\r"},
                   {"2 - Section : 2", ""},
                   {kOption, "\r"},
                   {kOption, "E"},
                   {"File Name: ", "ZIP.EXE\r"},
                   {kOption, "4\r"},
                   {"Delete the file from the disk (Y/N)? ", "Y"},
                   {kOption, "I"},
                   {"File Name: ", "NEWTOOL.ZIP\r"},
                   {kSection, "1\r"},
                   {"Description -> ", "A New Tool\r"},
                   {"File installed in section #1", ""},
                   {kOption, "\r"},
                   {kOption, "M"},
                   {kOption, "A"},
                   {" Begin with which message? ", "1\r"},
                   {kOwner, "D"},
                   {"Delete Replies (Y/N)? ", "Y"},
                   {kOwner, "Q"},
                   {kOption, "\r"},
                   {kOption, "P"},
                   {"Are You Sure? (Y/N)? ", "Y"},
                   {"Re-number Messages (Y/N)? ", "Y"},
                   {kOption, "K"},
                   {"Are You Sure? (Y/N)? ", "Y"},
                   {"Delete By Access Level (Y/N) ? ", "N"},
                   {"Delete By Number Of Days Since Last On (Y/N)? ", "N"},
                   {kOption, "U"},
                   {kContinue, "\r"},
                   {kOption, "C"},
                   {" User's Name: ", "ADA LOVELACE\r"},
                   {kOption, "11\r"},
                   {"New Name? ", "ada king\r"},
                   {kOption, "\r"},
                   {kOption, "L"},
                   {"Delete (Y/N)? ", "N"},
                   {kOption, "\r"},
               },
               kSignOff})},
  };
  // Each case takes this same vector, so the calls before its own are replayed with identical
  // steps.
  return visits;
}

// The board of the script: the sysop on file, one message from him, four file sections with
// two files listed in the first and one waiting in the uploads, the demo's display files.
class SweepBoard : public CallFixture {
 protected:
  void SetUp() override {
    // The base SetUp must run first, because directory() and board() are only ready after it.
    CallFixture::SetUp();
    // overwrite_existing replaces any display file the fixture already wrote with the demo's
    // version, so the prompts the script waits for are the demo's.
    std::filesystem::copy(std::filesystem::path(VIRL_DEMO_DIR) / "MENUS",
                          directory().path() / "MENUS",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    BoardConfig& config = board().config;
    // New callers are validated straight to level 2. That equals file_level, which lets the
    // returning caller list files, while uploads need 5 and the private file section needs 8.
    config.auto_validate = true;
    config.auto_validate_level = 2;
    config.message_path = "MSGS\\";
    config.message_level = 1;
    config.message_sections = 2;
    config.private_message_area = 2;
    config.private_message_level = 2;
    config.message_section_names[1] = "General Discussion";
    config.message_section_names[2] = "Private Mail";
    config.main_path = "";
    config.file_level = 2;
    config.upload_level = 5;
    config.private_file_level = 8;
    config.file_sections = 4;
    config.upload_section = 3;
    config.private_file_section = 4;
    const char* names[] = {"Utilities", "Text Files", "Uploads", "Sysop Only"};
    // Text Files start with another letter, which the board takes for another drive: a move
    // there is a copy and an erase.
    const char* paths[] = {"FILES\\UTILS\\", "TEXT\\", "FILES\\UPLOADS\\",
                           "FILES\\SYSOP\\"};
    // The name and path tables are filled from index 1 to 4, matching section numbers 1 to
    // file_sections.
    for (int n = 1; n <= 4; ++n) {
      config.file_section_names[n] = names[n - 1];
      config.file_section_paths[n] = paths[n - 1];
    }

    UserRecord sysop;
    sysop.name = "SYSOP";
    sysop.password = "SECRET";
    // Level 9 is the level the sysop's hidden # key is given to in the sysop call and in the
    // end-to-end test.
    sysop.access_level = 9;
    sysop.record_number = 1;
    sysop.active = 1;
    sysop.hotkeys = 1;
    sysop.screen_type = 1;
    sysop.linefeed_char = 10;
    sysop.backspace_char = 8;
    sysop.clear_screen_code = "\f";
    sysop.last_call_stamp = "11-30-26 9:45";
    directory().Write("USERS/USERIDS.BBS", UserFileBytes({sysop}));

    MessageHeader welcome = Message(1, 1, 0, "WELCOME");
    directory().Write("MSGS/MESSAGES.BBS", MessageFileBytes({welcome}));
    directory().Write("MSGS/O1.MSG", "WELCOME TO THE BOARD\r\n");
    // Loaded after both files are written, so the board's index holds the welcome message before
    // any call starts.
    LoadMessageIndex(board());

    // A .keep file in each folder makes sure all four section directories exist. TEXT would
    // otherwise be missing when the sysop moves a file there.
    for (const char* folder : {"FILES/UTILS", "TEXT", "FILES/UPLOADS", "FILES/SYSOP"})
      directory().Write(std::string(folder) + "/.keep", "");
    // These sizes match the byte counts in the list lines below, so the stored files agree with
    // DIR1.BBS.
    WriteFile("FILES/UTILS/CHESS.ZIP", std::string(3000, 'c'));
    WriteFile("FILES/UTILS/ZIP.EXE", std::string(9000, 'z'));
    WriteFile("FILES/UPLOADS/NEWTOOL.ZIP", std::string(1100, 'n'));
    std::vector<std::string> list = ListHeader("Utilities");
    list.push_back(Line("DIR1.BBS", 600, kOwnListDescription));
    list.push_back(Line("CHESS.ZIP", 3000, "A Game Of Chess"));
    list.push_back(Line("ZIP.EXE", 9000, "The Packer"));
    WriteFile("FILES/UTILS/DIR1.BBS", JoinTextLines(list));
    directory().Write("FILES.BBS", IndexBytes({{"DIR1.BBS", 1, 0},
                                                          {"CHESS.ZIP", 1, 12},
                                                          {"ZIP.EXE", 1, 3}}));
  }

  // Every file gets the same fixed modification time, the one Line packs into the list, so the
  // disk dates and the listed dates agree.
  void WriteFile(const std::string& relative, std::string_view bytes) {
    const std::filesystem::path path = directory().Write(relative, bytes);
    const std::time_t stamp = LocalTime(1992, 3, 5, 10, 30, 0);
    const utimbuf times{stamp, stamp};
    utime(path.c_str(), &times);
  }
  static std::string Line(std::string_view name, std::uint64_t bytes, std::string_view text) {
    return ListLine(name, bytes, PackDosDateTime(LocalTime(1992, 3, 5, 10, 30, 0)), text);
  }

  // Runs one call of the script through the call cycle, dropping the carrier at step `drop`
  // once its prompt is up (never when `drop` is past the end). True when the script ran.
  bool Visit(const ScriptedVisit& visit, std::size_t drop = SIZE_MAX) {
    // Answers are registered only for steps before `drop`. For example, with drop 0 the caller
    // answers nothing, waits for the name prompt, notes the elapsed time and drops the carrier.
    caller_.Dial();
    for (std::size_t s = 0; s < visit.steps.size() && s < drop; ++s)
      caller_.WhenShows(std::string(visit.steps[s].prompt), std::string(visit.steps[s].keys));
    if (drop < visit.steps.size()) {
      caller_.WaitFor(std::string(visit.steps[drop].prompt))
          .Then([this] { dropped_at_ = t_.ElapsedMs(); })
          .DropCarrier();
    }
    Connect();
    ServeCall(board());
    // True only when every registered step and the drop, if any, actually happened during the
    // call.
    return ScriptDone();
  }

  // The board directory made again from a copy of it.
  void RestoreFrom(const std::filesystem::path& copy) {
    // Empties the directory but keeps the directory itself, so directory().path() stays valid for
    // the copy and for later calls.
    for (const auto& entry : std::filesystem::directory_iterator(directory().path()))
      std::filesystem::remove_all(entry.path());
    std::filesystem::copy(copy, directory().path(), std::filesystem::copy_options::recursive);
  }

  std::string Tail() const {
    const std::string& seen = caller_.received();
    // Keeps the last 1500 characters received, or everything when less arrived, so failure
    // messages stay short.
    return seen.substr(seen.size() > 1500 ? seen.size() - 1500 : 0);
  }

  // Elapsed milliseconds when the carrier was dropped; it stays 0 when Visit ran without a drop.
  long long dropped_at_ = 0;
};

}  // namespace virl::testing
