// The message base's files and the small operations on the index: the 27-byte header at its
// offsets, loading and saving MESSAGES.BBS, text files, thread keys, deletion marks,
// ownership and the number-to-position lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/message_deletion.h"
#include "messages/message_index_file.h"
#include "messages/message_names.h"
#include "messages/message_rights.h"
#include "messages/store_message_text.h"
#include "support/message_file_bytes.h"
#include "support/test_board.h"
#include "support/text_search.h"
#include "users/check_mailbox.h"

namespace virl {
namespace {

using testing::Message;
using testing::MessageFileBytes;
using testing::MessagesIn;

// The header is 27 bytes. number, from_user and to_user are little-endian 16-bit values at 0, 2
// and 4, so -2 becomes FE FF. The subject is a length byte at 6 followed by its characters from 7.
// The single bytes at 21, 22 and 23 are is_private, section and deleted, reply is at 24–25, and
// received is at 26.
TEST(MessageHeader, FieldsSitAtTheirOffsetsLittleEndian) {
  MessageHeader h;
  h.number = 0x1234;
  h.from_user = -2;
  h.to_user = 0x0102;
  h.subject = "MSG 17";
  h.is_private = 1;
  h.section = 3;
  h.deleted = 1;
  h.reply = 0x0A0B;
  h.received = 1;
  const MessageHeaderBytes b = EncodeMessageHeader(h);
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(b[1], 0x12);
  EXPECT_EQ(b[2], 0xFE);
  EXPECT_EQ(b[3], 0xFF);
  EXPECT_EQ(b[4], 0x02);
  EXPECT_EQ(b[5], 0x01);
  EXPECT_EQ(b[6], 6);  // the subject's length byte
  EXPECT_EQ(std::string(b.begin() + 7, b.begin() + 13), "MSG 17");
  EXPECT_EQ(b[21], 1);
  EXPECT_EQ(b[22], 3);
  EXPECT_EQ(b[23], 1);
  EXPECT_EQ(b[24], 0x0B);
  EXPECT_EQ(b[25], 0x0A);
  EXPECT_EQ(b[26], 1);

  // Decoding the same bytes must give back each field that was encoded.
  const MessageHeader back = DecodeMessageHeader(b);
  EXPECT_EQ(back.number, h.number);
  EXPECT_EQ(back.from_user, h.from_user);
  EXPECT_EQ(back.to_user, h.to_user);
  EXPECT_EQ(back.subject, "MSG 17");
  EXPECT_EQ(back.reply, h.reply);
  EXPECT_EQ(back.received, 1);
}

TEST(MessageHeader, ADamagedSubjectLengthIsCutToFourteen) {
  MessageHeaderBytes b = EncodeMessageHeader(Message(1, 1, 0, "ABCDEFGHIJKLMN"));
  // A length byte of 200 is clamped to the 14 characters a subject can hold, so decoding never
  // reads past the subject field.
  b[6] = 200;
  EXPECT_EQ(DecodeMessageHeader(b).subject, "ABCDEFGHIJKLMN");
}

// A text file is "O" plus the number plus ".MSG", and a thread key is "MSG " plus the number.
// "MSGBOARD" also counts as a thread key, while the two characters "MS" do not.
TEST(MessageNames, TextFilesAndThreadKeysComeFromNumbers) {
  EXPECT_EQ(MessageFileName(17), "O17.MSG");
  EXPECT_EQ(MessageFileName(32767), "O32767.MSG");
  EXPECT_EQ(ThreadKey(17), "MSG 17");
  EXPECT_TRUE(IsThreadKey("MSG 17"));
  EXPECT_TRUE(IsThreadKey("MSGBOARD"));
  EXPECT_FALSE(IsThreadKey("MS"));
}

// inside_ is declared after t_ because it uses t_'s directory, and members are built in
// declaration order. It makes relative paths such as "MSGS\" resolve inside the test directory.
class MessageIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.board().config.message_path = "MSGS\\";
    t_.board().config.private_message_area = 2;
    t_.board().config.private_message_level = 2;
    t_.board().config.message_sections = 2;
    t_.directory().Write("MSGS/.keep", "");
    t_.OpenCom1();
    board().line.local_mode = true;  // the sysop at the console: a caller is present
  }

