/*
 * Draws labels with Cairo, either as a PDF with one page per copy or as a one-bit image of a
 * single label. Both paths take positions in dots from layoutLabel and share the text drawing.
 * They differ in the bars: filled rectangles on the page, but dots set directly in the image.
 */
#include "hardware/labels/label_sheet.hpp"

#include <memory>
#include <stdexcept>

#include <cairo-pdf.h>
#include <cairo.h>

#include "hardware/labels/label_sheet_layout.hpp"
#include "hardware/raster/dot_threshold.hpp"
#include "hardware/raster/symbol_drawing.hpp"

namespace quorvel {
namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// A Cairo context keeps its first error and ignores later drawing, so one check after a run of
// calls catches a failure in any of them.
void check(cairo_t* cr, const char* what) {
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cannot draw the ") + what + ": " +
                             cairo_status_to_string(cairo_status(cr)));
  }
}

void drawText(cairo_t* cr, const TextShaper& shaper, const LabelText& t) {
  shaper.draw(cr, t.text, t.font, t.anchorX, t.align, t.baseline);
}

// The texts of the label in black on the context's current page, in dots.
void drawTexts(cairo_t* cr, const TextShaper& shaper, const LabelLayout& l) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  if (l.name) drawText(cr, shaper, *l.name);
  drawText(cr, shaper, l.code);
  if (l.price) drawText(cr, shaper, *l.price);
  if (l.sku) drawText(cr, shaper, *l.sku);
}

// Each run of dark modules as one filled rectangle: the page carries exact bar edges.
void drawBarRects(cairo_t* cr, const LabelLayout& l) {
  const std::size_t n = l.pattern.size();
  // The pattern "1101" gives a rectangle two modules wide at module 0 and one a module wide at
  // module 3. Joining neighbouring dark modules avoids hairline seams between them.
  for (std::size_t i = 0; i < n;) {
    if (l.pattern[i] != '1') {
      ++i;
      continue;
    }
    std::size_t run = i;
    while (run < n && l.pattern[run] == '1') ++run;
    cairo_rectangle(cr, l.barsLeft + static_cast<double>(i) * l.module, l.barsTop,
                    static_cast<double>(run - i) * l.module, l.barsHeight);
    i = run;
  }
  // Fills all the rectangles at once in the current colour, the black set by drawTexts, which must
  // therefore run first.
  cairo_fill(cr);
}

// Cairo calls this with each piece of the PDF; closure is the string that collects them.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string labelSheetPdf(const std::vector<LabelJob>& jobs, const LabelPrinterSettings& settings,
                          const RasterSettings& fonts) {
  const TextShaper shaper(fonts.fontFamilies, TextDirection::Ltr);
  std::vector<std::pair<LabelLayout, std::int64_t>> labels;
  for (const LabelJob& job : jobs)
    labels.emplace_back(layoutLabel(job, settings, shaper), copiesOf(job));

  // A point is 1/72 inch and an inch is 25.4 mm.
  constexpr double kPointsPerMm = 72 / 25.4;
  std::string pdf;
  {
    // The surface writes into pdf through its address, so pdf is declared outside this block and
    // outlives the surface.
    SurfacePtr surface(
        cairo_pdf_surface_create_for_stream(appendTo, &pdf, settings.widthMm * kPointsPerMm,
                                            settings.heightMm * kPointsPerMm),
        &cairo_surface_destroy);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, "Labels");
    ContextPtr cr(cairo_create(surface.get()), &cairo_destroy);
    check(cr.get(), "label sheet");
    // Drawn in printer dots, so bars fall on whole dots at the printer's own resolution.
    const double scale = kPointsPerMm / static_cast<double>(settings.dotsPerMm);
    for (const auto& [layout, copies] : labels) {
      for (std::int64_t i = 0; i < copies; ++i) {
        // Without the save and restore, the scale would multiply again on each page. At 8 dots per
        // mm one dot is about 0.354 points.
        cairo_save(cr.get());
        cairo_scale(cr.get(), scale, scale);
        drawTexts(cr.get(), shaper, layout);
        drawBarRects(cr.get(), layout);
        cairo_restore(cr.get());
        cairo_show_page(cr.get());
      }
    }
    check(cr.get(), "label sheet");
    // Finishing writes out the rest of the document, so a write error may show only in the status
    // read after it.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error(std::string("cannot write the label sheet: ") +
                               cairo_status_to_string(cairo_surface_status(surface.get())));
    }
  }
  return pdf;
}

// The image has the label's exact size in dots, with one pixel per dot and no scaling.
BitImage labelImage(const LabelJob& job, const LabelPrinterSettings& settings,
                    const RasterSettings& fonts) {
  const TextShaper shaper(fonts.fontFamilies, TextDirection::Ltr);
  const LabelLayout layout = layoutLabel(job, settings, shaper);
  BitImage image = blankImage(layout.width, layout.height);

  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout.width, layout.height),
                     &cairo_surface_destroy);
  ContextPtr cr(cairo_create(surface.get()), &cairo_destroy);
  check(cr.get(), "label");
  // A new ARGB surface is transparent black, so it is painted white before the black text goes on.
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  drawTexts(cr.get(), shaper, layout);
  // Cairo must finish pending drawing before its pixels are read directly.
  cairo_surface_flush(surface.get());
  thresholdArgbRows(cairo_image_surface_get_data(surface.get()),
                    cairo_image_surface_get_stride(surface.get()), layout.height, image, 0);
  // Bars go in after the threshold step, so their edges fall on whole dots and smoothing cannot
  // change their widths.
  drawBars(image, layout.pattern, layout.barsLeft, layout.barsTop, layout.module,
           layout.barsHeight);
  return image;
}

}  // namespace quorvel
