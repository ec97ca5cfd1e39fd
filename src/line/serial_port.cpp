/*
 * Drives a PC serial port through its UART interrupt. The handler fills the receive ring and
 * empties the transmit ring, while SendRemoteChar and ReadRemoteChar work the other ends.
 * InitSerialRings must run first. OpenPort saves the UART, mask and vector, hooks SerialInterrupt
 * and programs the line; ClosePort puts them back. Past the high mark the handler queues XOFF and
 * lowers the hold-off outputs, and ReadRemoteChar lifts both at the low mark.
 */
#include "line/serial_port.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/bios_serial.h"
#include "platform/uart.h"

namespace virl {
namespace {

constexpr std::uint8_t kXon = 0x11;
constexpr std::uint8_t kXoff = 0x13;

struct PortEntry {
  std::uint16_t base;
  std::uint16_t irq;
  std::uint16_t vector;
};
// COM1 and COM2 in port order, each with its base address, IRQ and interrupt vector.
constexpr std::array<PortEntry, 2> kPorts = {{{0x3F8, 4, 0x0C}, {0x2F8, 3, 0x0B}}};

struct SpeedCode {
  std::uint16_t speed;
  std::uint8_t code;
};
// These are the speed bits of the BIOS serial initialise byte; SetLineParameters adds parity, stop
// and data bits to the chosen code.
constexpr std::array<SpeedCode, 8> kSpeeds = {{{110, 0x00},
                                               {150, 0x20},
                                               {300, 0x40},
                                               {600, 0x60},
                                               {1200, 0x80},
                                               {2400, 0xA0},
                                               {4800, 0xC0},
                                               {9600, 0xE0}}};

// Outputs lowered to hold the far side off while the receive ring is full: RTS goes with
// CTS handshaking, OUT1 with DSR handshaking. DTR keeps its one job, hanging up.
constexpr std::uint8_t kCtsHoldOff = uart::kMcrRts;
constexpr std::uint8_t kDsrHoldOff = uart::kMcrOut1;

std::uint8_t In(Board& board, std::uint16_t port) {
  return board.machine.io().In(port);
}
void Out(Board& board, std::uint16_t port, std::uint8_t value) {
  board.machine.io().Out(port, value);
}

// Wraps past `last` back to 0; with last 4095, index 4095 goes to 0.
std::uint16_t Next(std::uint16_t index, std::uint16_t last) {
  return index >= last ? 0 : static_cast<std::uint16_t>(index + 1);
}

// IRQs 8 and up sit on the slave controller. MaskBit gives the bit within that controller's mask,
// e.g. IRQ 4 gives 0x10 and IRQ 3 gives 0x08.
std::uint16_t MaskPort(std::uint16_t irq) {
  return irq >= 8 ? InterruptSystem::kSlaveMask : InterruptSystem::kMasterMask;
}
std::uint8_t MaskBit(std::uint16_t irq) {
  return static_cast<std::uint8_t>(1u << (irq & 7));
}

const PortEntry& EntryOf(int port) {
  // Clamping makes port 0 open COM1, and port 3 or more open COM2.
  return kPorts[static_cast<std::size_t>(std::clamp(port, 1, 2) - 1)];
}

// The port's registers, also before the first open (carrier tests on a closed port).
std::uint16_t BaseOf(const Board& board) {
  return board.serial.base != 0 ? board.serial.base : board.line.port_base;
}

// Turns the transmitter-empty interrupt (IER bit 0x02) back on. TransmitterEmpty switches it off
// when nothing may go out, so anything newly ready to send needs this call.
void KickTransmitter(Board& board) {
  const std::uint16_t ier_port = board.serial.base + uart::kInterruptEnable;
  const std::uint8_t ier = In(board, ier_port);
  if ((ier & 0x02) == 0) Out(board, ier_port, static_cast<std::uint8_t>(ier | 0x02));
}

// Only the outputs for handshakes that are switched on are touched. With neither on, SetHoldOff
// does nothing and throttling relies on XOFF alone.
std::uint8_t HoldOffOutputs(const Board& board) {
  return static_cast<std::uint8_t>((board.line.cts_flow ? kCtsHoldOff : 0) |
                                   (board.line.dsr_flow ? kDsrHoldOff : 0));
}

void SetHoldOff(Board& board, bool hold) {
  const std::uint8_t outputs = HoldOffOutputs(board);
  if (outputs == 0) return;
  const std::uint16_t mcr_port = board.serial.base + uart::kModemControl;
  const std::uint8_t mcr = In(board, mcr_port);
  Out(board, mcr_port, static_cast<std::uint8_t>(hold ? (mcr & ~outputs) : (mcr | outputs)));
}

// The handshake lines allow sending (CTS and DSR, as far as they are switched on).
bool HandshakeAllowsSending(Board& board) {
  const std::uint8_t msr = In(board, board.serial.base + uart::kModemStatus);
  if (board.line.dsr_flow && (msr & uart::kMsrDsr) == 0) return false;
  if (board.line.cts_flow && (msr & uart::kMsrCts) == 0) return false;
  return true;
}

// XON and XOFF are consumed as flow control only while XON/XOFF is on; otherwise they enter the
// ring like any data.
void ReceivedData(Board& board) {
  SerialPort& s = board.serial;
  KickTransmitter(board);
  const std::uint8_t byte = In(board, s.base + uart::kData);
  if (board.line.xon_xoff && (byte == kXon || byte == kXoff)) {
    if (byte == kXon) {
      s.tx_stopped = false;
      KickTransmitter(board);
    } else {
      s.tx_stopped = true;
    }
    return;
  }
  // After an overrun or a full ring, bytes are dropped until ReadRemoteChar clears the flag.
  if (s.receive_blocked) return;
  const std::uint16_t next = Next(s.rx_head, s.rx_last);
  // One slot always stays empty so that head == tail means empty: the default 4096-byte ring holds
  // at most 4095 bytes.
  if (next == s.rx_tail) {
    s.receive_blocked = true;
    return;
  }
  s.rx_ring[s.rx_head] = byte;
  s.rx_head = next;
  ++s.rx_count;
  if (s.rx_count >= s.high_water) {
    const bool was_open = s.rx_open;
    // XOFF is queued on the first crossing of the high mark and once more when the count hits
    // repeat_mark exactly. With the defaults, that is at 3069 and at 3681 bytes.
    if (s.send_xoff && (!s.xoff_sent || s.rx_count == s.repeat_mark)) {
      s.xoff_pending = true;
      KickTransmitter(board);
      s.rx_open = false;
    }
    // The outputs are lowered only on the change from open, so later bytes above the mark do not
    // rewrite the MCR.
    if (was_open && (board.line.cts_flow || board.line.dsr_flow)) {
      SetHoldOff(board, true);
      s.rx_open = false;
    }
  }
}

void TransmitterEmpty(Board& board) {
  SerialPort& s = board.serial;
  // A pending XOFF goes out before any data, and even while tx_stopped.
  if (s.xoff_pending) {
    if (HandshakeAllowsSending(board)) {
      Out(board, s.base + uart::kData, kXoff);
      s.xoff_pending = false;
      s.xoff_sent = true;
      return;
    }
  } else if (s.tx_head != s.tx_tail && !s.tx_stopped && HandshakeAllowsSending(board)) {
    const std::uint8_t byte = s.tx_ring[s.tx_tail];
    s.tx_tail = Next(s.tx_tail, s.tx_last);
    --s.tx_count;
    Out(board, s.base + uart::kData, byte);
    return;
  }
  // Nothing may go out now: no more "transmitter empty" interrupts until the next kick.
  const std::uint16_t ier_port = s.base + uart::kInterruptEnable;
  Out(board, ier_port, static_cast<std::uint8_t>(In(board, ier_port) & ~0x02));
}

// The delay loop's unit. Every delay of the driver is a wait on the machine's clock, so one
// "loop" is simply a millisecond of waiting and there is nothing to measure.
void CalibrateDelayLoop(Board& board) {
  board.serial.loops_per_ms = 1;
}

// The order of these writes matters. While DLAB is set, the data and interrupt-enable addresses
// reach the divisor latch, so the divisor goes first and the IER only after DLAB is cleared. DTR
// is forced on whatever it held at open.
void RestorePort(Board& board) {
  SerialPort& s = board.serial;
  InterruptSystem& cpu = board.machine.interrupts();
  cpu.DisableInterrupts();
  Out(board, MaskPort(s.irq), s.saved_pic_mask);
  Out(board, s.base + uart::kLineControl, uart::kLcrDlab);
  Out(board, s.base + uart::kData, s.saved_divisor_low);
  Out(board, s.base + uart::kInterruptEnable, s.saved_divisor_high);
  Out(board, s.base + uart::kLineControl, static_cast<std::uint8_t>(s.saved_lcr & 0x7F));
  Out(board, s.base + uart::kInterruptEnable, s.saved_ier);
  Out(board, s.base + uart::kLineControl, s.saved_lcr);
  Out(board, s.base + uart::kModemControl, static_cast<std::uint8_t>(s.saved_mcr | uart::kMcrDtr));
  cpu.SetVector(s.vector, s.saved_vector);
  cpu.EnableInterrupts();
  s.open = false;
  s.xoff_sent = false;
  s.rx_open = false;
}

// Clears DLAB, reads line status to clear a stale one, and unmasks the IRQ. It then sets DTR, RTS
// and OUT2 (the modem code's on-line bits), enables all four UART interrupt sources, and sends
// end-of-interrupt.
void EnableUartInterrupts(Board& board) {
  SerialPort& s = board.serial;
  InterruptSystem& cpu = board.machine.interrupts();
  cpu.DisableInterrupts();
  const std::uint16_t lcr_port = s.base + uart::kLineControl;
  Out(board, lcr_port, static_cast<std::uint8_t>(In(board, lcr_port) & 0x7F));
  In(board, s.base + uart::kLineStatus);
  const std::uint16_t mask_port = MaskPort(s.irq);
  Out(board, mask_port, static_cast<std::uint8_t>(In(board, mask_port) & ~MaskBit(s.irq)));
  const std::uint16_t mcr_port = s.base + uart::kModemControl;
  Out(board, mcr_port, static_cast<std::uint8_t>(In(board, mcr_port) | 0x0B));
  Out(board, s.base + uart::kInterruptEnable, 0x0F);
  if (s.irq >= 8) Out(board, InterruptSystem::kSlaveCommand, InterruptSystem::kEndOfInterrupt);
  Out(board, InterruptSystem::kMasterCommand, InterruptSystem::kEndOfInterrupt);
  cpu.EnableInterrupts();
}

}  // namespace

// Defaults: the receive ring has 4096 bytes, with low mark 4095/4 = 1023, high mark 1023*3 = 3069
// and repeat mark 4095/10*9 = 3681. The transmit ring gets 1132 bytes.
void InitSerialRings(Board& board, std::int16_t rx_size, std::int16_t tx_size, std::int16_t high,
                     std::int16_t repeat, std::int16_t low) {
  SerialPort& s = board.serial;
  s.open = false;
  s.rx_head = s.rx_tail = s.tx_head = s.tx_tail = 0;
  s.rx_count = s.tx_count = 0;
  s.xoff_pending = s.xoff_sent = s.rx_open = s.tx_stopped = s.receive_blocked = false;
  s.tx_wait_polls = 500;

  s.rx_last = rx_size <= 0 ? 4095 : static_cast<std::uint16_t>(rx_size - 1);
  s.tx_last = tx_size <= 0 ? 1131 : static_cast<std::uint16_t>(tx_size - 1);
  s.low_water =
      low <= 0 ? static_cast<std::uint16_t>(s.rx_last / 4) : static_cast<std::uint16_t>(low);
  s.high_water =
      high <= 0 ? static_cast<std::uint16_t>(s.rx_last / 4 * 3) : static_cast<std::uint16_t>(high);
  s.repeat_mark = repeat <= 0 ? static_cast<std::uint16_t>(s.rx_last / 10 * 9)
                              : static_cast<std::uint16_t>(repeat);

  s.rx_ring.assign(s.rx_last + 1u, 0);
  s.tx_ring.assign(s.tx_last + 1u, 0);
  CalibrateDelayLoop(board);
}

bool OpenPort(Board& board, int port, std::uint16_t speed, char parity, int data_bits,
              int stop_bits) {
  SerialPort& s = board.serial;
  // Reopening restores the previous open's saved state first, so the saved values describe the
  // port as it was before this driver touched it.
  if (s.open) RestorePort(board);
  const PortEntry& entry = EntryOf(port);
  s.base = entry.base;
  s.irq = entry.irq;
  s.vector = entry.vector;
  // A port setting outside 1..2 opens the nearest port; everything that writes the UART's
  // registers by the line's base (hanging up among them) must meet the port opened here.
  board.line.port_base = entry.base;
  // An interrupt-identification value with any of its top five bits set counts as no UART.
  // Returning here leaves the mask, the vector and the UART registers untouched.
  if ((In(board, s.base + uart::kInterruptId) & 0xF8) != 0) return false;

  const std::uint16_t mask_port = MaskPort(s.irq);
  s.saved_pic_mask = In(board, mask_port);
  // The IRQ stays masked while registers are read and the handler is hooked; EnableUartInterrupts
  // unmasks it.
  Out(board, mask_port, static_cast<std::uint8_t>(s.saved_pic_mask | MaskBit(s.irq)));

  s.saved_lcr = In(board, s.base + uart::kLineControl);
  s.saved_mcr = In(board, s.base + uart::kModemControl);
  s.saved_ier = In(board, s.base + uart::kInterruptEnable);
  Out(board, s.base + uart::kLineControl, uart::kLcrDlab);
  s.saved_divisor_low = In(board, s.base + uart::kData);
  s.saved_divisor_high = In(board, s.base + uart::kInterruptEnable);

  InterruptSystem& cpu = board.machine.interrupts();
  s.saved_vector = cpu.GetVector(s.vector);
  // The handler captures `board` by reference, so the board must outlive the hook; RestorePort
  // puts the saved handler back.
  cpu.SetVector(s.vector, [&board] { SerialInterrupt(board); });

  SetLineParameters(board, port, speed, parity, data_bits, stop_bits);
  s.open = true;
  return true;
}

void SetLineParameters(Board& board, int port, std::uint16_t speed, char parity, int data_bits,
                       int stop_bits) {
  SerialPort& s = board.serial;
  InterruptSystem& cpu = board.machine.interrupts();
  cpu.DisableInterrupts();

  // Speeds are clamped to 110..9600. A clamped speed missing from the table, such as 1000,
  // programs 9600 while s.speed keeps 1000. Example: 2400, 'E', 7 data bits and 1 stop bit give
  // 0xA0 + 0x18 = 0xB8, then OR 2 = 0xBA.
  const std::uint16_t clamped = std::clamp<std::uint16_t>(speed, 110, 9600);
  s.speed = clamped;
  std::uint8_t parameters = 0xE0;  // a speed missing from the table runs at 9600
  for (const SpeedCode& entry : kSpeeds) {
    if (entry.speed == clamped) parameters = entry.code;
  }
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(parity)));
  if (letter == 'E') parameters += 0x18;
  if (letter == 'O') parameters += 0x08;
  int data_code = data_bits - 5;
  // Data bits outside 5..8 become 8.
  if (data_code < 0 || data_code > 3) data_code = 3;
  parameters = static_cast<std::uint8_t>(parameters | data_code);
  if (stop_bits == 2) parameters += 0x04;

  const int index = std::clamp(port, 1, 2) - 1;
  BiosSerialInitialize(board.machine.io(), index, parameters);

  const std::uint16_t base = EntryOf(port).base;
  // Mark and space parity have no code in the BIOS byte, so the line control register is written
  // directly with the stick-parity bits.
  if (letter == 'M' || letter == 'S') {
    Out(board, base + uart::kLineControl, uart::kLcrDlab);
    Out(board, base + uart::kLineControl,
        static_cast<std::uint8_t>(((stop_bits - 1) * 4) | data_code |
                                  (letter == 'M' ? 0x28 : 0x38)));
  }
  cpu.EnableInterrupts();
  s.rx_open = true;
  EnableUartInterrupts(board);
}

