// One record of MESSAGES.BBS: 27 bytes, little-endian, no gaps. The message's date is not
// here: it is the last-modified date of its text file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "board/counted_string.h"

namespace virl {

inline constexpr std::size_t kMessageHeaderSize = 27;

struct MessageHeader {
  std::int16_t number = 0;      // offset 0; 1 or more
  std::int16_t from_user = 0;   // 2; sender's record number in USERIDS.BBS
  std::int16_t to_user = 0;     // 4; addressee's record number; 0 = ALL
  CountedString<14> subject;    // 6; typed, or a thread key
  std::uint8_t is_private = 0;  // 21; 1 = sender, addressee and sysop only
  std::uint8_t section = 0;     // 22; 1 .. message_sections
  std::uint8_t deleted = 0;     // 23; 1 = marked, removed by packing
  std::int16_t reply = 0;       // 24; 0 = none; only ever compared with 0
  std::uint8_t received = 0;    // 26; 1 = the addressee has read it
};

using MessageHeaderBytes = std::array<std::uint8_t, kMessageHeaderSize>;

MessageHeaderBytes EncodeMessageHeader(const MessageHeader& header);
MessageHeader DecodeMessageHeader(std::span<const std::uint8_t, kMessageHeaderSize> bytes);

}  // namespace virl
