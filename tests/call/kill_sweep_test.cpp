// A board killed (SIGKILL, in a child process) just before each write, truncation, rename and
// erase of a scripted call, one kill point after the other until the call gets through
// without reaching its kill: the new caller's registration, message stores and end-of-call
// save; the returning caller's reply and address; the sysop's list rewrites, file move by
// copy, deletion, install, message deletion, pack, purge and user edit. After every kill the
// board starts up again (the message index loaded as at start-up), every data file is whole,
// and nothing is lost that was stored before: neither what was on disk before the call nor a
// message the call stored earlier.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "call/sweep_board.h"
#include "messages/message_names.h"
#include "platform/disk_step.h"
#include "support/data_file_check.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

using testing::ScriptedVisit;
using testing::Visits;

// The child's kill point: the disk step it dies before, and a pipe that tells the parent
// which step that was and the texts of the messages the call had stored by then.
int kill_at = 0;
int steps_seen = 0;
int report_fd = -1;
Board* child_board = nullptr;
int highest_before = 0;  // the highest message number on disk before the call
constexpr char kSeparator = '\x1e';
constexpr char kCallerMark = '\x1d';

// The caller's record number and name once his record is on file; nothing while that write
// is the one in progress.
std::string CallerOnFile(std::string_view step_file) {
  const CallerState& caller = child_board->caller;
  if (caller.record_number <= 0 || step_file.find("USERIDS.BBS") != std::string_view::npos)
    return "";
  return kCallerMark + std::to_string(caller.record_number) + " " + caller.name.str();
}

// The texts of the messages stored in this call that a start-up now must find: all of them,
// except the newest while the index that takes it in is being written.
std::string StoredInThisCall(std::string_view step_file) {
  const MessageIndex& index = child_board->messages.index;
  std::vector<int> numbers;
  for (int p = 1; p <= index.count; ++p) {
    if (index.at(p).deleted == 0 && index.at(p).number > highest_before)
      numbers.push_back(index.at(p).number);
  }
  if (!numbers.empty() && step_file.find("MESSAGES.BBS") != std::string_view::npos)
    numbers.pop_back();
  std::string texts;
  for (const int n : numbers) {
    texts += kSeparator;
    texts += testing::data_file_check::ReadHost(
        child_board->machine.dos().HostPath(MessageTextName(*child_board, n)));
  }
  return texts;
}

void KillAtStep(std::string_view what, const std::filesystem::path& path) {
  if (++steps_seen != kill_at) return;
  std::error_code error;
  const std::filesystem::path file =
      path.parent_path() == "/proc/self/fd" ? std::filesystem::read_symlink(path, error) : path;
  const std::string report = std::string(what) + " " + file.filename().string() +
                             StoredInThisCall(file.filename().string()) +
                             CallerOnFile(file.filename().string());
  [[maybe_unused]] const ssize_t written = ::write(report_fd, report.data(), report.size());
  raise(SIGKILL);
}

// The kind of data a step belongs to, for the count of kill points per operation.
std::string Operation(const std::string& label) {
  const std::string file = label.substr(label.find(' ') + 1);
  if (file.find("USERIDS") != std::string::npos) return "user record";
  if (file.find("BOARDREC") != std::string::npos || file.find("VIRL.DAT") != std::string::npos)
    return "log and counter";
  if (file.find("MESSAGES") != std::string::npos || file.find(".MSG") != std::string::npos ||
      file.find("TEMP.FIL") != std::string::npos)
    return "messages";
  if (file.find("DIR") != std::string::npos || file.find("FILES.BBS") != std::string::npos)
    return "lists and index";
  return "files";
}

class KillSweep : public testing::SweepBoard, public ::testing::WithParamInterface<std::size_t> {
 protected:
  // The texts of the live messages on disk.
  std::multiset<std::string> LiveTexts() {
    std::multiset<std::string> texts;
    for (const MessageHeader& h : testing::MessagesIn(directory().Read("MSGS/MESSAGES.BBS"))) {
      if (h.deleted == 0)
        texts.insert(directory().Read("MSGS/O" + std::to_string(h.number) + ".MSG"));
    }
    return texts;
  }
  // Whether `bytes` is whole in one of the `places` and cut short in none.
  bool WholeIn(const std::string& bytes, std::initializer_list<const char*> places) {
    bool whole = false;
    for (const char* place : places) {
      const bool there = std::filesystem::exists(directory().path() / place);
      const std::string found = directory().Read(place);
      if (there && found != bytes) return false;
      whole = whole || found == bytes;
    }
    return whole;
  }
};

