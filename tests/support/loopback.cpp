/*
 * Helpers for reaching the board over TCP on 127.0.0.1. FreeLoopbackPort binds port 0 to learn a
 * free port and then closes that socket again, so another process could take the port before the
 * board listens on it. ReadUntil and ReadUntilText poll the socket against one steady-clock
 * deadline and append what arrives.
 */
#include "support/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace virl::testing {
namespace {

sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

std::uint16_t FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = LoopbackAddress(0);
  // Port 0 lets the kernel choose a free port; getsockname then reports which one it chose.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

int ConnectLoopback(std::uint16_t port) {
  const sockaddr_in address = LoopbackAddress(port);
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  // On failure the socket is closed, so the caller only ever owns a connected descriptor.
  close(fd);
  return -1;
}

bool ReadUntil(int fd, std::string& into, const std::function<bool()>& done,
               std::chrono::steady_clock::duration patience) {
  using std::chrono::milliseconds;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    // The time left is worked out again on every turn. Less than a whole millisecond counts as 0,
    // and the call gives up.
    const auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll loops back to test `done` and the deadline again.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // When the peer closes, or the read fails, the result is whether `done` already holds.
    if (n <= 0) return done();
    into.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

bool ReadUntilText(int fd, std::string& into, std::string_view text,
                   std::chrono::steady_clock::duration patience) {
  // The lambda searches the whole of `into`, including bytes that were there before the call.
  return ReadUntil(
      fd, into, [&] { return into.find(text) != std::string::npos; }, patience);
}

}  // namespace virl::testing