// Unlike InitSerialRings, this frees the rings' memory; SendRemoteChar and ReadRemoteChar then do
// nothing.
void ClosePort(Board& board) {
  SerialPort& s = board.serial;
  if (s.open) RestorePort(board);
  s.rx_ring.clear();
  s.rx_ring.shrink_to_fit();
  s.tx_ring.clear();
  s.tx_ring.shrink_to_fit();
  s.rx_head = s.rx_tail = s.tx_head = s.tx_tail = 0;
  s.rx_count = s.tx_count = 0;
}

// CPU interrupts are re-enabled at once. The UART is asked again after each cause until bit 0
// reports nothing pending, then end-of-interrupt goes to the slave controller (IRQ 8 and up) and
// then to the master.
void SerialInterrupt(Board& board) {
  SerialPort& s = board.serial;
  board.machine.interrupts().EnableInterrupts();
  for (;;) {
    const std::uint8_t iir = In(board, s.base + uart::kInterruptId);
    if (iir & 0x01) break;
    switch (iir & 0x06) {
      case 0x04:
        ReceivedData(board);
        break;
      case 0x02:
        TransmitterEmpty(board);
        break;
      case 0x06:
        // receive_blocked follows the overrun bit: an overrun drops further bytes until a read,
        // and any other line status lifts a block.
        s.receive_blocked = (In(board, s.base + uart::kLineStatus) & uart::kLsrOverrun) != 0;
        break;
      default:
        // This is the modem status case. Reading clears it, and the kick lets a transmission held
        // by CTS or DSR resume.
        In(board, s.base + uart::kModemStatus);
        KickTransmitter(board);
        break;
    }
  }
  if (s.irq >= 8) Out(board, InterruptSystem::kSlaveCommand, InterruptSystem::kEndOfInterrupt);
  Out(board, InterruptSystem::kMasterCommand, InterruptSystem::kEndOfInterrupt);
}

