// The receipt printer drivers: EscPosReceiptPrinter (this program builds the ESC/POS bytes and
// sends them over a transport) and DriverReceiptPrinter (the queue's driver renders a bitmap
// or a page); and the choice of transport and driver from the printer settings.
#pragma once

#include <memory>
#include <string>

#include "hardware/drivers/hardware_profile.hpp"
#include "hardware/drivers/print_host.hpp"
#include "hardware/drivers/print_result.hpp"
#include "hardware/escpos/receipt_streams.hpp"
#include "hardware/receipt/receipt_document.hpp"

namespace quorvel {

class ReceiptPrinter {
 public:
  virtual ~ReceiptPrinter() = default;
  virtual std::string name() const = 0;
  // True when print() puts the drawer pulse into the receipt's own stream; otherwise the
  // drawer is opened separately after the receipt.
  virtual bool pulsesDrawerWithReceipt() const = 0;
  virtual PrintResult print(const ReceiptDocument& document, DrawerPulse drawer) = 0;
  virtual PrintResult openCashDrawer() = 0;
};

// True when the document must print as an image on this printer: graphics "always"; or "auto"
// (or absent) with a right-to-left document or a text the code page cannot print.
bool needsGraphics(const ReceiptDocument& document, const ReceiptPrinterSettings& settings);

class EscPosReceiptPrinter : public ReceiptPrinter {
 public:
  EscPosReceiptPrinter(ReceiptPrinterSettings settings, std::unique_ptr<Transport> transport,
                       const PrintHost& host);
  std::string name() const override;
  bool pulsesDrawerWithReceipt() const override { return true; }
  // One stream: the drawer pulse (when asked) before the receipt.
  PrintResult print(const ReceiptDocument& document, DrawerPulse drawer) override;
  PrintResult openCashDrawer() override;

 private:
  ReceiptPrinterSettings settings_;
  std::unique_ptr<Transport> transport_;
  const PrintHost& host_;
};

class DriverReceiptPrinter : public ReceiptPrinter {
 public:
  // transport may be null: it only serves the drawer.
  DriverReceiptPrinter(ReceiptPrinterSettings settings, std::unique_ptr<Transport> transport,
                       const PrintHost& host);
  std::string name() const override { return settings_.name; }
  bool pulsesDrawerWithReceipt() const override { return false; }
  // A bitmap job when the host rasterises and prints bitmaps, the queue is named and graphics
  // is not "never"; else page printing. The drawer is opened separately by the caller.
  PrintResult print(const ReceiptDocument& document, DrawerPulse drawer) override;
  PrintResult openCashDrawer() override;

 private:
  ReceiptPrinterSettings settings_;
  std::unique_ptr<Transport> transport_;
  const PrintHost& host_;
};

// NETWORK with a host: a TCP transport (port 9100 when unset); not NETWORK with a name: a
// spooler transport; otherwise none.
std::unique_ptr<Transport> chooseReceiptTransport(const ReceiptPrinterSettings& settings,
                                                  const PrintHost& host);

// DRIVER protocol off the network: DriverReceiptPrinter. Otherwise an EscPosReceiptPrinter,
// which needs a transport: std::runtime_error "Receipt printer is not fully configured".
std::unique_ptr<ReceiptPrinter> chooseReceiptPrinter(const ReceiptPrinterSettings& settings,
                                                     const PrintHost& host);

}  // namespace quorvel
