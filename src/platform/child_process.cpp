#include "platform/child_process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

namespace virl {
namespace {

// Process groups of the children running now, for KillAllChildren.
std::set<pid_t>& LiveGroups() {
  static std::set<pid_t> groups;
  return groups;
}

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));  // close-on-exec by definition
#else
  (void)pid;
  return -1;
#endif
}

// Gives the terminal's foreground to `group`; the board may be in the background by then,
// so SIGTTOU is held off meanwhile.
void SetForeground(pid_t group) {
  sigset_t block;
  sigset_t old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &old);
  tcsetpgrp(STDIN_FILENO, group);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// A pseudo terminal whose slave is raw, 80 x 25: the master (non-blocking) and the slave.
bool OpenPseudoTerminal(int& master, int& slave) {
  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return false;
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    close(master);
    return false;
  }
  slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    close(master);
    return false;
  }
  termios modes{};
  if (tcgetattr(slave, &modes) == 0) {
    cfmakeraw(&modes);
    tcsetattr(slave, TCSANOW, &modes);
  }
  const winsize size{.ws_row = 25, .ws_col = 80, .ws_xpixel = 0, .ws_ypixel = 0};
  ioctl(slave, TIOCSWINSZ, &size);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  return true;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void BecomeChild(const ExecPlan& plan, char* const* argv, ChildTerminal terminal,
                              int slave, bool take_terminal, int error_pipe) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU,
                        SIGCHLD, SIGWINCH}) {
    signal(sig, SIG_DFL);
  }
  if (terminal == ChildTerminal::kPseudoTerminal) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
  } else {
    setpgid(0, 0);
    if (take_terminal) SetForeground(getpid());
  }
  // Nothing of the board's may reach the program, whatever flags its descriptors carry.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  execv(plan.file.c_str(), argv);
  const int error = errno;
  (void)!write(error_pipe, &error, sizeof error);
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(Waiter& waiter) : waiter_(waiter) {}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !status_) {
    killpg(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    if (took_terminal_) SetForeground(getpgrp());
  }
  if (pid_ > 0) {
    while (waitpid(-pid_, nullptr, WNOHANG) > 0) {
    }
    LiveGroups().erase(pid_);
  }
  CloseFds();
  waiter_.Detach(*this);
}

