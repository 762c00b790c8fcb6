/*
 * Turns label jobs into one document string and delivers it, either as printer commands over a
 * transport or as a PDF through the host's print queue. chooseLabelPrinter picks the class and
 * refuses incomplete settings, so the printers it builds hold a transport or a queue name. The
 * string from render() is what send() expects, and delivery failures come back as a PrintResult
 * through runPrintingStep.
 */
#include "hardware/drivers/label_printers.hpp"

#include <stdexcept>

#include "core/barcode.hpp"
#include "hardware/drivers/printing_step.hpp"
#include "hardware/drivers/transport_choice.hpp"
#include "hardware/escpos/cp1252.hpp"
#include "hardware/labels/label_commands.hpp"
#include "hardware/labels/label_sheet.hpp"

namespace quorvel {

namespace {

constexpr const char* kNotConfigured = "Label printer is not fully configured";

}  // namespace

RawLabelPrinter::RawLabelPrinter(LabelPrinterSettings settings,
                                 std::unique_ptr<Transport> transport)
    : settings_(std::move(settings)), transport_(std::move(transport)) {}

std::string RawLabelPrinter::name() const {
  return settings_.name.empty() ? transport_->description() : settings_.name;
}

std::string RawLabelPrinter::render(const std::vector<LabelJob>& jobs) const {
  LabelCommands commands = renderLabels(jobs, settings_);
  // The explicit move matters: returning a member of a local object would otherwise copy the whole
  // command text.
  if (commands.encoding == LabelTextEncoding::Utf8) return std::move(commands.text);
  const Bytes bytes = encodeCp1252(commands.text);
  return std::string(bytes.begin(), bytes.end());
}

PrintResult RawLabelPrinter::send(const std::string& document) {
  return runPrintingStep(name(),
                         [&] { transport_->send(Bytes(document.begin(), document.end())); });
}

// Only a reference to the host is kept, so the host must outlive this printer.
DriverLabelPrinter::DriverLabelPrinter(LabelPrinterSettings settings, const PrintHost& host)
    : settings_(std::move(settings)), host_(host) {}

std::string DriverLabelPrinter::render(const std::vector<LabelJob>& jobs) const {
  return labelSheetPdf(jobs, settings_);
}

PrintResult DriverLabelPrinter::send(const std::string& document) {
  // Tested before the step because calling an empty std::function throws, and the step would then
  // report a code guessed from that exception's text.
  if (!host_.printPdf) {
    return PrintResult::failure(name(), PrintErrorCode::Unsupported, "Printing is not available");
  }
  return runPrintingStep(name(), [&] { host_.printPdf(settings_.name, document, "Labels"); });
}

std::unique_ptr<LabelPrinter> chooseLabelPrinter(const LabelPrinterSettings& s,
                                                 const PrintHost& host) {
  if (s.language == LabelLanguage::Driver) {
    // The sheet goes to the named queue: without a print dialog there is no other way to
    // choose the printer.
    if (s.name.empty()) throw std::runtime_error(kNotConfigured);
    return std::make_unique<DriverLabelPrinter>(s, host);
  }
  auto transport = chooseTransport(
      s.connection == LabelConnection::Network ? PrinterReach::Network : PrinterReach::Spooler,
      s.host, s.port, s.name, host);
  if (!transport) throw std::runtime_error(kNotConfigured);
  return std::make_unique<RawLabelPrinter>(s, std::move(transport));
}

LabelPrinterSettings testLabelSettings(LabelPrinterSettings settings) {
  // The preferred symbology is only a wish. With Ean8 preferred, the 13-digit test code
  // 2000000000015 does not fit, so the label is switched to EAN-13.
  settings.barcodeType = labelSymbologyOf(
      detectSymbologyForLabel(testLabelJob().barcode, symbologyOf(settings.barcodeType)));
  return settings;
}

}  // namespace quorvel