void SendRemoteChar(Board& board, std::uint8_t ch) {
  SerialPort& s = board.serial;
  if (s.tx_ring.empty()) return;  // rings released: the port is closed
  const std::uint16_t next = Next(s.tx_head, s.tx_last);
  if (next == s.tx_tail) {
    // Full: give the handler about tx_wait_polls milliseconds to make room.
    const auto patience = std::chrono::milliseconds(s.tx_wait_polls * s.loops_per_ms);
    board.machine.waiter().WaitFor(patience, [&s, next] { return next != s.tx_tail; });
  }
  if (next != s.tx_tail && !s.tx_ring.empty()) {
    s.tx_ring[s.tx_head] = ch;  // stored before the head moves: the handler sends up to it
    s.tx_head = next;
    ++s.tx_count;
  }
  // Before OpenPort, bytes only gather in the ring; the first kick after opening sends them.
  if (s.open) KickTransmitter(board);
}

bool ReadRemoteChar(Board& board, std::uint8_t& ch) {
  SerialPort& s = board.serial;
  if (s.rx_head == s.rx_tail || s.rx_ring.empty()) {
    s.receive_blocked = false;
    ch = 0;
    return false;
  }
  ch = s.rx_ring[s.rx_tail];
  s.rx_tail = Next(s.rx_tail, s.rx_last);
  --s.rx_count;
  // The throttle lifts only at the low mark: with the defaults it shuts at 3069 and reopens at
  // 1023. XON goes through the transmit ring like data.
  if (!s.rx_open && s.rx_count <= s.low_water) {
    if (s.xoff_sent) {
      SendRemoteChar(board, kXon);
      s.xoff_sent = false;
    }
    if (s.open) SetHoldOff(board, false);
    s.rx_open = true;
  }
  s.receive_blocked = false;
  return true;
}

