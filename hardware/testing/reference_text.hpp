// Test helper: text drawn by Pango directly (no receipt code involved) and ink comparisons of
// 1-bit images, to check that receipt text is shaped and ordered the way Pango itself draws it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include <pango/pangocairo.h>

#include "hardware/raster/bit_image.hpp"
#include "hardware/raster/dot_threshold.hpp"

namespace quorvel::testing {

// The text on one line at `size` pixels in the family list, with Pango's own paragraph direction
// (direction from the first strong letter), thresholded like a receipt.
inline BitImage referenceText(const std::string& text, const std::string& families, int size,
                              bool bold) {
  const int width = 40 * size + 64, height = 3 * size;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, families.c_str());
  pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
  pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_text(layout, text.c_str(), -1);
  cairo_move_to(cr, 32, size);
  pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
  cairo_surface_flush(surface);
  BitImage image = blankImage(width, height);
  thresholdArgbRows(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
                    height, image, 0);
  pango_font_description_free(desc);
  g_object_unref(layout);
  g_object_unref(context);
  cairo_font_options_destroy(options);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return image;
}

// The smallest part of rows [top, bottom) and columns [left, right) holding all its black dots.
inline BitImage cropInk(const BitImage& image, int left, int top, int right, int bottom) {
  int x0 = std::numeric_limits<int>::max(), y0 = x0, x1 = -1, y1 = -1;
  for (int y = std::max(0, top); y < std::min(bottom, image.height); ++y) {
    for (int x = std::max(0, left); x < std::min(right, image.width); ++x) {
      if (!isBlack(image, x, y)) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return blankImage(0, 0);
  BitImage out = blankImage(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (isBlack(image, x, y)) fillBlack(out, x - x0, y - y0, 1, 1);
    }
  }
  return out;
}

inline BitImage cropInk(const BitImage& image) {
  return cropInk(image, 0, 0, image.width, image.height);
}

// Dots that differ between b placed at (dx, dy) over a and a itself, over b's area.
inline std::int64_t mismatchAt(const BitImage& a, const BitImage& b, int dx, int dy) {
  std::int64_t n = 0;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) n += isBlack(a, x + dx, y + dy) != isBlack(b, x, y);
  }
  return n;
}

// Share of differing dots between two ink crops (1 when their sizes differ much).
inline double inkDifference(const BitImage& a, const BitImage& b) {
  if (std::abs(a.width - b.width) > 2 || std::abs(a.height - b.height) > 2) return 1.0;
  const std::int64_t ink = std::max<std::int64_t>(1, std::max(blackCount(a), blackCount(b)));
  return static_cast<double>(std::min(mismatchAt(a, b, 0, 0), mismatchAt(b, a, 0, 0))) /
         static_cast<double>(ink);
}

// Best placement of `part` inside the region of `image`: its top-left corner and mismatch share.
struct Match {
  int x = -1, y = -1;
  double difference = 1.0;
};

inline Match findInk(const BitImage& image, const BitImage& part, int left, int top, int right,
                     int bottom) {
  Match best;
  const auto ink = static_cast<double>(std::max<std::int64_t>(1, blackCount(part)));
  for (int y = top; y + part.height <= bottom; ++y) {
    for (int x = left; x + part.width <= right; ++x) {
      const double d = static_cast<double>(mismatchAt(image, part, x, y)) / ink;
      if (d < best.difference) best = {x, y, d};
    }
  }
  return best;
}

}  // namespace quorvel::testing
