/*
 * Turns a receipt document into the rasteriser's own input, field by field, and draws it once the
 * width has been checked. Nothing is kept between calls.
 */
#include "hardware/raster/document_raster.hpp"

#include <limits>
#include <stdexcept>

#include "hardware/raster/rasterize_receipt.hpp"

namespace quorvel {
namespace {

// The document marks an absent text by an empty string, the rasteriser by no value; this
// translates one into the other.
std::optional<std::string> unlessEmpty(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

// The lists keep their order. Title, barcode and QR data pass through unlessEmpty, so an empty one
// reaches the rasteriser as absent rather than as a blank block or a code without data.
RasterReceipt rasterReceiptOf(const ReceiptDocument& d) {
  RasterReceipt r;
  r.direction = d.direction;
  r.businessName = d.header.businessName;
  r.headerLines = d.header.lines;
  r.isReprint = d.isReprint;
  r.title = unlessEmpty(d.title);
  for (const auto& p : d.meta) r.meta.push_back({p.label, p.value});
  for (const auto& i : d.items) r.items.push_back({i.name, i.detail, i.total, i.note});
  for (const auto& t : d.totals) r.totals.push_back({t.label, t.value, t.emphasis});
  for (const auto& p : d.payments) r.payments.push_back({p.label, p.value});
  r.footer = d.footer;
  r.barcodeData = unlessEmpty(d.barcodeData);
  r.qrData = unlessEmpty(d.qrData);
  return r;
}

BitImage rasterizeDocument(const ReceiptDocument& document, std::int64_t widthDots,
                           const RasterSettings& settings) {
  // Tested while still 64 bits wide: after the cast below, an oversized width could pass for a
  // small valid one.
  if (widthDots <= 0 || widthDots > std::numeric_limits<int>::max()) {
    throw std::invalid_argument("receipt width in dots out of range");
  }
  return rasterizeReceipt(rasterReceiptOf(document), static_cast<int>(widthDots), settings);
}

}  // namespace quorvel