int ReadRemoteCharTimeout(Board& board, std::uint16_t seconds) {
  if (!RemoteCharWaiting(board)) {
    // Each second counts as 1024 ms, so 3 seconds wait 3072 ms; the wait ends as soon as a byte
    // arrives.
    const auto patience = std::chrono::milliseconds(seconds * 1024L * board.serial.loops_per_ms);
    board.machine.waiter().WaitFor(patience, [&board] { return RemoteCharWaiting(board); });
  }
  std::uint8_t ch = 0;
  if (!ReadRemoteChar(board, ch)) return 256;
  return ch;
}

bool RemoteCharWaiting(const Board& board) {
  return board.serial.rx_head != board.serial.rx_tail;
}

bool CarrierDetect(Board& board) {
  return (In(board, BaseOf(board) + uart::kModemStatus) & uart::kMsrDcd) != 0;
}

bool RingIndicator(Board& board) {
  return (In(board, BaseOf(board) + uart::kModemStatus) & uart::kMsrRi) != 0;
}

void DrainInput(Board& board) {
  // One pause is about one character time: 10000/2400 = 4 ms and 10000/300 = 33 ms, while speed 0
  // or above 10000 gives 3 ms. One byte is read per pause, so the loop ends at the first pause
  // after which the ring is empty.
  int wait_ms = board.serial.speed == 0 ? 0 : 10000 / board.serial.speed;
  if (wait_ms == 0) wait_ms = 3;
  std::uint8_t ch = 0;
  do {
    board.machine.Pause(std::chrono::milliseconds(wait_ms));
  } while (ReadRemoteChar(board, ch));
}

void DiscardOutput(Board& board) {
  // Only the program writes tx_head, so moving it onto the tail drops everything the handler has
  // not yet taken.
  board.serial.tx_head = board.serial.tx_tail;
  board.serial.tx_count = 0;
}

}  // namespace virl