  Board& board() { return t_.board(); }
  MessageIndex& index() { return board().messages.index; }
  // Writes the headers and then loads them, so the in-memory index starts out identical to the
  // file.
  void PutBase(const std::vector<MessageHeader>& headers) {
    t_.directory().Write("MSGS/MESSAGES.BBS", MessageFileBytes(headers));
    LoadMessageIndex(board());
  }
  std::string Screen() { return t_.Transcript(); }

  testing::TestBoard t_;
  testing::CurrentDirectory inside_{t_.directory().path()};
};

TEST_F(MessageIndexTest, AMissingIndexIsAnEmptyBaseWhoseFirstMessageIsOne) {
  LoadMessageIndex(board());
  EXPECT_EQ(index().count, 0);
  EXPECT_EQ(index().next_number, 1);
  EXPECT_FALSE(index().changed);

  // at() takes a 1-based position. StoreMessageText appends at count + 1 and gives the entry
  // next_number.
  index().at(1) = Message(1, 3, 0, "HELLO");
  MessageText text;
  text.line_count = 2;
  text.line(1) = "WORD";
  text.line(2) = ".hidden command";
  StoreMessageText(board(), text);
  EXPECT_EQ(index().count, 1);
  EXPECT_EQ(index().next_number, 2);
  EXPECT_EQ(index().last_stored_position, 1);
  EXPECT_TRUE(index().changed);
  EXPECT_EQ(t_.directory().Read("MSGS/O1.MSG"), "WORD\r\n \r\n");
}

TEST_F(MessageIndexTest, NothingIsStoredForACallerWhoIsGone) {
  LoadMessageIndex(board());
  // Without local mode and with no caller on the line, nothing is stored. changed is still set.
  board().line.local_mode = false;
  MessageText text;
  text.line_count = 1;
  text.line(1) = "LOST";
  StoreMessageText(board(), text);
  EXPECT_EQ(index().count, 0);
  EXPECT_EQ(index().next_number, 1);
  EXPECT_TRUE(index().changed);
  EXPECT_FALSE(std::filesystem::exists(t_.directory().path() / "MSGS/O1.MSG"));
}

// next_number is the last entry's number plus one, not the highest number plus one. In the second
// base, 7 gives 8 even though 12 is higher.
TEST_F(MessageIndexTest, TheNextNumberFollowsTheLastEntryNotTheHighest) {
  PutBase({Message(1, 1, 0, "A"), Message(2, 1, 0, "B"), Message(5, 1, 0, "C"),
           Message(9, 1, 0, "D")});
  EXPECT_EQ(index().count, 4);
  EXPECT_EQ(index().next_number, 10);
  PutBase({Message(1, 1, 0, "A"), Message(12, 1, 0, "B"), Message(7, 1, 0, "C")});
  EXPECT_EQ(index().next_number, 8);
}

TEST_F(MessageIndexTest, LoadingCountsWholeRecordsUpToAThousand) {
  struct Case {
    int records;
    int stray_bytes;
    int loaded;
  };
  // Ten stray bytes alone load nothing. 26 stray bytes, one short of a record, are ignored after 3
  // records. Loading stops at 1000 records, and since numbers run from 1, next_number is the
  // loaded count plus one.
  for (const Case c : {Case{0, 10, 0}, Case{3, 26, 3}, Case{1000, 0, 1000}, Case{1000, 10, 1000},
                       Case{1001, 0, 1000}}) {
    std::vector<MessageHeader> headers;
    for (int n = 1; n <= c.records; ++n)
      headers.push_back(Message(static_cast<std::int16_t>(n), 1, 0, "S"));
    t_.directory().Write("MSGS/MESSAGES.BBS",
                         MessageFileBytes(headers) + std::string(c.stray_bytes, 'x'));
    LoadMessageIndex(board());
    EXPECT_EQ(index().count, c.loaded) << c.records << " records, " << c.stray_bytes << " stray";
    EXPECT_EQ(index().next_number, c.loaded + 1);
  }
}

// Saving rewrites the first 1000 from memory and keeps records 1001–1003 from the file, so none
// are lost.
TEST_F(MessageIndexTest, RecordsPastTheThousandthSurviveASave) {
  std::vector<MessageHeader> headers;
  for (int n = 1; n <= 1003; ++n) headers.push_back(Message(static_cast<std::int16_t>(n), 1, 0, "S"));
  PutBase(headers);
  ASSERT_EQ(index().count, 1000);
  index().at(1).subject = "CHANGED";
  SaveMessageIndex(board());
  const std::vector<MessageHeader> saved = MessagesIn(t_.directory().Read("MSGS/MESSAGES.BBS"));
  ASSERT_EQ(saved.size(), 1003u);
  EXPECT_EQ(saved[0].subject, "CHANGED");
  EXPECT_EQ(saved[1002].number, 1003);
}

