// Takes telnet subnegotiations (IAC SB ... IAC SE) out of the incoming stream whole, whatever
// their length. The modem agrees to no option that has one, and a parser with a bounded
// buffer would give up on a long one and pass the rest on as typed data.
#pragma once

#include <string>
#include <string_view>

namespace virl {

class SubnegotiationFilter {
 public:
  // Appends `bytes` less every subnegotiation to `out`; state carries over between calls, so
  // a subnegotiation (or an IAC) may be split across reads. True when a subnegotiation began.
  bool Filter(std::string_view bytes, std::string& out);

 private:
  enum class State {
    kData,     // ordinary bytes
    kIac,      // an IAC held back: SB may follow
    kOption,   // after IAC WILL/WONT/DO/DONT: the option byte passes as it is
    kSub,      // inside a subnegotiation
    kSubIac,   // an IAC inside it: SE ends it, IAC is an escaped data byte
  };
  State state_ = State::kData;
};

}  // namespace virl
