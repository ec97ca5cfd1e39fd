// MESSAGES.BBS as bytes in tests, through the board's own header codec: a base put on disk
// before a call, headers read back after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages/message_header.h"

namespace virl::testing {

// A header with the fields a test usually cares about; the rest 0.
inline MessageHeader Message(std::int16_t number, std::int16_t from, std::int16_t to,
                             std::string_view subject, std::uint8_t section = 1) {
  MessageHeader h;
  h.number = number;
  h.from_user = from;
  h.to_user = to;
  h.subject = subject;
  h.section = section;
  return h;
}

inline std::string MessageFileBytes(const std::vector<MessageHeader>& headers) {
  std::string bytes;
  for (const MessageHeader& h : headers) {
    const MessageHeaderBytes encoded = EncodeMessageHeader(h);
    bytes.append(encoded.begin(), encoded.end());
  }
  return bytes;
}

// Every whole header in `bytes`, in file order.
inline std::vector<MessageHeader> MessagesIn(std::string_view bytes) {
  std::vector<MessageHeader> headers;
  for (std::size_t at = 0; at + kMessageHeaderSize <= bytes.size(); at += kMessageHeaderSize) {
    MessageHeaderBytes raw{};
    for (std::size_t i = 0; i < kMessageHeaderSize; ++i)
      raw[i] = static_cast<std::uint8_t>(bytes[at + i]);
    headers.push_back(DecodeMessageHeader(raw));
  }
  return headers;
}

}  // namespace virl::testing
