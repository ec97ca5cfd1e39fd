/*
 * Drives an emulated serial port through its I/O ports the way a DOS driver would, with an
 * in-process peer on the far end of the line and an interrupt handler that counts its runs. The
 * fixture's members build in a chain: the interrupt system and clock come first, then each port is
 * built on them, then the port decoder that routes reads and writes to them. Tests write registers
 * through `Write`, read them through `Read`, and push time forward on the simulated clock. When a
 * port's deadline is due, they call `Service` on it themselves, so a test sees exactly which step
 * moves each byte.
 */
#include "platform/uart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios_serial.h"
#include "platform/interrupts.h"
#include "platform/io_ports.h"
#include "platform/peer_line.h"

namespace virl {
namespace {

using namespace uart;

// COM1 with an in-process peer, COM2 absent; the handler on IRQ 4 counts its runs.
class UartTest : public ::testing::Test {
 protected:
  UartTest() {
    interrupts_.SetVector(InterruptSystem::VectorOfIrq(4), [this] {
      ++handler_runs_;
      // Acknowledge everything, as a driver would, then end the interrupt.
      while ((Read(kInterruptId) & 0x01) == 0) {
        const std::uint8_t iir = Read(kInterruptId);
        (void)iir;
        Read(kLineStatus);
        Read(kData);
        Read(kModemStatus);
        Write(kInterruptEnable, Read(kInterruptEnable) & ~0x02);
      }
      // Without this end of interrupt, the second handler run in the OUT2 test could not happen.
      io_.Out(InterruptSystem::kMasterCommand, InterruptSystem::kEndOfInterrupt);
    });
  }
  std::uint8_t Read(int offset) { return io_.In(static_cast<std::uint16_t>(kCom1Base + offset)); }
  void Write(int offset, int value) {
    io_.Out(static_cast<std::uint16_t>(kCom1Base + offset), static_cast<std::uint8_t>(value));
  }
  // The mask written here must leave IRQ 4 open, because the OUT2 test relies on the handler
  // running after this call.
  void Unmask() { io_.Out(InterruptSystem::kMasterMask, 0xEF & 0xB8); }

