#include "hardware/labels/label_sheet.hpp"

#include <charconv>

#include "hardware/labels/label_geometry.hpp"
#include "hardware/raster/html_text.hpp"
#include "hardware/symbols/barcode_svg.hpp"

namespace quorvel {
namespace {

std::string millimetres(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr) + "mm";
}

}  // namespace

std::string labelSheetHtml(const std::vector<LabelJob>& jobs,
                           const LabelPrinterSettings& settings) {
  labelGeometry(settings);  // refuses labels of no size or larger than a label printer
  const std::string width = millimetres(settings.widthMm);
  const std::string height = millimetres(settings.heightMm);
  const std::string head =
      "<!doctype html><html><head><meta charset=\"utf-8\"><title>Labels</title><style>"
      "@page{size:" +
      width + " " + height +
      ";margin:0}"
      "html,body{margin:0;padding:0}"
      "body{font-family:\"Segoe UI\",Arial,sans-serif;color:#000}"
      ".label{box-sizing:border-box;width:" +
      width + ";height:" + height + ";padding:" + millimetres(settings.marginMm) +
      ";display:flex;flex-direction:column;justify-content:space-between;overflow:hidden;"
      "page-break-after:always;break-after:page}"
      ".name{font-size:9pt;font-weight:600;white-space:nowrap;overflow:hidden;"
      "text-overflow:ellipsis}"
      ".code{text-align:center;min-height:0}"
      ".code svg{max-width:100%;height:auto;max-height:" +
      millimetres(settings.barcodeHeightMm + 4) +
      "}"
      ".foot{display:flex;justify-content:space-between;font-size:10pt}"
      ".price{font-weight:bold}"
      "</style></head><body>";

  std::string body;
  for (const LabelJob& job : jobs) {
    const std::int64_t copies = copiesOf(job);
    const std::string svg =
        barcodeSvg(job.barcode, symbologyOf(settings.barcodeType),
                   {.module = 2, .height = 50, .quietZone = 6, .showText = true});
    std::string section = "<section class=\"label\">";
    if (settings.showName) section += "<div class=\"name\">" + escapeHtml(job.name) + "</div>";
    section += "<div class=\"code\">" + svg + "</div><div class=\"foot\"><span class=\"price\">";
    if (settings.showPrice && job.price) section += escapeHtml(*job.price);
    section += "</span><span class=\"sku\">";
    if (settings.showSku && job.sku) section += escapeHtml(*job.sku);
    section += "</span></div></section>";
    for (std::int64_t i = 0; i < copies; ++i) body += section;
  }
  return head + body + "</body></html>";
}

}  // namespace quorvel