// SaveLiveEntries writes only the 2 undeleted entries and leaves changed as it was.
// SaveMessageIndex writes all 3, with message 2's deletion mark, and clears changed.
TEST_F(MessageIndexTest, SavingWritesEveryEntryAndLiveEntriesLeaveTheDeletedOut) {
  PutBase({Message(1, 1, 0, "A"), Message(2, 1, 0, "B"), Message(3, 1, 0, "C")});
  index().at(2).deleted = 1;
  index().changed = true;
  SaveLiveEntries(board());
  EXPECT_TRUE(index().changed) << "left alone";
  EXPECT_EQ(MessagesIn(t_.directory().Read("MSGS/MESSAGES.BBS")).size(), 2u);
  SaveMessageIndex(board());
  EXPECT_FALSE(index().changed);
  const auto saved = MessagesIn(t_.directory().Read("MSGS/MESSAGES.BBS"));
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[1].deleted, 1);
}

// An empty index gives 0. Otherwise the result is the first position whose number is at least the
// given one, or count + 1 past the end. Number 3 finds number 4 at position 3, and 5 finds
// position 4.
TEST_F(MessageIndexTest, PositionOfNumber) {
  LoadMessageIndex(board());
  EXPECT_EQ(PositionOfNumber(board(), 1), 0) << "empty index";
  PutBase({Message(1, 1, 0, "A"), Message(2, 1, 0, "B"), Message(4, 1, 0, "C")});
  struct Case {
    int number;
    int position;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{4, 3}, Case{5, 4}})
    EXPECT_EQ(PositionOfNumber(board(), c.number), c.position) << c.number;
}

// Only subjects exactly equal to "MSG 17" are deleted, so "MSG 170" stays. Each deletion prints
// "Msg #n Deleted", three times in all.
TEST_F(MessageIndexTest, DeletingAThreadLeavesTheKeyOfAHigherNumberAlone) {
  PutBase({Message(1, 1, 0, "START"), Message(2, 1, 0, "MSG 17"), Message(3, 1, 0, "MSG 170"),
           Message(4, 1, 0, "MSG 17"), Message(5, 1, 0, "MSG 17")});
  DeleteThread(board(), ThreadKey(17));
  EXPECT_EQ(index().at(2).deleted, 1);
  EXPECT_EQ(index().at(3).deleted, 0);
  EXPECT_EQ(index().at(4).deleted, 1);
  EXPECT_EQ(index().at(5).deleted, 1);
  EXPECT_TRUE(index().changed);
  const std::string seen = Screen();
  EXPECT_EQ(testing::Count(seen, " Deleted"), 3u) << seen;
  EXPECT_NE(seen.find("Msg #4 Deleted"), std::string::npos);
}

// Message 2 has a nonzero reply field, and message 3 carries message 2's thread key. Deleting
// thread 1 therefore also deletes message 3, but restoring thread 1 brings back only message 2.
TEST_F(MessageIndexTest, DeletingAThreadTakesTheRepliesOfRepliesWithIt) {
  MessageHeader answered = Message(2, 1, 0, "MSG 1");
  answered.reply = 3;
  PutBase({Message(1, 1, 0, "START"), answered, Message(3, 1, 0, "MSG 2")});
  DeleteThread(board(), ThreadKey(1));
  EXPECT_EQ(index().at(2).deleted, 1);
  EXPECT_EQ(index().at(3).deleted, 1);
  RestoreThread(board(), ThreadKey(1));
  EXPECT_EQ(index().at(2).deleted, 0);
  EXPECT_EQ(index().at(3).deleted, 1) << "replies of replies are not looked for";
}

// Renaming matches whole subjects, so "MSG 120" keeps its key.
TEST_F(MessageIndexTest, RenamingAThreadChangesOnlyExactKeys) {
  PutBase({Message(1, 1, 0, "MSG 12"), Message(2, 1, 0, "MSG 120"), Message(3, 1, 0, "MSG 12")});
  index().changed = false;
  RenameThread(board(), "MSG 12", "MSG 7");
  EXPECT_EQ(index().at(1).subject, "MSG 7");
  EXPECT_EQ(index().at(2).subject, "MSG 120");
  EXPECT_EQ(index().at(3).subject, "MSG 7");
  index().changed = false;
  RenameThread(board(), "NONE", "OTHER");
  EXPECT_TRUE(index().changed) << "set even when nothing matched";
}

