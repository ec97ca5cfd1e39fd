// Loopback TCP helpers for tests and benchmarks that call the board over a real socket.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace virl::testing {

// A port on 127.0.0.1 that was free a moment ago.
std::uint16_t FreeLoopbackPort();
// A connected socket to 127.0.0.1:`port`; -1 when nobody listens there.
int ConnectLoopback(std::uint16_t port);
// Reads from `fd` into `into` until `done` holds, the peer closes or `patience` runs out.
bool ReadUntil(int fd, std::string& into, const std::function<bool()>& done,
               std::chrono::steady_clock::duration patience = std::chrono::seconds(20));
// The same, until `text` has arrived.
bool ReadUntilText(int fd, std::string& into, std::string_view text,
                   std::chrono::steady_clock::duration patience = std::chrono::seconds(20));

}  // namespace virl::testing
