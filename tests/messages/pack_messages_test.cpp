// Packing: deleted messages go with their texts, the rest are renumbered on request with
// their threads carried over, and a board killed at any step of it starts up again with every
// kept message showing its own text.
#include "messages/pack_messages.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "messages/message_index_file.h"
#include "messages/renumber_journal.h"
#include "platform/disk_step.h"
#include "support/message_file_bytes.h"
#include "support/test_board.h"
#include "support/text_search.h"

namespace virl {
namespace {

using std::chrono::seconds;
using testing::Message;
using testing::MessagesIn;

class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board().config.message_path = "MSGS\\";
    t_.directory().Write("MSGS/.keep", "");
    t_.OpenCom1();
    board().line.local_mode = true;  // the sysop at the console
  }

  Board& board() { return t_.board(); }
  MessageIndex& index() { return board().messages.index; }

  // Headers on disk; message n's text names its sender, which tells the messages apart
  // whatever their numbers become.
  void PutBase(const std::vector<MessageHeader>& headers) {
    t_.directory().Write("MSGS/MESSAGES.BBS", testing::MessageFileBytes(headers));
    for (const MessageHeader& h : headers)
      t_.directory().Write(TextPath(h.number), "TEXT OF " + std::to_string(h.from_user) + "\r\n");
    LoadMessageIndex(board());
  }
  static MessageHeader Deleted(MessageHeader h) {
    h.deleted = 1;
    return h;
  }
  static std::string TextPath(int number) { return "MSGS/O" + std::to_string(number) + ".MSG"; }
  bool Exists(const std::string& relative) {
    return std::filesystem::exists(t_.directory().path() / relative);
  }
  std::string Text(int number) { return t_.directory().Read(TextPath(number)); }
  std::vector<int> Numbers() {
    std::vector<int> numbers;
    for (const MessageHeader& h : MessagesIn(t_.directory().Read("MSGS/MESSAGES.BBS")))
      numbers.push_back(h.number);
    return numbers;
  }
  // The sysop's answer to "Re-number Messages (Y/N)? ", typed once the question is up.
  void Answers(char key) {
    for (int s = 1; s <= 30; ++s) {
      t_.schedule().At(t_.clock().Now() + seconds(s),
                       [this, key] { t_.machine().keyboard().PushAscii(key); });
    }
  }

  // Messages 1 to 5 with 2 and 4 deleted; 5 answers 3 and 6 answers 1.
  void WorkedExample() {
    PutBase({Message(1, 1, 0, "MSG 30"), Deleted(Message(2, 2, 0, "GONE")),
             Message(3, 3, 0, "TOPIC"), Deleted(Message(4, 4, 0, "MSG 3")),
             Message(5, 5, 0, "MSG 3"), Message(6, 6, 0, "MSG 1")});
  }

  // Packs in a child process armed by `arm(k)` to die at its k-th kill point, for k = 1, 2, ...
  // until a pack gets through; after each kill a fresh start-up must find every kept message
  // with its own text and its thread pointing at the right number. The number of kill points
  // that were tried.
  int PackKilledAtEveryPoint(const std::function<void(int)>& arm) {
    int survived = 0;
    for (int kill_at = 1; kill_at < 200; ++kill_at) {
      std::filesystem::remove_all(t_.directory().path() / "MSGS");
      std::filesystem::remove(t_.directory().path() / "TEMP.FIL");
      t_.directory().Write("MSGS/.keep", "");
      WorkedExample();
      Answers('Y');

      const pid_t child = fork();
      EXPECT_GE(child, 0);
      if (child == 0) {
        arm(kill_at);
        PackMessages(board());
        _exit(0);
      }
      int status = 0;
      EXPECT_EQ(waitpid(child, &status, 0), child);
      const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (!finished) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << kill_at;
      }

      // Start-up, as the board does it.
      LoadMessageIndex(board());
      SCOPED_TRACE("killed at point " + std::to_string(kill_at));
      EXPECT_FALSE(Exists("MSGS/MESSAGES.NEW"));
      std::map<int, int> number_of_sender;
      int kept = 0;
      const MessageIndex& loaded = index();
      for (int p = 1; p <= loaded.count; ++p) {
        const MessageHeader& h = loaded.at(p);
        if (h.deleted != 0) continue;
        ++kept;
        number_of_sender[h.from_user] = h.number;
        EXPECT_EQ(Text(h.number), "TEXT OF " + std::to_string(h.from_user) + "\r\n")
            << "message " << h.number;
      }
      EXPECT_EQ(kept, 4);
      for (int p = 1; p <= loaded.count; ++p) {
        const MessageHeader& h = loaded.at(p);
        if (h.from_user == 5) {
          EXPECT_EQ(h.subject, "MSG " + std::to_string(number_of_sender[3]));
        } else if (h.from_user == 6) {
          EXPECT_EQ(h.subject, "MSG " + std::to_string(number_of_sender[1]));
        }
      }
      if (finished || HasFailure()) break;
      ++survived;
    }
    return survived;
  }

  testing::TestBoard t_;
  testing::CurrentDirectory inside_{t_.directory().path()};
};

TEST_F(PackTest, WithoutRenumberingTheNumbersKeepTheirGaps) {
  WorkedExample();
  Answers('N');
  PackMessages(board());
  EXPECT_FALSE(Exists(TextPath(2)));
  EXPECT_FALSE(Exists(TextPath(4)));
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 3, 5, 6}));
  EXPECT_EQ(index().count, 4);
  EXPECT_EQ(index().next_number, 7);
  EXPECT_FALSE(index().changed);
  EXPECT_EQ(Text(5), "TEXT OF 5\r\n");
  EXPECT_EQ(index().at(3).subject, "MSG 3");
  EXPECT_FALSE(Exists("TEMP.FIL"));
  EXPECT_TRUE(testing::Contains(t_.Transcript(), "Packing Messages!"));
}

