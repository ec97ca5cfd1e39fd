/*
 * Strips telnet subnegotiation blocks (IAC SB through IAC SE) from a byte stream and copies
 * everything else to `out`. State persists across calls, so a block split between chunks is still
 * removed. Returns true when a block began in this call.
 */
#include "platform/subnegotiation_filter.h"

#include <cstdint>

namespace virl {
namespace {

constexpr std::uint8_t kIac = 255;
constexpr std::uint8_t kSb = 250;
constexpr std::uint8_t kSe = 240;
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kDont = 254;

}  // namespace

bool SubnegotiationFilter::Filter(std::string_view bytes, std::string& out) {
  bool seen = false;
  for (const char ch : bytes) {
    const auto byte = static_cast<std::uint8_t>(ch);
    switch (state_) {
      case State::kData:
        if (byte == kIac) {
          state_ = State::kIac;
        } else {
          out.push_back(ch);
        }
        break;
      case State::kIac:
        if (byte == kSb) {
          state_ = State::kSub;
          seen = true;
          break;
        }
        out.push_back(static_cast<char>(kIac));
        out.push_back(ch);
        // WILL through DONT (251 to 254) carry one option byte, which kOption copies unread, so an
        // option byte of 255 is not taken for IAC.
        state_ = byte >= kWill && byte <= kDont ? State::kOption : State::kData;
        break;
      case State::kOption:
        out.push_back(ch);
        state_ = State::kData;
        break;
      case State::kSub:
        // Bytes inside a block are dropped.
        if (byte == kIac) state_ = State::kSubIac;
        break;
      case State::kSubIac:
        if (byte == kSe) {
          state_ = State::kData;
        } else {
          state_ = State::kSub;  // IAC IAC is data; any other command stays inside too
        }
        break;
    }
  }
  return seen;
}

}  // namespace virl
