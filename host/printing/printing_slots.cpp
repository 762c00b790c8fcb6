/*
 * Caps concurrent printer work with one process-wide counter, raised when a slot is built and
 * lowered when it is destroyed.
 */
#include "host/printing/printing_slots.hpp"

#include <string>

namespace quorvel {

namespace {
std::atomic<int> inFlight{0};
}  // namespace

PrintingSlot::PrintingSlot() {
  // fetch_add returns the count before this claim, so 3 takes the last slot and 4 is refused. A
  // constructor that throws gets no destructor call, hence the fetch_sub here.
  if (inFlight.fetch_add(1) >= kPrintingSlots) {
    inFlight.fetch_sub(1);
    throw std::runtime_error("too many prints are waiting for their printers (" +
                             std::to_string(kPrintingSlots) + "): try again when one has finished");
  }
}

PrintingSlot::~PrintingSlot() {
  inFlight.fetch_sub(1);
}

int printingSlotsTaken() {
  return inFlight.load();
}

}  // namespace quorvel
