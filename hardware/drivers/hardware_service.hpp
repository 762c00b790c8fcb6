// HardwareService: the hardware facade. Turns the profile into drivers for each operation and
// answers every printing operation with a PrintResult; only labels that cannot be printed at
// all (their DomainErrors) raise, before anything is sent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/time_zone.hpp"
#include "hardware/drivers/hardware_profile.hpp"
#include "hardware/drivers/print_host.hpp"
#include "hardware/drivers/print_result.hpp"
#include "hardware/labels/label_job.hpp"
#include "hardware/receipt/receipt_document.hpp"

namespace quorvel {

struct ReceiptPrintOptions {
  bool openDrawer = false;
};

// Labels printed in one symbology (the label printer's settings with that barcode type).
struct LabelGroup {
  LabelSymbology symbology = LabelSymbology::Ean13;
  std::vector<LabelJob> jobs;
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

  // The jobs on the given label printer settings (the profile's when none): NOT_CONFIGURED
  // without settings. Raises the labels' DomainErrors (label size, a code the settings'
  // symbology cannot carry, copies) before anything is sent.
  PrintResult printLabels(const std::vector<LabelJob>& jobs,
                          const std::optional<LabelPrinterSettings>& settings) const;
  PrintResult printLabels(const std::vector<LabelJob>& jobs) const {
    return printLabels(jobs, profile_.labelPrinter);
  }
  // Each group in its own symbology on the profile's label printer, in order. Every group is
  // rendered (and its DomainErrors raised) before the first is sent; the first failing group
  // stops the run and is the answer.
  PrintResult printLabelGroups(const std::vector<LabelGroup>& groups) const;
  // The test label on the given settings (the profile's label printer when none).
  PrintResult testLabelPrinter(const std::optional<LabelPrinterSettings>& settings) const;
  PrintResult testLabelPrinter() const { return testLabelPrinter(profile_.labelPrinter); }

  ProbeResult probeNetwork(const std::string& host, std::int64_t port) const;

 private:
  PrintHost host_;
  HardwareProfile profile_;
  std::function<Instant()> now_;
  std::string timeZone_;
};

}  // namespace quorvel