int ChildProcess::Start(const ExecPlan& plan, ChildTerminal terminal) {
  if (plan.file.empty() || plan.argv.empty()) return kExecNotFound;
  std::vector<std::string> words = plan.argv;
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  int slave = -1;
  if (terminal == ChildTerminal::kPseudoTerminal && !OpenPseudoTerminal(master_, slave)) {
    return kExecNoMemory;
  }
  int error_pipe[2] = {-1, -1};
  if (pipe2(error_pipe, O_CLOEXEC) != 0) {
    CloseFds();
    if (slave >= 0) close(slave);
    return kExecNoMemory;
  }
  took_terminal_ = terminal == ChildTerminal::kInherit && isatty(STDIN_FILENO) != 0 &&
                   tcgetpgrp(STDIN_FILENO) == getpgrp();

  pid_ = fork();
  if (pid_ == 0) BecomeChild(plan, argv.data(), terminal, slave, took_terminal_, error_pipe[1]);
  const int fork_error = errno;
  if (slave >= 0) close(slave);
  close(error_pipe[1]);
  if (pid_ < 0) {
    close(error_pipe[0]);
    CloseFds();
    took_terminal_ = false;
    return ExecErrorFromErrno(fork_error);
  }
  if (terminal == ChildTerminal::kInherit) {
    setpgid(pid_, pid_);  // also here, so that it holds before either side goes on
    if (took_terminal_) SetForeground(pid_);
  }

  // The pipe closes at a successful exec, or brings execve's errno.
  int exec_error = 0;
  ssize_t got = 0;
  do {
    got = read(error_pipe[0], &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  close(error_pipe[0]);
  if (got == static_cast<ssize_t>(sizeof exec_error)) {
    int status = 0;
    waitpid(pid_, &status, 0);
    if (took_terminal_) SetForeground(getpgrp());
    took_terminal_ = false;
    pid_ = -1;
    CloseFds();
    return ExecErrorFromErrno(exec_error);
  }

  // What the program leaves behind in its group becomes the board's to reap, not init's.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  pidfd_ = OpenPidFd(pid_);
  output_closed_ = master_ < 0;
  LiveGroups().insert(pid_);
  waiter_.Attach(*this);
  return kExecStarted;
}

bool ChildProcess::finished() const {
  return status_.has_value() && output_closed_ && output_.empty() && group_gone_;
}

int ChildProcess::exit_status() const {
  if (!status_) return -1;
  if (WIFEXITED(*status_)) return WEXITSTATUS(*status_);
  if (WIFSIGNALED(*status_)) return 0x100 + WTERMSIG(*status_);
  return -1;
}

void ChildProcess::ConsumeOutput(std::size_t count) {
  output_.erase(output_.begin(),
                output_.begin() + static_cast<std::ptrdiff_t>(std::min(count, output_.size())));
}

void ChildProcess::SendInput(std::span<const std::uint8_t> bytes) {
  if (master_ < 0 || output_closed_) return;  // nobody reads it any more
  input_.insert(input_.end(), bytes.begin(), bytes.end());
  WriteInput();
}

void ChildProcess::HangUp() {
  if (pid_ <= 0 || status_ || kill_at_) return;
  killpg(pid_, SIGHUP);
  killpg(pid_, SIGCONT);  // a stopped program must see it too
  kill_at_ = waiter_.Now() + kKillGrace;
}

void ChildProcess::CollectPollFds(std::vector<pollfd>& fds) {
  if (master_ >= 0 && !output_closed_) {
    short events = 0;
    if (output_.size() < kOutputBuffer) events |= POLLIN;
    if (!input_.empty()) events |= POLLOUT;
    if (events != 0) fds.push_back({master_, events, 0});
  }
  if (pidfd_ >= 0 && !status_) fds.push_back({pidfd_, POLLIN, 0});
}

std::optional<Instant> ChildProcess::NextDeadline() const {
  if (pid_ <= 0) return std::nullopt;
  if (!status_) {
    if (pidfd_ < 0) return waiter_.Now() + milliseconds{50};  // no pidfd: look now and then
    return kill_at_;
  }
  std::optional<Instant> next;
  if (!output_closed_) next = drain_until_;
  if (!group_gone_) next = std::min(next.value_or(Instant::max()), waiter_.Now() + kSweepInterval);
  return next;
}

void ChildProcess::Service(std::span<const pollfd> ready, Instant now) {
  if (pid_ <= 0) return;
  for (const pollfd& fd : ready) {
    if (fd.fd == master_ && (fd.revents & POLLOUT) != 0) WriteInput();
    if (fd.fd == master_ && (fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadOutput();
  }
  if (!status_) {
    if (kill_at_ && now >= *kill_at_) {
      killpg(pid_, SIGKILL);
      kill_at_ = Instant::max();
    }
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid_) {
      Reap();
      drain_until_ = now + kDrainLimit;
    }
  }
  if (status_ && !output_closed_ && drain_until_ && now >= *drain_until_) {
    // Whatever still holds the terminal's other end keeps quiet: stop listening, unless
    // output is still arriving.
    const std::size_t before = output_.size();
    if (before < kOutputBuffer) {
      ReadOutput();
      if (output_.size() == before) output_closed_ = true;
    }
    drain_until_ = now + kDrainLimit;
  }
  if (status_ && !group_gone_) SweepGroup(now);
  if (finished()) CloseFds();
}

void ChildProcess::SweepGroup(Instant now) {
  int status = 0;
  while (waitpid(-pid_, &status, WNOHANG) > 0) {
  }
  if (killpg(pid_, 0) != 0 || now >= sweep_until_) {
    group_gone_ = true;  // or unkillable: nothing more to do about it
    LiveGroups().erase(pid_);
    return;
  }
  killpg(pid_, SIGKILL);  // a member that was still being born
}

void ChildProcess::ReadOutput() {
  std::uint8_t buffer[kOutputBuffer];
  while (!output_closed_ && output_.size() < kOutputBuffer) {
    const ssize_t got = read(master_, buffer, kOutputBuffer - output_.size());
    if (got > 0) {
      output_.insert(output_.end(), buffer, buffer + got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    output_closed_ = true;  // EIO: nothing holds the other end any more
    input_.clear();
  }
}

void ChildProcess::WriteInput() {
  while (!input_.empty() && master_ >= 0) {
    const ssize_t put = write(master_, input_.data(), input_.size());
    if (put > 0) {
      input_.erase(input_.begin(), input_.begin() + put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    input_.clear();
  }
}

void ChildProcess::Reap() {
  // The zombie still holds the group's number: nothing else can have taken it yet.
  killpg(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  status_ = status;
  sweep_until_ = waiter_.Now() + kSweepLimit;
  SweepGroup(waiter_.Now());
  if (pidfd_ >= 0) {
    close(pidfd_);
    pidfd_ = -1;
  }
  if (took_terminal_) SetForeground(getpgrp());
  took_terminal_ = false;
}

void ChildProcess::CloseFds() {
  if (pidfd_ >= 0) close(pidfd_);
  if (master_ >= 0) close(master_);
  pidfd_ = master_ = -1;
}

void KillAllChildren() {
  for (const pid_t group : LiveGroups())
    killpg(group, SIGKILL);
  // Reaped before the board goes: nobody else may ever reap them. The killed die at once;
  // an orphan may take a moment to be handed to the board, so look again briefly.
  for (const pid_t group : LiveGroups()) {
    for (int tries = 0; tries < 200; ++tries) {
      while (waitpid(-group, nullptr, WNOHANG) > 0) {
      }
      if (killpg(group, 0) != 0) break;
      const timespec pause{.tv_sec = 0, .tv_nsec = 1'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  LiveGroups().clear();
}

}  // namespace virl
