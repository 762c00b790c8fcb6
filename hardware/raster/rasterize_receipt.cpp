/*
 * Takes a receipt through layout to a finished 1-bit image. Text is drawn with Cairo on one reused
 * surface, band by band, and each band is thresholded into the image; rules, barcode and QR code
 * are then set directly as dots. One shaper serves both layout and drawing, so lines are drawn
 * with the same fonts they were measured in.
 */
#include "hardware/raster/rasterize_receipt.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include <cairo.h>

#include "hardware/raster/dot_threshold.hpp"
#include "hardware/raster/png_image.hpp"
#include "hardware/raster/symbol_drawing.hpp"

namespace quorvel {
namespace {

// Text is drawn in bands of this many rows: memory stays small and receipts taller than the
// drawing surface's limit (32767 rows) still print.
constexpr int kBandRows = 256;

// Joins several lambdas into one overload set for std::visit; the guide below deduces their types.
template <class... F>
struct Visit : F... {
  using F::operator()...;
};
template <class... F>
Visit(F...) -> Visit<F...>;

void drawRule(BitImage& image, const DashedRule& rule) {
  for (int x = rule.left; x < rule.right; x += 10) fillBlack(image, x, rule.top, 6, rule.thickness);
}

// Rows a text line may ink: accents above the ascent and descenders below the line included.
bool textTouches(const TextRun& run, int bandTop, int bandBottom) {
  // Deliberately generous, since a line across a band edge must be drawn in both bands. Size 24 at
  // top 250 may ink rows 226 to 298, so it is drawn for rows 0-256 and again for 256-512.
  return run.top - run.font.size < bandBottom && run.top + 2 * run.font.size > bandTop;
}

}  // namespace

BitImage rasterizeReceipt(const RasterReceipt& receipt, int widthDots,
                          const RasterSettings& settings) {
  if (widthDots < 64 || widthDots > 4096) {
    throw std::invalid_argument("rasterizeReceipt: width must be 64 to 4096 dots, not " +
                                std::to_string(widthDots));
  }
  const TextShaper shaper(settings.fontFamilies, receipt.direction);
  return drawReceipt(layoutReceipt(receipt, receiptMetrics(widthDots, receipt.direction), shaper),
                     shaper);
}

std::string receiptPreviewDataUrl(const RasterReceipt& receipt, int widthDots,
                                  const RasterSettings& settings) {
  return pngDataUrl(rasterizeReceipt(receipt, widthDots, settings));
}

BitImage drawReceipt(const ReceiptLayout& layout, const TextShaper& shaper) {
  const int width = layout.metrics.width;
  BitImage image = blankImage(width, layout.height);
  if (layout.height == 0) return image;

  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, kBandRows), &cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                        &cairo_destroy);
  // A context made on a failed surface carries that surface's error, so this one check covers both
  // creations.
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cannot make the receipt drawing surface: ") +
                             cairo_status_to_string(cairo_status(cr.get())));
  }
  for (int bandTop = 0; bandTop < layout.height; bandTop += kBandRows) {
    const int bandBottom = bandTop + kBandRows;
    // Translations add up: without this reset the third band would be shifted by 768 rows instead
    // of 512.
    cairo_identity_matrix(cr.get());
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    // The surface still holds the previous band's text, so it is painted white first.
    cairo_paint(cr.get());
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    // Moves receipt row bandTop to surface row 0; in the second band, row 300 lands on row 44.
    cairo_translate(cr.get(), 0, -bandTop);
    for (const LayoutItem& item : layout.items) {
      const auto* run = std::get_if<TextRun>(&item);
      if (run == nullptr || !textTouches(*run, bandTop, bandBottom)) continue;
      shaper.draw(cr.get(), run->text, run->font, run->anchorX, run->align,
                  run->top + run->font.size);
    }
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface.get());
    thresholdArgbRows(cairo_image_surface_get_data(surface.get()),
                      cairo_image_surface_get_stride(surface.get()), kBandRows, image, bandTop);
  }

  // Text is skipped here because the bands already drew it, but the visitor still needs a case for
  // it to compile.
  for (const LayoutItem& item : layout.items) {
    std::visit(
        Visit{[](const TextRun&) {}, [&](const DashedRule& rule) { drawRule(image, rule); },
              [&](const BarsRun& bars) {
                drawBars(image, bars.pattern, bars.left, bars.top, bars.module, bars.height);
              },
              [&](const QrRun& qr) { drawQr(image, qr.matrix, qr.left, qr.top, qr.module); }},
        item);
  }
  return image;
}

}  // namespace quorvel