  PeerLine peer_;
  InterruptSystem interrupts_;
  SimulatedClock clock_{DateTime{}};
  // COM1's callback hands back the peer, so bytes and control lines reach `peer_`.
  Uart com1_{interrupts_, clock_, 4, [this] { return &peer_; }};
  // Returning null makes COM2 absent, so its registers read all ones.
  Uart com2_{interrupts_, clock_, 3, [] { return nullptr; }};
  // `io_` is declared after both ports because it is built on them, and members build in
  // declaration order.
  IoPorts io_{interrupts_, com1_, com2_};
  int handler_runs_ = 0;
};

TEST_F(UartTest, AnAbsentPortReadsAllOnes) {
  for (int offset = 0; offset < 8; ++offset)
    EXPECT_EQ(io_.In(static_cast<std::uint16_t>(kCom2Base + offset)), 0xFF) << offset;
  // The upper bits of a present port's identification register are not all set, which tells it
  // apart from COM2.
  EXPECT_NE(Read(kInterruptId) & 0xF8, 0xF8);
}

TEST_F(UartTest, InterruptIdentificationByPriority) {
  Write(kInterruptEnable, 0x0F);
  EXPECT_EQ(Read(kInterruptId), 0x02);  // THR empty, raised as soon as it is enabled
  EXPECT_EQ(Read(kInterruptId), 0x01);  // reading IIR acknowledged it
  peer_.Inject("x");
  peer_.SetCts(false);
  EXPECT_EQ(Read(kInterruptId), 0x04);  // received data outranks modem status
  EXPECT_EQ(Read(kData), 'x');
  EXPECT_EQ(Read(kInterruptId), 0x00);         // then the CTS change
  // Reading the modem status register clears its deltas, so the next read of the identification
  // register shows nothing pending.
  EXPECT_EQ(Read(kModemStatus) & 0x1F, 0x01);  // delta CTS, CTS now off
  EXPECT_EQ(Read(kInterruptId), 0x01);
}

TEST_F(UartTest, ModemStatusDeltasAndTrailingEdgeOfRing) {
  // This first read clears any deltas left from start-up, so the next read shows only the changes
  // made below.
  Read(kModemStatus);
  peer_.SetLines({.cts = true, .dsr = true, .ri = true, .dcd = true});
  EXPECT_EQ(Read(kModemStatus), kMsrCts | kMsrDsr | kMsrRi | kMsrDcd | 0x08);
  peer_.SetLines({.cts = true, .dsr = true, .ri = false, .dcd = true});
  // Ring going from on to off sets 0x04, the trailing-edge flag. The next read shows it has
  // cleared.
  EXPECT_EQ(Read(kModemStatus), kMsrCts | kMsrDsr | kMsrDcd | 0x04);
  EXPECT_EQ(Read(kModemStatus), kMsrCts | kMsrDsr | kMsrDcd);
}

TEST_F(UartTest, TheIrqNeedsOut2AnUnmaskedLineAndTheCpuFlag) {
  Write(kInterruptEnable, 0x01);
  Unmask();
  peer_.Inject("a");
  EXPECT_EQ(handler_runs_, 0) << "OUT2 off gates the IRQ";
  interrupts_.DisableInterrupts();
  Write(kModemControl, kMcrOut2 | kMcrDtr);
  EXPECT_EQ(handler_runs_, 0) << "the CPU's flag is clear";
  interrupts_.EnableInterrupts();
  // The IRQ raised while the CPU flag was clear is delivered once the flag is set again.
  EXPECT_EQ(handler_runs_, 1);
  clock_.Advance(milliseconds{2});  // a character time at the power-on 9600 bits per second
  // Without the clock advance, 'b' would wait on the receiver's pacing and the count would still
  // be 1.
  peer_.Inject("b");
  EXPECT_EQ(handler_runs_, 2);
  io_.Out(InterruptSystem::kMasterMask, 0xFF);
  peer_.Inject("c");
  EXPECT_EQ(handler_runs_, 2) << "masked at the controller";
}

TEST_F(UartTest, OutputWaitsForTheNextTurnAndControlChangesFlushIt) {
  Write(kData, 'A');
  EXPECT_EQ(peer_.sent(), "");
  EXPECT_EQ(Read(kLineStatus) & kLsrThrEmpty, 0);
  ASSERT_TRUE(com1_.NextDeadline().has_value());
  // The transmitter only sends when the port is serviced. Until then the holding register counts
  // as full.
  com1_.Service({}, Instant{});
  EXPECT_EQ(peer_.sent(), "A");
  EXPECT_NE(Read(kLineStatus) & kLsrThrEmpty, 0);
  Write(kData, 'B');
  Write(kModemControl, kMcrDtr);  // the byte leaves before DTR changes
  EXPECT_EQ(peer_.sent(), "AB");
  EXPECT_TRUE(peer_.dtr());
}

TEST_F(UartTest, LoopModeTurnsOutputsIntoInputs) {
  Write(kModemControl, kMcrLoop | kMcrRts | kMcrOut2);
  EXPECT_FALSE(peer_.rts()) << "the outputs are cut off from the line";
  // In loop mode RTS and OUT2 come back as CTS and DCD.
  EXPECT_EQ(Read(kModemStatus) & 0xF0, kMsrCts | kMsrDcd);
  Write(kData, 'z');
  EXPECT_NE(Read(kLineStatus) & kLsrDataReady, 0);
  EXPECT_EQ(Read(kData), 'z');
  EXPECT_EQ(peer_.sent(), "");
}

// The receiver takes one character per character time of the programmed speed and format:
// a burst from the line arrives spread out, as on a real UART.
struct PaceCase {
  const char* name;
  std::uint8_t bios_parameters;
  Duration character_time;
};

class UartPaceTest : public UartTest, public ::testing::WithParamInterface<PaceCase> {};

// Each expected time is the frame's bit count divided by the speed. For 8N1 that is ten bits, so
// 300 bits per second gives a thirtieth of a second per character. For 7E2 it is eleven bits.
TEST_P(UartPaceTest, ABurstArrivesOneCharacterPerCharacterTime) {
  const PaceCase& c = GetParam();
  BiosSerialInitialize(io_, 0, c.bios_parameters);
  EXPECT_EQ(com1_.CharacterTime(), c.character_time);
  const Instant start = clock_.Now();
  peer_.Inject("abc");
  std::string got;
  std::vector<Duration> at;
  // Each round either reads a ready character or moves the clock to the receiver's deadline. The
  // cap of 10 rounds keeps a receiver that never asks to be woken from looping forever.
  for (int round = 0; round < 10 && got.size() < 3; ++round) {
    if ((Read(kLineStatus) & kLsrDataReady) != 0) {
      got.push_back(static_cast<char>(Read(kData)));
      at.push_back(clock_.Now() - start);
      continue;
    }
    const auto due = com1_.NextDeadline();
    ASSERT_TRUE(due.has_value()) << "the receiver must ask to be woken";
    clock_.AdvanceTo(*due);
    com1_.Service({}, clock_.Now());
  }
  EXPECT_EQ(got, "abc");
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(at[0], Duration::zero());
  EXPECT_EQ(at[1], c.character_time);
  EXPECT_EQ(at[2], 2 * c.character_time);
  EXPECT_EQ(peer_.pending_receive(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, UartPaceTest,
    ::testing::Values(PaceCase{"At2400_8N1", 0xA0 | 0x03, Duration{4166666}},
                      PaceCase{"At300_8N1", 0x40 | 0x03, Duration{33333333}},
                      PaceCase{"At1200_7E2", 0x80 | 0x18 | 0x04 | 0x02, Duration{9166666}}),
    [](const ::testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

TEST_F(UartTest, AReceiverServedLateStartsAfreshWithoutABurst) {
  BiosSerialInitialize(io_, 0, 0xA0 | 0x03);  // 2400 8N1
  peer_.Inject("ab");
  EXPECT_EQ(Read(kData), 'a');
  clock_.Advance(seconds{1});  // the board was busy for a long time
  com1_.Service({}, clock_.Now());
  EXPECT_EQ(Read(kData), 'b');
  peer_.Inject("c");
  // The late service gives no credit for the time lost: 'c' still waits a full character time
  // after 'b'.
  EXPECT_EQ(Read(kLineStatus) & kLsrDataReady, 0) << "a character time after the last one";
  clock_.Advance(com1_.CharacterTime());
  com1_.Service({}, clock_.Now());
  EXPECT_EQ(Read(kData), 'c');
}

TEST_F(UartTest, BiosInitialisationProgramsDivisorAndFormat) {
  BiosSerialInitialize(io_, 0, 0xA0 | 0x18 | 0x04 | 0x02);  // 2400, even, 2 stop, 7 bits
  EXPECT_EQ(peer_.format(), (LineFormat{2400, 7, 2, 'E'}));
  EXPECT_EQ(Read(kLineControl), 0x1E);
  EXPECT_EQ(Read(kInterruptEnable), 0);
  // A speed field of zero selects the lowest speed, 110.
  BiosSerialInitialize(io_, 0, 0x00 | 0x03);
  EXPECT_EQ(peer_.format().speed, 110u);
}

}  // namespace
}  // namespace virl
