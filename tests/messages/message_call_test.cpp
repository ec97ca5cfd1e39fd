// Whole calls through the message base: mail entered for a user reaches his mail check, the
// reply thread with the replies scan, deletion with and without replies, private mail kept
// from third callers, the 40-line limit typed and uploaded, the word wrap and the editor.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "messages/message_call.h"
#include "support/text_search.h"

namespace virl {
namespace {

using testing::Contains;
using testing::Count;
using testing::kContinue;
using testing::kEditorPrompt;
using testing::kMessagePrompt;
using testing::kOwnerPrompt;
using testing::kReaderPrompt;
using testing::Message;

// Adds a helper for building headers that are already deleted.
class MessageCallTest : public testing::MessageCall {
 protected:
  // Works on a copy, so the caller's header is unchanged.
  static MessageHeader Deleted(MessageHeader h) {
    h.deleted = 1;
    return h;
  }
};

// Three calls run in turn. Ada leaves Bob message 1. Bob's mail check then shows it and marks it
// received. At Bob's next logon there is no mail left.
TEST_F(MessageCallTest, MailEnteredForAUserReachesHisMailCheckAndIsThenReceived) {
  LogsOn("ADA LOVELACE");
  NoMail();
  OpensMessages();
  // The private question is asked here and answered with the default 'N'.
  EntersMessage("BOB BARKER", "HELLO BOB", "1", true);
  TypesText({"HI BOB, HOW ARE YOU?"});
  caller_.WhenShows(std::string(kEditorPrompt), "S");
  LeavesMessages();
  SignsOff();
  // On failure the whole transcript is printed, to show where the script stalled.
  ASSERT_TRUE(Call()) << caller_.received();

  std::vector<MessageHeader> base = Base();
  ASSERT_EQ(base.size(), 1u);
  EXPECT_EQ(base[0].number, 1);
  EXPECT_EQ(base[0].from_user, kAda);
  EXPECT_EQ(base[0].to_user, kBob);
  EXPECT_EQ(base[0].subject, "HELLO BOB");
  EXPECT_EQ(base[0].section, 1);
  // Not received until the addressee's mail check shows it.
  EXPECT_EQ(base[0].received, 0);
  EXPECT_EQ(Text(1), "HI BOB, HOW ARE YOU?\r\n");

  // ThisCall() from here covers only Bob's call.
  NextCall();
  LogsOn("BOB BARKER");
  // As addressee, Bob gets the owner prompt, with Delete among its options, under the message.
  caller_.WhenShows(std::string(kOwnerPrompt), "\r");
  SignsOff();
  ASSERT_TRUE(Call()) << ThisCall();
  const std::string seen = ThisCall();
  EXPECT_TRUE(Contains(seen, "HI BOB, HOW ARE YOU?")) << seen;
  EXPECT_TRUE(Contains(seen, "  To: BOB BARKER  From: ADA LOVELACE  Subject: HELLO BOB"));
  EXPECT_FALSE(Contains(seen, "Sorry, no new mail"));
  base = Base();
  EXPECT_EQ(base[0].received, 1) << "saved right after the mail check";
  EXPECT_EQ(testing::UserRecordAt(directory().Read("USERS/USERIDS.BBS"), kBob).last_message_read,
            1);

  // At his next logon the mail is done with.
  NextCall();
  LogsOn("BOB BARKER");
  NoMail();
  SignsOff();
  ASSERT_TRUE(Call()) << ThisCall();
}

// Ada's reply to message 1 becomes message 3, with the thread subject "MSG 1". Message 1 then
// shows "(Reply Follows)". Q at the reply ends only the replies scan, so the A scan goes on to
// message 2 and then to message 3. Her reply to her own message 3 becomes message 4, addressed to
// her.
TEST_F(MessageCallTest, ARepliesScanEndedWithQLetsTheOuterScanGoOn) {
  PutBase({Message(1, kBob, 0, "QUESTION"), Message(2, kCy, 0, "OTHER")});
  LogsOn("ADA LOVELACE");
  NoMail();
  OpensMessages();
  caller_.WhenShows(std::string(kMessagePrompt), "A").WhenShows(" Begin with which message? ", "\r");
  // Message 1: a reply.
  caller_.WhenShows(std::string(kReaderPrompt), "R")
      .WhenShows("(A)SCII Upload or (T)ype The Message? ", "T")
      .WhenShows("Private (Y/N): ", "N")
      .WhenShows("  Continue (Y/N)? ", "Y");
  TypesText({"AN ANSWER"});
  caller_.WhenShows(std::string(kEditorPrompt), "S");
  // Message 1 again, now with a reply: see it, and quit the replies scan at the reply.
  caller_.WhenShows(" (Reply Follows) ", "").WhenShows(std::string(kReaderPrompt), "S");
  caller_.WhenShows("AN ANSWER", "").WhenShows(std::string(kOwnerPrompt), "Q");
  // The outer scan goes on with message 2, then the reply itself, answered in turn.
  caller_.WhenShows("TEXT OF 2", "").WhenShows(std::string(kReaderPrompt), "\r");
  caller_.WhenShows("AN ANSWER", "").WhenShows(std::string(kOwnerPrompt), "R")
      .WhenShows("(A)SCII Upload or (T)ype The Message? ", "T")
      .WhenShows("Private (Y/N): ", "N")
      .WhenShows("  Continue (Y/N)? ", "Y");
  TypesText({"AND AGAIN"});
  caller_.WhenShows(std::string(kEditorPrompt), "S");
  caller_.WhenShows(std::string(kOwnerPrompt), "Q");
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();

  const std::vector<MessageHeader> base = Base();
  ASSERT_EQ(base.size(), 4u);
  EXPECT_GT(base[0].reply, 0);
  EXPECT_EQ(base[2].subject, "MSG 1");
  EXPECT_EQ(base[2].to_user, kBob);
  EXPECT_EQ(base[2].from_user, kAda);
  EXPECT_GT(base[2].reply, 0);
  EXPECT_EQ(base[3].subject, "MSG 1") << "a reply to a reply keeps the thread's key";
  EXPECT_EQ(base[3].to_user, kAda);
  EXPECT_EQ(Text(3), "AN ANSWER\r\n");
}

// The stored reply count is 5. Answering N at Continue abandons the reply, and the in-memory
// entry's reply field is left at 0 with no new entry.
TEST_F(MessageCallTest, AnAbandonedReplyClearsTheReplyMark) {
  MessageHeader answered = Message(1, kBob, 0, "QUESTION");
  answered.reply = 5;
  PutBase({answered});
  LogsOn("ADA LOVELACE");
  NoMail();
  OpensMessages();
  caller_.WhenShows(std::string(kMessagePrompt), "A").WhenShows(" Begin with which message? ", "1\r");
  caller_.WhenShows(std::string(kReaderPrompt), "R")
      .WhenShows("(A)SCII Upload or (T)ype The Message? ", "T")
      .WhenShows("Private (Y/N): ", "N")
      .WhenShows("  Continue (Y/N)? ", "N");
  caller_.WhenShows(std::string(kReaderPrompt), "Q");
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_EQ(board().messages.index.at(1).reply, 0);
  EXPECT_EQ(board().messages.index.count, 1);
}

// One answer to the delete-replies question, whether the reply then carries the deleted flag, and
// the subject it ends up with.
struct DeleteCase {
  const char* name;
  std::string answer;  // to "Delete Replies (Y/N)? "
  bool reply_deleted;
  const char* reply_subject;
};

void PrintTo(const DeleteCase& c, std::ostream* out) {
  *out << c.name;
}

class DeleteTest : public MessageCallTest, public ::testing::WithParamInterface<DeleteCase> {};

// Message 17 has one reply, message 18 with subject "MSG 17". Messages 170 and 171 form a separate
// thread whose subject only starts like it. Keeping the replies makes the program ask for a new
// subject, which is written into the reply.
TEST_P(DeleteTest, DeletingAMessageWithRepliesKeepsOrDeletesTheThread) {
  MessageHeader first = Message(17, kAda, kBob, "TOPIC");
  first.reply = 2;
  PutBase({first, Message(18, kBob, 0, "MSG 17"), Message(170, kCy, 0, "OTHER TOPIC"),
           Message(171, kBob, 0, "MSG 170")});
  LogsOn("ADA LOVELACE");
  NoMail();
  OpensMessages();
  caller_.WhenShows(std::string(kMessagePrompt), "A")
      .WhenShows(" Begin with which message? ", "17\r")
      .WhenShows(std::string(kOwnerPrompt), "D")
      .WhenShows("Delete Replies (Y/N)? ", GetParam().answer);
  // This prompt appears only when the replies are kept.
  if (!GetParam().reply_deleted) caller_.WhenShows("New Subject(14 Char Max): ", "NEW TOPIC\r");
  caller_.WhenShows(std::string(kReaderPrompt), "Q");
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();

  const std::vector<MessageHeader> base = Base();
  ASSERT_EQ(base.size(), 4u);
  EXPECT_EQ(base[0].deleted, 1);
  EXPECT_EQ(base[1].deleted, GetParam().reply_deleted ? 1 : 0);
  EXPECT_EQ(base[1].subject, GetParam().reply_subject);
  EXPECT_EQ(base[2].deleted, 0);
  EXPECT_EQ(base[3].deleted, 0);
  EXPECT_EQ(base[3].subject, "MSG 170") << "message 170's thread is not message 17's";
  EXPECT_TRUE(Contains(caller_.received(), "Msg #17 Deleted"));
  EXPECT_EQ(Contains(caller_.received(), "Reply Subject: MSG 17"), !GetParam().reply_deleted);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteTest,
    ::testing::Values(DeleteCase{"KeepReplies", "N", false, "NEW TOPIC"},
                      DeleteCase{"DeleteReplies", "Y", true, "MSG 17"}),
    [](const auto& info) { return std::string(info.param.name); });

// Message 1 records no replies, so D deletes it at once. At message 2, which is Cy's, the reader
// prompt is shown and D there changes nothing.
TEST_F(MessageCallTest, DeletingAMessageWithoutRepliesAsksNothingMore) {
  PutBase({Message(1, kAda, kBob, "TOPIC"), Message(2, kCy, 0, "OTHER")});
  LogsOn("ADA LOVELACE");
  NoMail();
  OpensMessages();
  caller_.WhenShows(std::string(kMessagePrompt), "A")
      .WhenShows(" Begin with which message? ", "\r")
      .WhenShows(std::string(kOwnerPrompt), "D")
      .WhenShows(std::string(kReaderPrompt), "D");  // not his: nothing happens
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_FALSE(Contains(caller_.received(), "Delete Replies"));
  EXPECT_EQ(Base()[0].deleted, 1);
  EXPECT_EQ(Base()[1].deleted, 0);
}

// Message 1 is private between Ada and Bob. Cy runs five scans (N, A, F, S, Review) and a T scan
// for Bob. Each shows the public message and never the private one; the T scan finds none at all.
TEST_F(MessageCallTest, PrivateMailBetweenTwoOthersIsInvisibleToAThirdCaller) {
  MessageHeader secret = Message(1, kAda, kBob, "SECRET PLAN");
  secret.is_private = 1;
  PutBase({secret, Message(2, kAda, 0, "PUBLIC NEWS")});
  LogsOn("CY YOUNG");
  NoMail();
  OpensMessages();
  // N first: reading moves the caller's last message read.
  caller_.WhenShows(std::string(kMessagePrompt), "N").WhenShows(std::string(kReaderPrompt), "\r");
  caller_.WhenShows(std::string(kMessagePrompt), "A")
      .WhenShows(" Begin with which message? ", "\r")
      .WhenShows(std::string(kReaderPrompt), "\r");
  caller_.WhenShows(std::string(kMessagePrompt), "F")
      .WhenShows(" Sender's name? ", "ADA LOVELACE\r")
      .WhenShows(" Begin with which message? ", "1\r")
      .WhenShows(std::string(kReaderPrompt), "\r");
  caller_.WhenShows(std::string(kMessagePrompt), "T")
      .WhenShows(" Name of the addressee: ", "BOB BARKER\r")
      .WhenShows(" Begin with which message? ", "1\r")
      .WaitFor("Sorry, no new mail");
  // S asks for a section at the message prompt; "1" picks General Discussion.
  caller_.WhenShows(std::string(kMessagePrompt), "S")
      .WhenShows(std::string(kMessagePrompt), "1\r")
      .WhenShows(" Begin with which message? ", "1\r")
      .WhenShows(std::string(kReaderPrompt), "\r");
  caller_.WhenShows(std::string(kMessagePrompt), "R")
      .WhenShows(" Start scan at which message number? ", "1\r")
      .WhenShows(std::string(kContinue), "\r");
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  const std::string seen = caller_.received();
  EXPECT_FALSE(Contains(seen, "SECRET PLAN")) << seen;
  EXPECT_FALSE(Contains(seen, "TEXT OF 1"));
  // One "Subject: PUBLIC NEWS" line for each of the five scans that show message 2.
  EXPECT_EQ(Count(seen, "Subject: PUBLIC NEWS"), 5u) << "A, N, F, S and Review";

  // The sysop sees it.
  NextCall();
  LogsOn("SYSOP");
  NoMail();
  OpensMessages();
  caller_.WhenShows(std::string(kMessagePrompt), "A")
      .WhenShows(" Begin with which message? ", "\r")
      .WhenShows(std::string(kOwnerPrompt), "Q");
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << ThisCall();
  EXPECT_TRUE(Contains(ThisCall(), "SECRET PLAN"));
  EXPECT_TRUE(Contains(ThisCall(), " (Private!) "));
}

// Sender 9 has no record on file, so C on message 1 only reports "User Not Found". On message 2,
// "?" is taken as no level and P makes the message private. On message 3, 7 becomes Cy's new
// level.
TEST_F(MessageCallTest, TheSysopChangesASendersLevelButNeverWritesForAMissingOneOrAQuestion) {
  PutBase({Message(1, 9, 0, "FROM NOBODY"), Message(2, kBob, 0, "FROM BOB"),
           Message(3, kCy, 0, "FROM CY")});
  const std::string users_before = directory().Read("USERS/USERIDS.BBS");
  LogsOn("SYSOP");
  NoMail();
  OpensMessages();
  caller_.WhenShows(std::string(kMessagePrompt), "A").WhenShows(" Begin with which message? ", "\r");
  caller_.WhenShows("Sysop : (C)hg Level .. (U)ndelete .. (P)rivate  ", "")
      .WhenShows(std::string(kOwnerPrompt), "C")
      .WaitFor(" User Not Found")
      .WhenShows(std::string(kOwnerPrompt), "\r");
  caller_.WhenShows(std::string(kOwnerPrompt), "C")
      .WhenShows("New Level: ", "?\r")
      .WhenShows(std::string(kOwnerPrompt), "P")
      .WhenShows(" (Private!) ", "")
      .WhenShows("Sysop : (C)hg Level .. (U)ndelete .. (P)ublic  ", "")
      .WhenShows(std::string(kOwnerPrompt), "\r");
  caller_.WhenShows(std::string(kOwnerPrompt), "C")
      .WhenShows("New Level: ", "7\r")
      .WhenShows(std::string(kOwnerPrompt), "Q");
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  const std::string users = directory().Read("USERS/USERIDS.BBS");
  // An unchanged file size shows that no record was appended for the missing sender.
  EXPECT_EQ(users.size(), users_before.size()) << "no record written for sender 9";
  EXPECT_EQ(testing::UserRecordAt(users, kBob).access_level, 2) << "\"?\" is no level";
  EXPECT_EQ(testing::UserRecordAt(users, kCy).access_level, 7);
  EXPECT_TRUE(Contains(caller_.received(), "From: BOB BARKER [  2 ] ")) << "the sysop's view";
  EXPECT_EQ(board().messages.index.at(2).is_private, 1);
}

// Two ways the base runs out. In the first, the last number is 32767, so the next would not fit an
// int16. In the second, the index already holds 1000 messages. E and U are both refused before the
// addressee is asked, and no file is made under either overflowed number.
TEST_F(MessageCallTest, NoMessageIsTakenWhenTheIndexOrTheNumbersRunOut) {
  struct Case {
    int messages;
    int last_number;
  };
  for (const Case c : {Case{1, 32767}, Case{1000, 1000}}) {
    std::vector<MessageHeader> headers;
    for (int n = 1; n <= c.messages; ++n)
      headers.push_back(Message(static_cast<std::int16_t>(c.last_number - c.messages + n), kBob,
                                0, "FULL"));
    directory().Write("MSGS/MESSAGES.BBS", testing::MessageFileBytes(headers));
    LoadMessageIndex(board());
    // Each round is its own call, so ThisCall() covers that round only.
    NextCall();
    LogsOn("ADA LOVELACE");
    NoMail();
    OpensMessages();
    caller_.WhenShows(std::string(kMessagePrompt), "E").WaitFor(" Sorry, no message space left.");
    caller_.WhenShows(std::string(kMessagePrompt), "U").WaitFor(" Sorry, no message space left.");
    LeavesMessages();
    SignsOff();
    ASSERT_TRUE(Call()) << ThisCall();
    EXPECT_FALSE(Contains(ThisCall(), "A Message To: "));
    EXPECT_EQ(Base().size(), static_cast<std::size_t>(c.messages));
    EXPECT_FALSE(std::filesystem::exists(directory().path() / "MSGS/O32768.MSG"));
    EXPECT_FALSE(std::filesystem::exists(directory().path() / "MSGS/O-32768.MSG"));
  }
}

// Twelve headers pause after the 5th and the 10th, and Enter at a pause goes on. The second Review
// is ended by N at its first pause. That makes three pauses in all, and header 6 is shown only
// once.
TEST_F(MessageCallTest, ReviewAsksToGoOnAfterEveryFifthHeaderAndNEndsIt) {
  std::vector<MessageHeader> headers;
  for (int n = 1; n <= 12; ++n)
    headers.push_back(Message(static_cast<std::int16_t>(n), kBob, 0, "REVIEWED " + std::to_string(n)));
  PutBase(headers);
  LogsOn("ADA LOVELACE");
  NoMail();
  OpensMessages();
  caller_.WhenShows(std::string(kMessagePrompt), "R")
      .WhenShows(" Start scan at which message number? ", "1\r")
      .WhenShows("Continue (Y/N)? ", "Y")
      .WhenShows("Continue (Y/N)? ", "\r")
      .WhenShows(std::string(kContinue), "\r");
  caller_.WhenShows(std::string(kMessagePrompt), "R")
      .WhenShows(" Start scan at which message number? ", "1\r")
      .WhenShows("Continue (Y/N)? ", "N");
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  const std::string seen = caller_.received();
  EXPECT_EQ(Count(seen, "Continue (Y/N)? "), 3u);
  EXPECT_EQ(Count(seen, "Subject: REVIEWED 12"), 1u);
  EXPECT_EQ(Count(seen, "Subject: REVIEWED 5"), 2u);
  EXPECT_EQ(Count(seen, "Subject: REVIEWED 6"), 1u) << "N after the fifth ends Review";
  // Review lists headers only, so the caller's last message read stays 0.
  EXPECT_EQ(board().caller.last_message_read, 0) << "Review reads nothing";
}

// All three messages are deleted, and both replies carry the thread subject "MSG 1". Undelete with
// "Y" to Restore Replies clears the flag on every one.
TEST_F(MessageCallTest, TheSysopRestoresADeletedMessageAndItsReplies) {
  MessageHeader first = Deleted(Message(1, kAda, 0, "TOPIC"));
  first.reply = 2;
  PutBase({first, Deleted(Message(2, kBob, 0, "MSG 1")), Deleted(Message(3, kBob, 0, "MSG 1"))});
  LogsOn("SYSOP");
  NoMail();
  OpensMessages();
  caller_.WhenShows(std::string(kMessagePrompt), "A")
      .WhenShows(" Begin with which message? ", "\r")
      .WhenShows(" (Deleted!) ", "")
      .WhenShows(std::string(kOwnerPrompt), "U")
      .WhenShows("Restore Replies (Y/N)? ", "Y")
      .WhenShows(std::string(kOwnerPrompt), "Q");
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_TRUE(Contains(caller_.received(), "Msg #1 Undeleted"));
  for (const MessageHeader& h : Base()) EXPECT_EQ(h.deleted, 0) << h.number;
}

// The caller types half a line and then nothing. After six quiet minutes the board hangs up, and
// nothing is stored, neither in the index nor as O1.MSG.
TEST_F(MessageCallTest, SixQuietMinutesDuringTheTextHangUpAndStoreNothing) {
  LogsOn("ADA LOVELACE");
  NoMail();
  OpensMessages();
  EntersMessage("", "UNFINISHED", "1", false);
  caller_.WhenShows(" 1: ", "HALF A LINE");
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_TRUE(caller_.hung_up());
  EXPECT_TRUE(Contains(caller_.received(), " 1: HALF A LINE"));
  EXPECT_GE(t_.ElapsedMs(), 6 * 60 * 1000);
  EXPECT_EQ(board().messages.index.count, 0);
  EXPECT_FALSE(std::filesystem::exists(directory().path() / "MSGS/O1.MSG"));
}

// Numbered lines "prefix1" to "prefixN".
std::vector<std::string> Lines(int count, const std::string& prefix) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}

// Continuing after 40 typed lines aborts the message. 40 lines followed by Save are stored, while
// typing a 41st aborts at once. Only "FORTY AGAIN" ends up in the base, with exactly 40 CR LF line
// ends.
TEST_F(MessageCallTest, FortyTypedLinesAreStoredAndFortyOneAreRefused) {
  LogsOn("ADA LOVELACE");
  NoMail();
  OpensMessages();
  EntersMessage("", "FORTY", "1", false);
  TypesText(Lines(40, "LINE "));
  caller_.WhenShows(std::string(kEditorPrompt), "C");  // no room left to go on
  caller_.WhenShows("40 LINE LIMIT EXCEEDED - MESSAGE ABORTED!", "")
      .WhenShows(std::string(kContinue), "\r");
  EntersMessage("", "FORTY AGAIN", "1", false);
  TypesText(Lines(40, "LINE "));
  caller_.WhenShows(std::string(kEditorPrompt), "S");
  EntersMessage("", "FORTY ONE", "1", false);
  TypesText(Lines(41, "LINE "));
  caller_.WhenShows("40 LINE LIMIT EXCEEDED - MESSAGE ABORTED!", "")
      .WhenShows(std::string(kContinue), "\r");
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  ASSERT_EQ(Base().size(), 1u);
  EXPECT_EQ(Base()[0].subject, "FORTY AGAIN");
  EXPECT_EQ(Count(Text(1), "\r\n"), 40u);
  EXPECT_EQ(Count(caller_.received(), "40 LINE LIMIT EXCEEDED - MESSAGE ABORTED!"), 2u);
}

TEST_F(MessageCallTest, AnUploadOfSixtyLinesIsReadToItsEndAndRefused) {
  LogsOn("ADA LOVELACE");
  NoMail();
  OpensMessages();
  caller_.WhenShows(std::string(kMessagePrompt), "U")
      .WhenShows("A Message To: ", "\r")
      .WhenShows("Subject (14 Character Maximum): ", "UPLOADED\r")
      .WhenShows("Which Section (List = ?): ", "1\r")
      .WhenShows("  Continue (Y/N)? ", "Y");
  // A terminal's upload: CR LF line ends, and characters the text takes no notice of.
  std::string upload;
  // Braces and the tilde are dropped from the text, and the space before the number is kept.
  for (int i = 1; i <= 60; ++i) upload += "UP{LINE}~ " + std::to_string(i) + "\r\n";
  caller_.WhenShows(" 1: ", upload + "\r\n");
  caller_.WhenShows("40 LINE LIMIT EXCEEDED - MESSAGE ABORTED!", "")
      .WhenShows(std::string(kContinue), "\r");
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  const std::string seen = caller_.received();
  EXPECT_TRUE(Contains(seen, "WARNING! IF YOUR MESSAGE IS LONGER THAN 40 LINES"));
  EXPECT_TRUE(Contains(seen, "60: UPLINE 60")) << "read to its end, braces and tilde ignored";
  EXPECT_TRUE(Contains(seen, "61: "));
  EXPECT_TRUE(Base().empty());
}

TEST_F(MessageCallTest, TheSeventyThirdCharacterMovesTheWordBeingTypedToTheNextLine) {
  const std::string seventy_two = std::string(60, 'A') + " " + std::string(11, 'B');
  const std::string wrapped = std::string(65, 'C') + " WORDY";  // 71 characters
  LogsOn("ADA LOVELACE");
  NoMail();
  OpensMessages();
  EntersMessage("", "WRAP", "1", false);
  // Line 1 ends at Enter with 72 characters; on line 2 the 73rd character starts line 3.
  caller_.WhenShows(" 1: ", seventy_two + "\r" + wrapped + "ST" + " END\r\r");
  caller_.WhenShows(std::string(kEditorPrompt), "S");
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_EQ(Text(1), seventy_two + "\r\n" + std::string(65, 'C') + " \r\nWORDYST END\r\n");
  EXPECT_TRUE(Contains(caller_.received(), " 3: WORDYS"));
}

// Stored means on the disk: the entry is in MESSAGES.BBS before the menu is left, so a
// board stopped in between keeps the message.
TEST_F(MessageCallTest, AStoredMessageIsInTheIndexOnDiskAtOnce) {
  LogsOn("ADA LOVELACE");
  NoMail();
  OpensMessages();
  EntersMessage("", "AT ONCE", "1", false);
  TypesText({"KEPT"});
  // The Then check runs while the call waits at the message prompt, so it reads the disk before
  // the menu is left.
  caller_.WhenShows(std::string(kEditorPrompt), "S")
      .WaitFor(std::string(kMessagePrompt))
      .Then([this] {
        const std::vector<MessageHeader> base = Base();
        ASSERT_EQ(base.size(), 1u);
        EXPECT_EQ(base[0].subject, "AT ONCE");
        EXPECT_EQ(Text(base[0].number), "KEPT\r\n");
      })
      .Type("\r");
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_EQ(Base().size(), 1u);
}

TEST_F(MessageCallTest, TheEditorDeletesEditsListsAndReplacesLines) {
  LogsOn("ADA LOVELACE");
  NoMail();
  OpensMessages();
  EntersMessage("", "EDITED", "1", false);
  TypesText({"ONE", "TWO", "THREE", "FOUR AB AB", "FIVE"});
  caller_.WhenShows(std::string(kEditorPrompt), "D")
      .WhenShows("Which line? (1 -  5)? ", "3\r")
      .WhenShows("Delete (Y/N)? ", "Y")
      .WaitFor("Line deleted");
  caller_.WhenShows(std::string(kEditorPrompt), "E")
      .WhenShows("Which line? (1 -  4)? ", "3\r")
      .WhenShows("Enter the string to replace: ", "AB\r")
      .WhenShows("Enter the new replacement: ", "CD\r");
  caller_.WhenShows(std::string(kEditorPrompt), "L")
      .WhenShows("Start at what line number? ", "0\r");
  caller_.WhenShows(std::string(kEditorPrompt), "L")
      .WhenShows("Start at what line number? ", "4\r")
      .WaitFor(" 4: FIVE");
  caller_.WhenShows(std::string(kEditorPrompt), "R")
      .WhenShows("Which line? (1 -  4)? ", "2\r")
      .WhenShows("New line - 76 char maximum:", "")
      .WhenShows("? ", "A NEW SECOND LINE\r");
  caller_.WhenShows(std::string(kEditorPrompt), "S");
  LeavesMessages();
  SignsOff();
  ASSERT_TRUE(Call()) << caller_.received();
  EXPECT_EQ(Text(1), "ONE\r\nA NEW SECOND LINE\r\nFOUR CD AB\r\nFIVE\r\n");
}

}  // namespace
}  // namespace virl
