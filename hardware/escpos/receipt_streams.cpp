/*
 * Lays a receipt out as one ESC/POS job, either as text or as a ready-drawn image, and builds the
 * job that only opens the drawer. Each stream starts with initialize(), which clears settings left
 * by an earlier job, and the pulse follows directly so the drawer does not wait for the paper. The
 * text path fits document strings to the column count, blanks their control bytes and hands them
 * to the encoder, restoring weight and size after each emphasised part.
 */
#include "hardware/escpos/receipt_streams.hpp"

#include <string>
#include <string_view>

#include "hardware/escpos/escpos_encoder.hpp"
#include "hardware/escpos/text_layout.hpp"

namespace quorvel {

namespace {

constexpr std::string_view kCopyMarker = "*** DUPLICATA / COPY ***";

// Document texts come from product names, store settings and synced rows: a control byte
// there (ESC, GS, a stray line feed) would reach the printer as a command or break the layout.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Where char is signed, UTF-8 bytes from 0x80 up would compare below 32 and be blanked,
    // turning "é" into two spaces.
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = ' ';
  }
  return out;
}

int codePageOf(const ReceiptPrinterSettings& printer) {
  return static_cast<int>(printer.codePage);
}

}  // namespace

Bytes textReceiptStream(const ReceiptDocument& d, const ReceiptPrinterSettings& p,
                        DrawerPulse drawer) {
  const int w = receiptColumns(static_cast<int>(p.paperWidth));
  const std::string rule(static_cast<std::size_t>(w), '-');
  // Cleaning comes before the layout: pairColumns may itself insert a line feed when the value
  // leaves no room, and cleaning its result would erase that break.
  const auto pair = [w](std::string_view label, std::string_view value) {
    return pairColumns(printable(label), printable(value), w);
  };

  EscPosEncoder e(codePageOf(p));
  e.initialize();
  if (drawer == DrawerPulse::Yes) e.openDrawer(2);

  e.align(Align::Center).bold(true).size(2, 2);
  // Double-width characters take two cells each, so the name wraps at half the columns: 24 of 48,
  // or 16 of 32.
  for (const auto& l : wrapText(d.header.businessName, w / 2)) e.line(printable(l));
  e.size(1, 1).bold(false);
  for (const auto& headerLine : d.header.lines) {
    for (const auto& l : wrapText(headerLine, w)) e.line(printable(l));
  }
  e.align(Align::Left).line(rule);

  if (d.isReprint) {
    e.align(Align::Center).bold(true).line(kCopyMarker).bold(false).align(Align::Left);
  }
  if (!d.title.empty()) {
    e.align(Align::Center).bold(true).line(printable(d.title)).bold(false).align(Align::Left);
  }
  for (const auto& m : d.meta) e.line(pair(m.label, m.value));

  e.line(rule);
  for (const auto& item : d.items) {
    for (const auto& l : wrapText(item.name, w)) e.line(printable(l));
    e.line(pair("  " + item.detail, item.total));
    if (item.note) e.line("  " + printable(*item.note));
  }

  e.line(rule);
  for (const auto& t : d.totals) {
    if (t.emphasis) {
      // Only the height doubles, so the pair still fills exactly w columns.
      e.bold(true).size(1, 2).line(pair(t.label, t.value)).size(1, 1).bold(false);
    } else {
      e.line(pair(t.label, t.value));
    }
  }

  if (!d.payments.empty()) {
    e.line(rule);
    for (const auto& pay : d.payments) e.line(pair(pay.label, pay.value));
  }

  // Centring stays on for the footer, the barcode and the QR code, and is not undone; the next
  // job's initialize() resets it.
  e.align(Align::Center);
  if (!d.footer.empty()) e.feed(1);
  for (const auto& footerLine : d.footer) {
    for (const auto& l : wrapText(footerLine, w)) e.line(printable(l));
  }
  if (p.printBarcode && !d.barcodeData.empty()) e.feed(1).barcode128(d.barcodeData, 50);
  if (p.printQr && !d.qrData.empty()) e.feed(1).qr(d.qrData, 6);
  e.feed(4);
  if (p.cutPaper) e.cut();
  return e.take();
}

// Alignment is left at its reset value, so the image's own width decides where it sits on the
// paper. An image the encoder refuses makes this throw std::invalid_argument.
Bytes graphicsReceiptStream(const BitImage& image, const ReceiptPrinterSettings& p,
                            DrawerPulse drawer) {
  EscPosEncoder e(codePageOf(p));
  e.initialize();
  if (drawer == DrawerPulse::Yes) e.openDrawer(2);
  e.raster(image, 128).feed(4);
  if (p.cutPaper) e.cut();
  return e.take();
}

Bytes drawerPulseStream(const ReceiptPrinterSettings& p) {
  EscPosEncoder e(codePageOf(p));
  e.initialize().openDrawer(2);
  return e.take();
}

}  // namespace quorvel
