// The serial driver's state: the two rings with their indexes and counts, the receive
// throttle's thresholds and flags, and what the UART held before the port was opened. The
// program and the interrupt handler share it; each index has one writer (see serial_port).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/interrupts.h"

namespace virl {

struct SerialPort {
  bool open = false;
  std::uint16_t base = 0;
  std::uint16_t irq = 0;
  std::uint16_t vector = 0;
  std::uint16_t speed = 0;

  std::vector<std::uint8_t> rx_ring;
  std::vector<std::uint8_t> tx_ring;
  std::uint16_t rx_last = 0;
  std::uint16_t tx_last = 0;
  std::uint16_t rx_head = 0;  // written by the handler
  std::uint16_t rx_tail = 0;  // written by the program
  std::uint16_t tx_head = 0;  // written by the program
  std::uint16_t tx_tail = 0;  // written by the handler
  std::uint16_t rx_count = 0;
  std::uint16_t tx_count = 0;

  std::uint16_t low_water = 0;
  std::uint16_t high_water = 0;
  std::uint16_t repeat_mark = 0;

  bool send_xoff = true;
  bool xoff_pending = false;
  bool xoff_sent = false;
  bool rx_open = false;
  bool tx_stopped = false;
  bool receive_blocked = false;

  std::uint16_t tx_wait_polls = 500;
  std::uint16_t loops_per_ms = 0;

  // What the UART, the interrupt controller and the vector held at open.
  std::uint8_t saved_lcr = 0;
  std::uint8_t saved_mcr = 0;
  std::uint8_t saved_ier = 0;
  std::uint8_t saved_pic_mask = 0;
  std::uint8_t saved_divisor_low = 0;
  std::uint8_t saved_divisor_high = 0;
  InterruptSystem::Handler saved_vector;
};

}  // namespace virl
