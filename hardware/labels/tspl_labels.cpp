// TSPL labels (TSC, Xprinter and compatibles): one SIZE ... PRINT block per job, CRLF lines,
// text in Windows-1252.
#include <charconv>
#include <cmath>
#include <string>

#include "core/text_length.hpp"
#include "hardware/labels/label_commands.hpp"
#include "hardware/labels/label_geometry.hpp"
#include "hardware/labels/label_text.hpp"

namespace quorvel {
namespace {

// Millimetres as written in SIZE and GAP: "40", "40.5".
std::string millimetres(double value) {
  char buffer[32];
  // Writes the shortest form that reads back as the same double, with a point whatever the locale.
  // No terminating null is added, so the string ends at result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Escapes nothing: callers pass font numbers, symbology names or text already through
// cleanLabelText.
std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A double quote inside a TSPL string is written \["].
std::string quotedData(const std::string& data) {
  std::string out = "\"";
  for (char c : data) {
    if (c == '"')
      out += "\\[\"]";
    else
      out += c;
  }
  return out + "\"";
}

const char* barcodeType(LabelSymbology type) {
  switch (type) {
    case LabelSymbology::Ean13:
      return "EAN13";
    case LabelSymbology::Ean8:
      return "EAN8";
    case LabelSymbology::Code128:
      break;
  }
  return "128";
}

}  // namespace

std::string renderTspl(const std::vector<LabelJob>& jobs, const LabelPrinterSettings& settings) {
  const LabelGeometry g = labelGeometry(settings);
  const int d = g.dotsPerMm;
  // Scale against 8 dots per mm: 12 dots per mm gives 1.5.
  const double s = d / 8.0;
  const int usable = g.width - 2 * g.margin;
  // How many characters of a font fit between the margins, at 16 dots each for font 3 and 12 for
  // font 2, times the scale. With 368 usable dots at 8 dots per mm, that is 23 or 30.
  const auto fits = [&](int font) {
    return static_cast<std::size_t>(
        std::max(0.0, std::floor(usable / ((font == 3 ? 16 : 12) * s))));
  };
  const std::string m = std::to_string(g.margin);
  std::string out;
  for (const LabelJob& job : jobs) {
    // An error here or in copiesOf leaves the function before anything is returned, so one bad job
    // stops the whole batch.
    const std::string data = labelBarcodeData(job.barcode, settings.barcodeType);
    const std::int64_t copies = copiesOf(job);
    // Each job repeats the setup, and CLS empties the image buffer so the previous label does not
    // print again under this one.
    std::vector<std::string> lines = {
        "SIZE " + millimetres(settings.widthMm) + " mm, " + millimetres(settings.heightMm) + " mm",
        "GAP " + millimetres(settings.gapMm) + " mm, 0 mm", "CODEPAGE 1252", "DIRECTION 1", "CLS"};
    if (settings.showName) {
      // A name too long for font 3 drops to font 2, and is cut only if it exceeds that too.
      const int font = characterCount(job.name) <= fits(3) ? 3 : 2;
      lines.push_back("TEXT " + m + "," + std::to_string(g.nameY) + "," +
                      quoted(std::to_string(font)) + ",0,1,1," +
                      quoted(cleanLabelText(job.name, fits(font))));
    }
    // Long Code 128 data on a narrow label gets one-dot modules: at 8 dots per mm, 11 characters
    // or more with under 360 usable dots. EAN codes keep two.
    const bool narrowBars = settings.barcodeType == LabelSymbology::Code128 &&
                            characterCount(data) > 10 && usable < 45 * d;
    const std::string narrow = narrowBars ? "1" : "2";
    lines.push_back("BARCODE " + m + "," + std::to_string(g.barcodeY) + "," +
                    quoted(barcodeType(settings.barcodeType)) + "," +
                    std::to_string(g.barcodeHeight) + ",1,0," + narrow + "," + narrow + "," +
                    quotedData(data));
    if (settings.showPrice && job.price) {
      lines.push_back("TEXT " + m + "," + std::to_string(g.bottomY) + ",\"4\",0,1,1," +
                      quoted(cleanLabelText(*job.price)));
    }
    if (settings.showSku && job.sku) {
      // The SKU shares the price's line, starting at mid-label: dot 200 of 400.
      lines.push_back("TEXT " + std::to_string(nearestLabelDot(g.width / 2.0)) + "," +
                      std::to_string(g.bottomY) + ",\"2\",0,1,1," +
                      quoted(cleanLabelText(*job.sku)));
    }
    // One set of this many copies, so the printer repeats the label from a single block.
    lines.push_back("PRINT 1," + std::to_string(copies));
    for (const std::string& line : lines) out += line + "\r\n";
  }
  return out;
}

}  // namespace quorvel
