// A bound on the printer work in flight: each print or probe blocks a worker for up to its
// time-out, so at most a few run at once and the channel's other requests always find a
// worker. One more is refused at once instead of queueing behind printers that do not answer.
#pragma once

#include <atomic>
#include <stdexcept>

namespace quorvel {

inline constexpr int kPrintingSlots = 4;

// Holds one slot for its lifetime; std::runtime_error when every slot is taken.
class PrintingSlot {
 public:
  PrintingSlot();
  ~PrintingSlot();
  PrintingSlot(const PrintingSlot&) = delete;
  PrintingSlot& operator=(const PrintingSlot&) = delete;
};

// The slots held at this moment: what waits on printers now (a refused claim counts for the
// instant it takes to hand it back).
int printingSlotsTaken();

// Runs the printer work in a slot.
template <typename F>
auto inPrintingSlot(F&& work) {
  PrintingSlot slot;
  return work();
}

}  // namespace quorvel
