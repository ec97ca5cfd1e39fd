// A limit on the size of files this process writes, so a write past it fails as on a full
// disk: the part below the limit lands, the rest is refused (a short write).
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace virl::testing {

// Writes past `bytes` fail in this process while the limit lives.
class DiskFullAt {
 public:
  explicit DiskFullAt(rlim_t bytes) {
    previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~DiskFullAt() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_signal_);
  }
  DiskFullAt(const DiskFullAt&) = delete;
  DiskFullAt& operator=(const DiskFullAt&) = delete;

 private:
  rlimit previous_{};
  void (*previous_signal_)(int) = nullptr;
};

}  // namespace virl::testing
