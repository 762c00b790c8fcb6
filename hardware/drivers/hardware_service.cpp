/*
 * Turns the stored profile, or settings handed in, into a driver for one operation and reports the
 * outcome as a PrintResult. Drivers are chosen afresh on each call, so a changed profile takes
 * effect with the next operation. Receipt and drawer operations run inside outsideStep, which
 * turns exceptions into results; label operations share printRendered, which works in two passes,
 * rendering and then sending.
 */
#include "hardware/drivers/hardware_service.hpp"

#include <chrono>
#include <exception>

#include "core/domain_error.hpp"
#include "hardware/drivers/label_printers.hpp"
#include "hardware/drivers/receipt_printers.hpp"
#include "hardware/drivers/test_receipt.hpp"

namespace quorvel {

namespace {

Instant systemNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Runs an operation whose driver choice may fail; such a failure is FAILED with its text.
template <typename F>
PrintResult outsideStep(const std::string& printerName, F&& operation) {
  try {
    return operation();
  } catch (const std::exception& e) {
    return PrintResult::failure(printerName, PrintErrorCode::Failed, e.what());
  }
}

PrintResult labelsNotConfigured() {
  return PrintResult::failure("", PrintErrorCode::NotConfigured,
                              notConfiguredText("label printer"));
}

// The label groups rendered on their printers, then sent in order until one fails. A label
// that cannot be printed raises its DomainError before anything is sent; any other failure
// before sending (the driver choice, drawing) is FAILED with its text.
PrintResult printRendered(const LabelPrinterSettings& settings, const PrintHost& host,
                          const std::vector<LabelGroup>& groups) {
  // Each document stays paired with the printer that rendered it, since every group gets a driver
  // of its own and the second pass must send through the same one.
  std::vector<std::pair<std::unique_ptr<LabelPrinter>, std::string>> rendered;
  try {
    for (const LabelGroup& group : groups) {
      // A copy, so that the group's symbology replaces the configured one for this group only.
      LabelPrinterSettings groupSettings = settings;
      groupSettings.barcodeType = group.symbology;
      auto printer = chooseLabelPrinter(groupSettings, host);
      std::string document = printer->render(group.jobs);
      rendered.emplace_back(std::move(printer), std::move(document));
    }
  } catch (const DomainError&) {
    throw;
  } catch (const std::exception& e) {
    return PrintResult::failure(settings.name, PrintErrorCode::Failed, e.what());
  }
  // Stands as the answer when there are no groups: success with a duration of 0.
  PrintResult last = PrintResult::success(settings.name, 0);
  std::int64_t duration = 0;
  for (auto& [printer, document] : rendered) {
    last = printer->send(document);
    // Groups sent before this one are already out. If the second of three fails, the first has
    // been sent, the third is not tried, and the answer carries the second's own duration, not the
    // sum.
    if (!last.ok) return last;
    duration += last.durationMs.value_or(0);
  }
  // The last group's result speaks for the whole run, with the durations added up: groups of 30
  // and 45 ms give 75.
  last.durationMs = duration;
  return last;
}

}  // namespace

// An empty now is replaced by the system clock here, so now_ can be called without a check.
HardwareService::HardwareService(PrintHost host, HardwareProfile profile,
                                 std::function<Instant()> now, std::string timeZone)
    : host_(std::move(host)),
      profile_(std::move(profile)),
      now_(now ? std::move(now) : std::function<Instant()>(systemNow)),
      timeZone_(std::move(timeZone)) {}

std::vector<PrinterInfo> HardwareService::listPrinters() const {
  if (!host_.listPrinters) return {};
  try {
    return host_.listPrinters();
  } catch (const std::exception&) {
    return {};
  }
}

PrintResult HardwareService::printReceipt(const ReceiptDocument& document,
                                          ReceiptPrintOptions options) const {
  if (!profile_.receiptPrinter) {
    return PrintResult::failure("", PrintErrorCode::NotConfigured,
                                notConfiguredText("receipt printer"));
  }
  const ReceiptPrinterSettings& settings = *profile_.receiptPrinter;
  const bool drawer = options.openDrawer && profile_.cashDrawer.enabled;
  return outsideStep(settings.name, [&] {
    auto printer = chooseReceiptPrinter(settings, host_);
    // Some drivers carry the drawer pulse in the receipt's own job. For the others the receipt
    // goes first without a pulse, and the drawer follows as a separate operation.
    if (printer->pulsesDrawerWithReceipt()) {
      return printer->print(document, drawer ? DrawerPulse::Yes : DrawerPulse::No);
    }
    PrintResult result = printer->print(document, DrawerPulse::No);
    // The drawer's own result is not reported: the receipt is what the caller asked about.
    if (drawer) printer->openCashDrawer();
    return result;
  });
}

PrintResult HardwareService::openCashDrawer() const {
  // The drawer is opened through the receipt printer, so both must be set up. With a printer but a
  // disabled drawer, the failure still names the printer.
  if (!profile_.cashDrawer.enabled || !profile_.receiptPrinter) {
    return PrintResult::failure(profile_.receiptPrinter ? profile_.receiptPrinter->name : "",
                                PrintErrorCode::NotConfigured, notConfiguredText("cash drawer"));
  }
  const ReceiptPrinterSettings& settings = *profile_.receiptPrinter;
  return outsideStep(settings.name,
                     [&] { return chooseReceiptPrinter(settings, host_)->openCashDrawer(); });
}

PrintResult HardwareService::testReceiptPrinter(
    const std::optional<ReceiptPrinterSettings>& settings) const {
  // An empty optional is answered as not configured; the profile's printer comes in through the
  // overload without arguments.
  if (!settings) {
    return PrintResult::failure("", PrintErrorCode::NotConfigured,
                                notConfiguredText("receipt printer"));
  }
  return outsideStep(settings->name, [&] {
    auto printer = chooseReceiptPrinter(*settings, host_);
    return printer->print(testReceiptDocument(printer->name(), now_(), timeZone_), DrawerPulse::No);
  });
}

PrintResult HardwareService::printLabels(
    const std::vector<LabelJob>& jobs, const std::optional<LabelPrinterSettings>& settings) const {
  if (!settings) return labelsNotConfigured();
  // A single group in the settings' own symbology, so the replacement made in printRendered
  // changes nothing here.
  return printRendered(*settings, host_, {{settings->barcodeType, jobs}});
}

PrintResult HardwareService::printLabelGroups(const std::vector<LabelGroup>& groups) const {
  if (!profile_.labelPrinter) return labelsNotConfigured();
  return printRendered(*profile_.labelPrinter, host_, groups);
}

PrintResult HardwareService::testLabelPrinter(
    const std::optional<LabelPrinterSettings>& settings) const {
  if (!settings) return labelsNotConfigured();
  // The group below must take its symbology from these adjusted settings, because the group's
  // value overrides the one in the settings.
  const LabelPrinterSettings test = testLabelSettings(*settings);
  return printRendered(test, host_, {{test.barcodeType, {testLabelJob()}}});
}

ProbeResult HardwareService::probeNetwork(const std::string& host, std::int64_t port) const {
  if (!host_.tcpTransport) return {false, std::nullopt, "Requires the desktop application"};
  try {
    auto transport = host_.tcpTransport(host, port);
    // A host may return no transport, or one that cannot probe; both get the same answer.
    if (!transport || !transport->canProbe()) return {false, std::nullopt, "Probe not supported"};
    return transport->probe();
  } catch (const std::exception& e) {
    return {false, std::nullopt, e.what()};
  }
}

}  // namespace quorvel
