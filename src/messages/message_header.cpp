/*
 * Converts a message header to and from its 27-byte record at fixed offsets, through RecordWriter
 * and RecordReader.
 */
#include "messages/message_header.h"

#include "board/record_codec.h"

namespace virl {
namespace {

constexpr std::size_t kNumber = 0;
constexpr std::size_t kFromUser = 2;
constexpr std::size_t kToUser = 4;
// The counted subject spans offsets 6 through 20, ending where is_private starts at 21.
constexpr std::size_t kSubject = 6;
constexpr std::size_t kPrivate = 21;
constexpr std::size_t kSection = 22;
constexpr std::size_t kDeleted = 23;
// reply takes two bytes, 24 and 25, which leaves received as the last byte, at 26.
constexpr std::size_t kReply = 24;
constexpr std::size_t kReceived = 26;

}  // namespace

MessageHeaderBytes EncodeMessageHeader(const MessageHeader& header) {
  // Zero-filled, so any byte that no field writes stays 0.
  MessageHeaderBytes bytes{};
  RecordWriter out(bytes);
  out.I16(kNumber, header.number);
  out.I16(kFromUser, header.from_user);
  out.I16(kToUser, header.to_user);
  out.Counted<14>(kSubject, header.subject);
  out.U8(kPrivate, header.is_private);
  out.U8(kSection, header.section);
  out.U8(kDeleted, header.deleted);
  out.I16(kReply, header.reply);
  out.U8(kReceived, header.received);
  return bytes;
}

MessageHeader DecodeMessageHeader(std::span<const std::uint8_t, kMessageHeaderSize> bytes) {
  const RecordReader in(bytes);
  MessageHeader header;
  header.number = in.I16(kNumber);
  header.from_user = in.I16(kFromUser);
  header.to_user = in.I16(kToUser);
  header.subject = in.Counted<14>(kSubject);
  header.is_private = in.U8(kPrivate);
  header.section = in.U8(kSection);
  header.deleted = in.U8(kDeleted);
  header.reply = in.I16(kReply);
  header.received = in.U8(kReceived);
  return header;
}

}  // namespace virl