TEST_F(MessageIndexTest, MarksTellTheCaller) {
  PutBase({Message(1, 1, 0, "A")});
  // Position 0 names no message and marks nothing.
  MarkDeleted(board(), 0);
  EXPECT_EQ(index().at(1).deleted, 0);
  MarkDeleted(board(), 1);
  EXPECT_EQ(index().at(1).deleted, 1);
  MarkUndeleted(board(), 1);
  EXPECT_EQ(index().at(1).deleted, 0);
  EXPECT_NE(Screen().find("Msg #1 Deleted"), std::string::npos);
  EXPECT_NE(Screen().find("Msg #1 Undeleted"), std::string::npos);
}

TEST_F(MessageIndexTest, WhoOwnsAMessage) {
  MessageHeader private_mail = Message(3, 4, 5, "SECRET");
  private_mail.is_private = 1;
  PutBase({Message(1, 4, 0, "TO ALL"), Message(2, 4, 6, "TO SIX"), private_mail});
  struct Case {
    std::int16_t caller;
    std::uint8_t level;
    int position;
    bool owns;
  };
  // Message 1, addressed to user 0, is not owned by its sender 4 at level 1. Message 2 is owned by
  // both its sender 4 and its recipient 6. The private message 3 is owned only by its recipient 5.
  // Level 9 owns both 1 and 3 whoever the caller is.
  for (const Case c : {Case{4, 1, 1, false}, Case{4, 9, 1, true}, Case{4, 1, 2, true},
                       Case{6, 1, 2, true}, Case{7, 1, 2, false}, Case{7, 1, 3, false},
                       Case{7, 9, 3, true}, Case{5, 1, 3, true}}) {
    board().caller.record_number = c.caller;
    board().caller.access_level = c.level;
    EXPECT_EQ(CallerOwnsMessage(board(), c.position), c.owns)
        << "caller " << c.caller << " level " << int(c.level) << " position " << c.position;
  }
}

TEST_F(MessageIndexTest, MailboxDoneForDeletedOrReceived) {
  MessageHeader deleted = Message(2, 1, 2, "B");
  deleted.deleted = 1;
  MessageHeader received = Message(3, 1, 2, "C");
  received.received = 1;
  PutBase({Message(1, 1, 2, "A"), deleted, received});
  // A message counts as done once it is deleted or received. Message 1 is neither.
  EXPECT_FALSE(MailboxDone(board(), 1));
  EXPECT_TRUE(MailboxDone(board(), 2));
  EXPECT_TRUE(MailboxDone(board(), 3));
}

// The mail check saves what reading changed, and whatever else waits unsaved; with nothing to
// save it leaves the index file alone.
TEST_F(MessageIndexTest, TheMailCheckSavesOnlyWhatIsNotOnDiskYet) {
  // The only message is from user 2 to user 3 and the caller is 5, so the mail check finds nothing
  // for him.
  PutBase({Message(1, 2, 3, "FOR SOMEONE ELSE")});
  board().caller.record_number = 5;
  const auto written = [&] {
    return std::filesystem::last_write_time(t_.directory().path() / "MSGS/MESSAGES.BBS");
  };
  // The modification time is set to the clock's epoch, so any write to the file shows as a change.
  std::filesystem::last_write_time(t_.directory().path() / "MSGS/MESSAGES.BBS",
                                   std::filesystem::file_time_type{});
  CheckMailbox(board());
  EXPECT_EQ(written(), std::filesystem::file_time_type{}) << "nothing to save";
  EXPECT_TRUE(testing::Contains(Screen(), "Checking Your Mailbox - Sorry, no new mail"));

  index().at(1).is_private = 1;  // as the sysop's P does, without `changed`
  // unsaved alone must make the mail check write the index, and the check clears it afterwards.
  index().unsaved = true;
  CheckMailbox(board());
  EXPECT_EQ(MessagesIn(t_.directory().Read("MSGS/MESSAGES.BBS"))[0].is_private, 1);
  EXPECT_FALSE(index().unsaved);
}

}  // namespace
}  // namespace virl
