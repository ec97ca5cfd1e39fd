// Whole calls into the message base on the simulated clock: four users on file (ADA, BOB and
// CY at level 2, the sysop at 9), a message base put on disk before the call, the demo
// board's display files, and the steps every call shares: log on, pass the welcome screens,
// enter the message menu, sign off.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "messages/message_index_file.h"
#include "support/call_fixture.h"
#include "support/message_file_bytes.h"
#include "support/user_file_bytes.h"
#include "users/user_record.h"

namespace virl::testing {

inline constexpr std::string_view kMenuPrompt = " Select Option: ";
inline constexpr std::string_view kMessagePrompt = " Select Option or Press (ENTER) To Exit: ";
inline constexpr std::string_view kContinue = "Press Enter To Continue ";
inline constexpr std::string_view kOwnerPrompt =
    "Press Enter To Continue or (D)elete (M)ove (Q)uit (R)eply (S)ee Replies -> ";
inline constexpr std::string_view kReaderPrompt =
    "Press Enter To Continue or (Q)uit .. (R)eply  -> ";
inline constexpr std::string_view kEditorPrompt = "Select Option: ";

class MessageCall : public CallFixture {
 protected:
  enum User : std::int16_t { kAda = 1, kBob = 2, kCy = 3, kSysop = 4 };

  void SetUp() override {
    CallFixture::SetUp();
    std::filesystem::copy(std::filesystem::path(VIRL_DEMO_DIR) / "MENUS",
                          directory().path() / "MENUS",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    BoardConfig& config = board().config;
    config.message_path = "MSGS\\";
    config.message_level = 1;
    config.message_sections = 2;
    config.private_message_area = 2;
    config.private_message_level = 2;
    config.message_section_names[1] = "General Discussion";
    config.message_section_names[2] = "Private Mail";
    directory().Write("MSGS/.keep", "");
    std::vector<UserRecord> users = {User("ADA LOVELACE", 2), User("BOB BARKER", 2),
                                     User("CY YOUNG", 2), User("SYSOP", 9)};
    for (std::size_t i = 0; i < users.size(); ++i)
      users[i].record_number = static_cast<std::int16_t>(i + 1);
    directory().Write("USERS/USERIDS.BBS", UserFileBytes(users));
    LoadMessageIndex(board());
  }

  static UserRecord User(std::string_view name, std::uint8_t level) {
    UserRecord record;
    record.name = name;
    record.password = "SECRET";
    record.access_level = level;
    record.active = 1;
    record.hotkeys = 1;
    record.screen_type = 1;
    record.linefeed_char = 10;
    record.backspace_char = 8;
    record.clear_screen_code = "\f";
    record.last_call_stamp = "11-30-26 9:45";
    return record;
  }

  // A base on disk, each message with the text "TEXT OF <number>", loaded as at start-up.
  void PutBase(const std::vector<MessageHeader>& headers) {
    directory().Write("MSGS/MESSAGES.BBS", MessageFileBytes(headers));
    for (const MessageHeader& h : headers)
      directory().Write("MSGS/O" + std::to_string(h.number) + ".MSG",
                        "TEXT OF " + std::to_string(h.number) + "\r\n");
    LoadMessageIndex(board());
  }
  std::vector<MessageHeader> Base() { return MessagesIn(directory().Read("MSGS/MESSAGES.BBS")); }
  std::string Text(int number) {
    return directory().Read("MSGS/O" + std::to_string(number) + ".MSG");
  }

  // Name and password, the welcome screens (RULES below level 5); the mail check follows.
  void LogsOn(std::string_view name) {
    caller_.Dial()
        .WhenShows("What Is Your First & Last Name? ", std::string(name) + "\r")
        .WhenShows("Password    ? ", "SECRET\r")
        .WhenShows(std::string(kContinue), "\r");
    if (name != "SYSOP") caller_.WhenShows(std::string(kContinue), "\r");
    caller_.WhenShows(std::string(kContinue), "\r").WaitFor("Checking Your Mailbox - ");
  }
  void NoMail() { caller_.WaitFor("Sorry, no new mail"); }
  void OpensMessages() { caller_.WhenShows(std::string(kMenuPrompt), "M"); }
  void LeavesMessages() { caller_.WhenShows(std::string(kMessagePrompt), "\r"); }
  void SignsOff() {
    caller_.WhenShows(std::string(kMenuPrompt), "S")
        .WhenShows("Disconnect, are you sure (Y/N)? ", "Y")
        .WhenShows("Leave any comments (Y/N)? ", "N")
        .WaitFor("thanks for calling!  Please call again!");
  }
  // Once the first line's prompt shows: text lines, each ended with Enter, then the empty
  // line that ends the text. The text input echoes without taking typed-ahead keys away.
  void TypesText(const std::vector<std::string>& lines, std::string first_prompt = " 1: ") {
    std::string keys;
    for (const std::string& line : lines) keys += line + "\r";
    caller_.WhenShows(std::move(first_prompt), keys + "\r");
  }
  // E at the message menu: addressee, subject, section, private; then the header to confirm.
  void EntersMessage(std::string_view to, std::string_view subject, std::string_view section,
                     bool ask_private, char is_private = 'N') {
    caller_.WhenShows(std::string(kMessagePrompt), "E")
        .WhenShows("A Message To: ", std::string(to) + "\r")
        .WhenShows("Subject (14 Character Maximum): ", std::string(subject) + "\r")
        .WhenShows("Which Section (List = ?): ", std::string(section) + "\r");
    if (ask_private) caller_.WhenShows("Private (Y/N): ", std::string(1, is_private));
    caller_.WhenShows("  Continue (Y/N)? ", "Y");
  }

  // Answers, serves the call and recycles; true when the caller's script ran to its end.
  bool Call() {
    Connect();
    ServeCall(board());
    return ScriptDone();
  }
  // What the caller received since the last NextCall().
  std::string ThisCall() const { return caller_.received().substr(this_call_from_); }
  void NextCall() { this_call_from_ = caller_.received().size(); }

  std::size_t this_call_from_ = 0;
};

}  // namespace virl::testing
