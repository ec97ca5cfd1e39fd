// The telnet protocol on one connected, non-blocking socket, with libtelnet kept inside.
// The modem offers to echo, to suppress go-ahead and to go binary both ways; it never waits
// for answers. A peer that answers none of them is a raw TCP client (nc and the like): once
// the line calls it that, bytes pass as they are both ways, no IAC is sent or looked for,
// and the peer has seen only the offers themselves. Incoming data is decoded: outside binary receive mode CR NUL and CR LF
// both become CR (the Enter key of a network virtual terminal); in binary every byte passes
// as is. Outgoing data only has IAC doubled: CR and LF go out untranslated.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/subnegotiation_filter.h"

// libtelnet's types, declared here so its header stays inside telnet_link.cpp.
struct telnet_t;
union telnet_event_t;

namespace virl {

class TelnetLink {
 public:
  enum class ReadResult {
    kData,     // bytes arrived (perhaps only protocol, decoding to nothing)
    kNothing,  // nothing to read now
    kClosed,   // the peer closed, the connection failed or the protocol broke
  };

  // Takes ownership of `fd`, a connected non-blocking socket.
  explicit TelnetLink(int fd);
  ~TelnetLink();
  TelnetLink(const TelnetLink&) = delete;
  TelnetLink& operator=(const TelnetLink&) = delete;

  int fd() const { return fd_; }

  // Queues the opening negotiation: WILL ECHO, WILL SUPPRESS-GO-AHEAD, WILL BINARY, DO BINARY.
  void Offer();

  // One recv() of at most `max` bytes; the decoded data is appended to `data`. Replies to
  // the peer's negotiation are queued for output.
  ReadResult Read(std::string& data, std::size_t max);

  // Queues data for the peer, IAC doubled.
  void Send(std::string_view data);
  std::size_t pending_output() const { return output_.size() + staged_.size(); }
  // Writes as much queued output as the socket takes now. False when the peer is gone.
  bool Flush();

  // The peer answered a telnet offer or spoke telnet itself.
  bool answered() const { return answered_; }
  // No telnet from here on: the peer is a raw TCP client.
  void GoRaw();
  bool raw() const { return raw_; }

  // BINARY agreed for what the peer sends, and for what we send.
  bool binary_receive() const { return binary_receive_; }
  bool binary_send() const { return binary_send_; }

  // Gives up the socket (the caller closes it) and hands over the unsent output.
  int Release(std::string& unsent);

 private:
  struct TelnetDeleter {
    void operator()(::telnet_t* telnet) const;
  };

  static void HandleEvent(::telnet_t* telnet, ::telnet_event_t* event, void* self);
  void Decode(std::string_view bytes);

  int fd_;
  std::unique_ptr<::telnet_t, TelnetDeleter> telnet_;
  std::string output_;
  // Data gathered for one telnet encoding pass: the modem hands over a byte at a time.
  std::string staged_;
  static constexpr std::size_t kStageLimit = 4096;
  void Encode();
  std::string* sink_ = nullptr;  // where decoded data goes during Read()
  SubnegotiationFilter subnegotiations_;
  std::string filtered_;
  bool binary_receive_ = false;
  bool binary_send_ = false;
  bool after_cr_ = false;  // the last data byte was a CR outside binary mode
  bool answered_ = false;
  bool raw_ = false;
  bool failed_ = false;
};

}  // namespace virl
