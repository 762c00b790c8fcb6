// HardwareService: the hardware facade. Turns the profile into drivers for each operation and
// answers every printing operation with a PrintResult, never an exception.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/time_zone.hpp"
#include "hardware/drivers/hardware_profile.hpp"
#include "hardware/drivers/print_host.hpp"
#include "hardware/drivers/print_result.hpp"
#include "hardware/receipt/receipt_document.hpp"

namespace quorvel {

struct ReceiptPrintOptions {
  bool openDrawer = false;
};

class HardwareService {
 public:
  // now answers epoch milliseconds (the test receipt's date, shown in timeZone).
  HardwareService(PrintHost host, HardwareProfile profile = {}, std::function<Instant()> now = {},
                  std::string timeZone = std::string(DEFAULT_TIME_ZONE));

  void setProfile(HardwareProfile profile) { profile_ = std::move(profile); }
  const HardwareProfile& getProfile() const { return profile_; }

  // The host's printers; any failure (or no host list) answers an empty list.
  std::vector<PrinterInfo> listPrinters() const;

  // The drawer opens only when asked and the profile's cash drawer is enabled.
  PrintResult printReceipt(const ReceiptDocument& document, ReceiptPrintOptions options) const;
  PrintResult openCashDrawer() const;
  // The test receipt on the given settings (the profile's receipt printer when none).
  PrintResult testReceiptPrinter(const std::optional<ReceiptPrinterSettings>& settings) const;
  PrintResult testReceiptPrinter() const { return testReceiptPrinter(profile_.receiptPrinter); }
  ProbeResult probeNetwork(const std::string& host, std::int64_t port) const;

 private:
  PrintHost host_;
  HardwareProfile profile_;
  std::function<Instant()> now_;
  std::string timeZone_;
};

}  // namespace quorvel
