/*
 * Prints receipts and opens the cash drawer through one of two drivers, chosen from the printer
 * settings. The transport is chosen first, then the driver that will own it. The ESC/POS driver
 * sends text or an image as one byte stream with any drawer pulse inside; the other hands a bitmap
 * to the queue's driver and uses the transport only for the drawer. Host calls run inside
 * runPrintingStep, so a failure there becomes a PrintResult, while an incomplete configuration
 * throws from chooseReceiptPrinter.
 */
#include "hardware/drivers/receipt_printers.hpp"

#include <stdexcept>

#include "hardware/drivers/printing_step.hpp"
#include "hardware/drivers/transport_choice.hpp"
#include "hardware/escpos/cp1252.hpp"

namespace quorvel {

bool needsGraphics(const ReceiptDocument& document, const ReceiptPrinterSettings& settings) {
  const GraphicsMode mode = settings.graphics.value_or(GraphicsMode::Auto);
  if (mode == GraphicsMode::Always) return true;
  if (mode == GraphicsMode::Never) return false;
  // Direction decides before any text is looked at, so a right-to-left receipt needs an image even
  // when all its texts are Latin.
  if (document.direction == TextDirection::Rtl) return true;
  bool printable = true;
  // The walk has no early exit; once one text fails, printable stays false and the remaining texts
  // are no longer tested.
  forEachReceiptText(
      document, [&](const std::string& text) { printable = printable && isCp1252Printable(text); });
  return !printable;
}

// The settings are copied but the host is kept by reference, so it must outlive the printer.
EscPosReceiptPrinter::EscPosReceiptPrinter(ReceiptPrinterSettings settings,
                                           std::unique_ptr<Transport> transport,
                                           const PrintHost& host)
    : settings_(std::move(settings)), transport_(std::move(transport)), host_(host) {}

std::string EscPosReceiptPrinter::name() const {
  // Reads the transport without a null check; chooseReceiptPrinter guarantees one by throwing
  // before it builds this class.
  return settings_.name.empty() ? transport_->description() : settings_.name;
}

PrintResult EscPosReceiptPrinter::print(const ReceiptDocument& document, DrawerPulse drawer) {
  if (needsGraphics(document, settings_)) {
    if (!host_.rasterizeReceipt) {
      return PrintResult::failure(
          name(), PrintErrorCode::Unsupported,
          "Arabic receipts need graphics mode, available in the desktop application.");
    }
    // Rasterising happens inside the step, so an exception from it is also turned into a result
    // and nothing is sent.
    return runPrintingStep(name(), [&] {
      const BitImage image = host_.rasterizeReceipt(document, printDots(settings_.paperWidth));
      transport_->send(graphicsReceiptStream(image, settings_, drawer));
    });
  }
  return runPrintingStep(name(),
                         [&] { transport_->send(textReceiptStream(document, settings_, drawer)); });
}

PrintResult EscPosReceiptPrinter::openCashDrawer() {
  return runPrintingStep(name(), [&] { transport_->send(drawerPulseStream(settings_)); });
}

DriverReceiptPrinter::DriverReceiptPrinter(ReceiptPrinterSettings settings,
                                           std::unique_ptr<Transport> transport,
                                           const PrintHost& host)
    : settings_(std::move(settings)), transport_(std::move(transport)), host_(host) {}

PrintResult DriverReceiptPrinter::print(const ReceiptDocument& document, DrawerPulse) {
  // An empty std::function throws when called, so both host functions are tested first.
  const bool bitmap = host_.rasterizeReceipt && host_.printBitmap && !settings_.name.empty() &&
                      settings_.graphics.value_or(GraphicsMode::Auto) != GraphicsMode::Never;
  if (bitmap) {
    return runPrintingStep(name(), [&] {
      const BitImage image = host_.rasterizeReceipt(document, printDots(settings_.paperWidth));
      // Both paper widths come out at 8 dots per millimetre: 576 dots over 72 mm for 80 mm paper,
      // 384 over 48 mm for 58 mm.
      host_.printBitmap(settings_.name, image, settings_.paperWidth == 80 ? 72 : 48);
    });
  }
  // FIXME: page printing (the receipt page through the system's print dialog) comes with the
  // receipt page of the raster work; until then a driver printer prints only as a bitmap.
  return PrintResult::failure(name(), PrintErrorCode::Unsupported, "Printing is not available");
}

PrintResult DriverReceiptPrinter::openCashDrawer() {
  if (!transport_) {
    return PrintResult::failure(name(), PrintErrorCode::Unsupported,
                                "Cash drawer needs raw (ESC/POS) access to the printer.");
  }
  return runPrintingStep(name(), [&] { transport_->send(drawerPulseStream(settings_)); });
}

std::unique_ptr<Transport> chooseReceiptTransport(const ReceiptPrinterSettings& s,
                                                  const PrintHost& host) {
  return chooseTransport(
      s.connection == PrinterConnection::Network ? PrinterReach::Network : PrinterReach::Spooler,
      s.host, s.port, s.name, host);
}

std::unique_ptr<ReceiptPrinter> chooseReceiptPrinter(const ReceiptPrinterSettings& s,
                                                     const PrintHost& host) {
  auto transport = chooseReceiptTransport(s, host);
  // This branch comes before the null check because a driver printer can work without a transport.
  // DRIVER on a network connection falls through to ESC/POS, as there is no queue driver to use.
  if (s.protocol == ReceiptProtocol::Driver && s.connection != PrinterConnection::Network) {
    return std::make_unique<DriverReceiptPrinter>(s, std::move(transport), host);
  }
  if (!transport) throw std::runtime_error("Receipt printer is not fully configured");
  return std::make_unique<EscPosReceiptPrinter>(s, std::move(transport), host);
}

}  // namespace quorvel
