// One child program run for the board: started in a process group of its own, on a pseudo
// terminal in raw mode (its output kept for the board to relay, its input fed from the line)
// or on the board's own terminal. It is a wait source: output, room for input and its exit
// (a pidfd) wake the board's one wait. A hang-up sends SIGHUP to the whole group and SIGKILL
// five seconds later; when the child has exited, whatever is left of its group is killed,
// and it is reaped with every orphan of its group. Every descriptor of the board is closed in the child.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_exec.h"
#include "platform/waiter.h"

namespace virl {

enum class ChildTerminal {
  kPseudoTerminal,  // a fresh pseudo terminal, 80 x 25, raw mode; the board relays it
  kInherit,         // the board's own standard streams; the child leads the terminal's jobs
};

class ChildProcess final : public WaitSource {
 public:
  static constexpr Duration kKillGrace = seconds{5};
  // After the child ended: how long output still on its way may take to drain.
  static constexpr Duration kDrainLimit = milliseconds{500};
  static constexpr std::size_t kOutputBuffer = 16384;
  // After the child ended: how often, and how long, what is left of its group is reaped.
  static constexpr Duration kSweepInterval = milliseconds{10};
  static constexpr Duration kSweepLimit = seconds{2};

  explicit ChildProcess(Waiter& waiter);
  // A child still running is killed outright and reaped.
  ~ChildProcess() override;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the program; the DOS error code (0 when it started).
  int Start(const ExecPlan& plan, ChildTerminal terminal);

  // Exited, reaped, and everything it wrote taken.
  bool finished() const;
  bool exited() const { return status_.has_value(); }
  // As DOS reports it: the exit code after a normal end; 0x100 + the signal number when a
  // signal ended it.
  int exit_status() const;
  pid_t process_group() const { return pid_; }

  // Output waiting to be relayed.
  std::span<const std::uint8_t> output() const { return output_; }
  void ConsumeOutput(std::size_t count);
  // Bytes for the child's input; kept until the pseudo terminal takes them.
  void SendInput(std::span<const std::uint8_t> bytes);

  // The caller is gone or his time is up: SIGHUP to the group now, SIGKILL after the grace.
  void HangUp();
  bool hung_up() const { return kill_at_.has_value(); }

  void CollectPollFds(std::vector<pollfd>& fds) override;
  std::optional<Instant> NextDeadline() const override;
  void Service(std::span<const pollfd> ready, Instant now) override;
  bool FollowsRealTime() const override { return pid_ > 0 && !finished(); }

 private:
  void ReadOutput();
  void WriteInput();
  // The child has ended (zombie): kill what is left of its group, reap it.
  void Reap();
  // Reaps the group's orphans (the board is their subreaper) until none is left.
  void SweepGroup(Instant now);
  void CloseFds();

  Waiter& waiter_;
  pid_t pid_ = -1;
  int pidfd_ = -1;
  int master_ = -1;
  bool output_closed_ = true;
  bool took_terminal_ = false;
  std::optional<int> status_;  // the wait status once reaped
  std::optional<Instant> kill_at_;
  std::optional<Instant> drain_until_;
  bool group_gone_ = false;
  Instant sweep_until_{};
  std::vector<std::uint8_t> output_;
  std::vector<std::uint8_t> input_;
};

// Kills every child still running, at once (the board is ending).
void KillAllChildren();

}  // namespace virl