TEST_P(KillSweep, KilledAtEveryDiskStepTheBoardStartsUpWithNothingLost) {
  const ScriptedVisit& visit = Visits()[GetParam()];
  for (std::size_t v = 0; v < GetParam(); ++v) ASSERT_TRUE(Visit(Visits()[v])) << Tail();

  // What is on disk before the call; the sysop's call deletes the welcome and its reply.
  const testing::ScratchDir snapshot;
  std::filesystem::copy(directory().path(), snapshot.path() / "board",
                        std::filesystem::copy_options::recursive);
  std::multiset<std::string> kept = LiveTexts();
  if (visit.name == "Sysop") {
    kept.erase("WELCOME TO THE BOARD\r\n");
    kept.erase("A REPLY\r\n");
  }
  const std::size_t users_before = directory().Read("USERS/USERIDS.BBS").size();
  int highest = 0;
  for (const MessageHeader& h : testing::MessagesIn(directory().Read("MSGS/MESSAGES.BBS")))
    highest = std::max<int>(highest, h.number);

  std::map<std::string, int> kill_points;
  int files_apart = 0;  // kill points after which the file index and the lists disagree
  std::string first_apart;
  bool completed = false;
  for (int k = 1; k < 1000 && !completed; ++k) {
    RestoreFrom(snapshot.path() / "board");
    LoadMessageIndex(board());
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_fds[0]);
      report_fd = pipe_fds[1];
      kill_at = k;
      child_board = &board();
      highest_before = highest;
      disk_step_hook = KillAtStep;
      _exit(Visit(visit) ? 0 : 3);
    }
    ::close(pipe_fds[1]);
    std::string report;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0)
      report.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    completed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!completed) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << "kill point " << k << ": the script did not run through";
      ASSERT_FALSE(report.empty());
    }
    std::string caller_on_file;  // "number name" of the caller, once his record was written
    if (const std::size_t mark = report.find(kCallerMark); mark != std::string::npos) {
      caller_on_file = report.substr(mark + 1);
      report.resize(mark);
    }
    const std::string label =
        completed ? "none" : report.substr(0, std::min(report.find(kSeparator), report.size()));
    std::vector<std::string> stored;  // in this call, before the kill
    for (std::size_t at = report.find(kSeparator); at != std::string::npos;) {
      const std::size_t end = report.find(kSeparator, at + 1);
      stored.push_back(report.substr(at + 1, end == std::string::npos ? end : end - at - 1));
      at = end;
    }
    if (!completed) ++kill_points[Operation(label)];
    SCOPED_TRACE("killed before step " + std::to_string(k) + ": " + label);

    // Start-up, as the board does it, then everything on disk.
    LoadMessageIndex(board());
    EXPECT_EQ(testing::DataFileFaults(board(), {.files_agree = false, .no_scratch_files = false}),
              std::vector<std::string>{});
    if (const auto apart = testing::DataFileFaults(board(), {.no_scratch_files = false});
        !apart.empty()) {
      if (files_apart++ == 0) first_apart = "before " + label + ": " + apart.front();
    }
    EXPECT_GE(directory().Read("USERS/USERIDS.BBS").size(), users_before) << "a user lost";
    const std::multiset<std::string> live = LiveTexts();
    for (const std::string& text : kept)
      EXPECT_TRUE(live.contains(text)) << "message lost: " << text;
    for (const std::string& text : stored)
      EXPECT_TRUE(live.contains(text)) << "message stored earlier in the call lost: " << text;
    if (!caller_on_file.empty()) {
      const std::size_t blank = caller_on_file.find(' ');
      const UserRecord record = testing::UserRecordAt(directory().Read("USERS/USERIDS.BBS"),
                                                      std::stoul(caller_on_file.substr(0, blank)));
      // The call line of the log pads the name in memory with dots.
      std::string name = caller_on_file.substr(blank + 1);
      name.erase(name.find_last_not_of('.') + 1);
      EXPECT_EQ(record.name.str(), name) << "the caller's record lost";
    }
    EXPECT_TRUE(WholeIn(std::string(3000, 'c'),
                        {"FILES/UTILS/CHESS.ZIP", "FILES/UTILS/KINGS.ZIP", "TEXT/KINGS.ZIP"}))
        << "the chess file lost or cut short";
    EXPECT_TRUE(WholeIn(std::string(1100, 'n'),
                        {"FILES/UPLOADS/NEWTOOL.ZIP", "FILES/UTILS/NEWTOOL.ZIP"}))
        << "the upload lost or cut short";
    if (HasFailure()) break;  // one kill point's faults are enough to read
  }
  EXPECT_TRUE(completed) << "the call got through once no kill came";
  int total = 0;
  std::string summary;
  for (const auto& [operation, count] : kill_points) {
    total += count;
    summary += operation + ": " + std::to_string(count) + "  ";
  }
  RecordProperty("kill_points", total);
  RecordProperty("per_operation", summary);
  RecordProperty("files_apart", files_apart);
  std::printf("[ kill sweep ] %s: %d kill points (%s), files apart after %d%s%s\n",
              std::string(visit.name).c_str(), total, summary.c_str(), files_apart,
              first_apart.empty() ? "" : ", first ", first_apart.c_str());
  EXPECT_GE(total, 5);
}

INSTANTIATE_TEST_SUITE_P(EveryDiskStep, KillSweep, ::testing::Values(0u, 1u, 2u),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(Visits()[info.param].name);
                         });

}  // namespace
}  // namespace virl