TEST_F(PackTest, RenumberingRenamesTheTextsAndCarriesTheThreadsOver) {
  WorkedExample();
  Answers('Y');
  PackMessages(board());
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(index().next_number, 5);
  EXPECT_EQ(Text(1), "TEXT OF 1\r\n");
  EXPECT_EQ(Text(2), "TEXT OF 3\r\n");
  EXPECT_EQ(Text(3), "TEXT OF 5\r\n");
  EXPECT_EQ(Text(4), "TEXT OF 6\r\n");
  EXPECT_FALSE(Exists(TextPath(5)));
  EXPECT_FALSE(Exists(TextPath(6)));
  EXPECT_EQ(t_.directory().Read("TEMP.FIL"), "O3.MSG*O2.MSG\r\nO5.MSG*O3.MSG\r\nO6.MSG*O4.MSG\r\n");
  EXPECT_EQ(index().at(1).subject, "MSG 30") << "no message 30 was renamed";
  EXPECT_EQ(index().at(3).subject, "MSG 2");
  EXPECT_EQ(index().at(4).subject, "MSG 1");
  EXPECT_FALSE(Exists("MSGS/MESSAGES.NEW"));
  const std::string seen = t_.Transcript();
  EXPECT_TRUE(testing::Contains(seen, "Re-Numbering Messages!"));
  EXPECT_TRUE(testing::Contains(seen, "Renamed O3.MSG to O2.MSG"));
}

TEST_F(PackTest, AMissingDeletedTextIsNamedAndPackingGoesOn) {
  PutBase({Message(1, 1, 0, "A"), Deleted(Message(2, 2, 0, "B")), Message(3, 3, 0, "C")});
  std::filesystem::remove(t_.directory().path() / TextPath(2));
  Answers('N');
  PackMessages(board());
  EXPECT_TRUE(testing::Contains(t_.Transcript(), "CAN'T FIND O2.MSG"));
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 3}));
}

TEST_F(PackTest, TheNumberOfADeletedLastMessageIsGivenOutAgain) {
  PutBase({Message(1, 1, 0, "A"), Message(2, 2, 0, "B"), Deleted(Message(3, 3, 0, "C"))});
  Answers('N');
  PackMessages(board());
  EXPECT_EQ(index().next_number, 3);
}

TEST_F(PackTest, NothingToRenumberLeavesTempFilEmpty) {
  PutBase({Message(1, 1, 0, "A"), Message(2, 2, 0, "B")});
  Answers('Y');
  PackMessages(board());
  EXPECT_TRUE(Exists("TEMP.FIL"));
  EXPECT_EQ(t_.directory().Read("TEMP.FIL"), "");
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 2}));
}

TEST_F(PackTest, ThreadKeysFollowTheListWhateverTheNumbersLength) {
  PutBase({Message(1, 1, 0, "MSG 12"), Message(2, 2, 0, "MSG 120"), Message(3, 3, 0, "MSG 105")});
  t_.directory().Write("TEMP.FIL", "O12.MSG*O7.MSG\r\nGARBAGE\r\nO105.MSG*O98.MSG\r\n");
  RenumberThreadKeys(board());
  EXPECT_EQ(index().at(1).subject, "MSG 7");
  EXPECT_EQ(index().at(2).subject, "MSG 120");
  EXPECT_EQ(index().at(3).subject, "MSG 98");
}

TEST_F(PackTest, WithoutTempFilTheThreadKeysStay) {
  PutBase({Message(1, 1, 0, "MSG 12")});
  RenumberThreadKeys(board());
  EXPECT_TRUE(testing::Contains(t_.Transcript(), "CAN'T FIND TEMP.FIL"));
  EXPECT_EQ(index().at(1).subject, "MSG 12");
}

// Kill points for the child: the disk step it dies before.
int disk_kill_at = 0;
int disk_steps = 0;
void KillBeforeDiskStep(std::string_view /*what*/, const std::filesystem::path& /*path*/) {
  if (++disk_steps == disk_kill_at) raise(SIGKILL);
}

// The board is killed (SIGKILL, in a child process) right after each step of packing that
// reached the disk; a fresh start-up must then find every kept message with its own text and
// its thread pointing at the right number.
TEST_F(PackTest, ABoardKilledAtAnyStepStartsUpWithEveryTextInPlace) {
  const int steps_survived = PackKilledAtEveryPoint([this](int kill_at) {
    auto step = std::make_shared<int>(0);
    board().messages.after_pack_step = [step, kill_at] {
      if (++*step == kill_at) raise(SIGKILL);
    };
  });
  EXPECT_GE(steps_survived, 10) << "every step of a pack with renumbering was tried";
}

// Finer still: killed just before each single write, truncation, rename and erase.
TEST_F(PackTest, ABoardKilledBeforeAnyDiskWriteStartsUpWithEveryTextInPlace) {
  const int points = PackKilledAtEveryPoint([](int kill_at) {
    disk_steps = 0;
    disk_kill_at = kill_at;
    disk_step_hook = KillBeforeDiskStep;
  });
  EXPECT_GE(points, 11) << "at least as many points as the pack's own steps";
  RecordProperty("kill_points", points);
}

}  // namespace
}  // namespace virl
