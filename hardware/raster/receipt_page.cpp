/*
 * Builds the receipt as one HTML string, appending blocks from top to bottom in print order. Two
 * helpers produce the markup for centred or plain blocks and for label and value rows, and they
 * escape every receipt text they are given. Positions are left to the stylesheet: flex rows and
 * inline-start padding follow the direction on the html element, so the same rules serve both
 * reading directions.
 */
#include "hardware/raster/receipt_page.hpp"

#include "hardware/raster/html_text.hpp"
#include "hardware/symbols/barcode_svg.hpp"

namespace quorvel {
namespace {

constexpr const char* kReprintMarker = "*** DUPLICATA / COPY ***";

// Only the text is escaped; cssClass goes into the attribute as it is and must be a fixed class
// name.
std::string block(const char* cssClass, const std::string& text) {
  return std::string("<div class=\"") + cssClass + "\">" + escapeHtml(text) + "</div>";
}

// The value is marked left to right so that an amount keeps its order on a right-to-left page,
// while the label inherits the page's direction.
std::string row(const char* cssClass, const std::string& label, const std::string& value) {
  return std::string("<div class=\"") + cssClass + "\"><span>" + escapeHtml(label) +
         "</span><span class=\"v\" dir=\"ltr\">" + escapeHtml(value) + "</span></div>";
}

}  // namespace

std::string receiptPageHtml(const RasterReceipt& r, int paperWidthMm) {
  const std::string paper = std::to_string(paperWidthMm) + "mm";
  // The 6 mm removed here are the two 3 mm side margins of the body: 58 mm paper leaves 52 mm for
  // text. The page margin itself is 0, so paperWidthMm must be above 6.
  const std::string body = std::to_string(paperWidthMm - 6) + "mm";
  std::string html = std::string("<!doctype html><html dir=\"") +
                     (r.direction == TextDirection::Rtl ? "rtl" : "ltr") +
                     "\"><head><meta charset=\"utf-8\"><title>Receipt</title><style>"
                     "@page{size:" +
                     paper +
                     " auto;margin:0}"
                     "html,body{margin:0;padding:0}"
                     "body{width:" +
                     body +
                     ";margin:0 3mm;font-size:11px;line-height:1.35;"
                     "font-family:\"Segoe UI\",Tahoma,Arial,sans-serif;color:#000}"
                     ".name{font-size:15px;font-weight:bold;text-align:center}"
                     ".c{text-align:center}.b{font-weight:bold}"
                     "hr{border:0;border-top:1px dashed #000;margin:4px 0}"
                     ".row,.item,.em{display:flex;justify-content:space-between;gap:8px}"
                     ".item{padding-inline-start:8px}"
                     ".em{font-size:15px;font-weight:bold}"
                     ".v{white-space:nowrap;unicode-bidi:isolate;font-variant-numeric:tabular-nums}"
                     ".note{padding-inline-start:8px;font-style:italic}"
                     ".foot .c+.c{margin-top:6px}"
                     ".code{text-align:center}.code svg{max-width:100%;height:auto}"
                     "</style></head><body>";

  html += block("name", r.businessName);
  for (const auto& line : r.headerLines) html += block("c", line);
  html += "<hr>";
  if (r.isReprint) html += block("c b", kReprintMarker);
  if (r.title) html += block("c b", *r.title);
  for (const auto& pair : r.meta) html += row("row", pair.label, pair.value);

  html += "<hr>";
  for (const auto& item : r.items) {
    html += block("n", item.name);
    html += row("item", item.detail, item.total);
    if (item.note) html += block("note", *item.note);
  }

  html += "<hr>";
  for (const auto& total : r.totals) {
    // An emphasised total changes class only; the larger bold type comes from the stylesheet.
    html += row(total.emphasis ? "em" : "row", total.label, total.value);
  }
  if (!r.payments.empty()) {
    html += "<hr>";
    for (const auto& pair : r.payments) html += row("row", pair.label, pair.value);
  }

  if (!r.footer.empty()) {
    html += "<div class=\"foot\">";
    for (const auto& line : r.footer) html += block("c", line);
    html += "</div>";
  }
  // An empty string counts as no barcode. The SVG is markup and is added unescaped, and an encoder
  // error leaves the function without returning a partial page.
  if (r.barcodeData && !r.barcodeData->empty()) {
    html += "<div class=\"code\">" +
            barcodeSvg(*r.barcodeData, Symbology::CODE128, {.height = 40, .showText = true}) +
            "</div>";
  }
  return html + "</body></html>";
}

}  // namespace quorvel
