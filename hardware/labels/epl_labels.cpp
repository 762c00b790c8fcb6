// EPL2 labels (older Zebra and Eltron printers): one N ... P block per job, each opened by an
// empty line, text in Windows-1252.
#include <string>

#include "hardware/labels/label_commands.hpp"
#include "hardware/labels/label_geometry.hpp"
#include "hardware/labels/label_text.hpp"

namespace quorvel {
namespace {

// Adds no escapes, so the text must hold no quote or backslash of its own; the callers pass it
// through cleanLabelText first, which turns both into spaces.
std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// EPL strings escape a double quote and a backslash with a backslash.
std::string quotedData(const std::string& data) {
  // A barcode must keep its exact characters, so it is escaped here rather than cleaned: A"B\C
  // becomes A\"B\\C between the quotes.
  std::string out = "\"";
  for (char c : data) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Code 128 leaves the switch and takes the last return, which also covers a value outside the
// enum.
const char* barcodeType(LabelSymbology type) {
  switch (type) {
    case LabelSymbology::Ean13:
      return "E30";
    case LabelSymbology::Ean8:
      return "E80";
    case LabelSymbology::Code128:
      break;
  }
  return "1";
}

}  // namespace

// The geometry is worked out once for the batch, so bad settings fail even with no jobs. Any
// failure throws before the text is returned, so no partial batch comes out.
std::string renderEpl(const std::vector<LabelJob>& jobs, const LabelPrinterSettings& settings) {
  const LabelGeometry g = labelGeometry(settings);
  const std::string m = std::to_string(g.margin);
  std::string out;
  for (const LabelJob& job : jobs) {
    const std::string data = labelBarcodeData(job.barcode, settings.barcodeType);
    const std::int64_t copies = copiesOf(job);
    // A block ends without a line feed after its P command. This one ends that line, and the line
    // feed opening the next block then makes the empty line: "P1\n\nN\n".
    if (!out.empty()) out += '\n';
    out += "\nN\nq" + std::to_string(g.width) + "\nQ" + std::to_string(g.height) + "," +
           std::to_string(nearestLabelDot(settings.gapMm * g.dotsPerMm)) + "\n";
    if (settings.showName) {
      out += "A" + m + "," + std::to_string(g.nameY) + ",0,3,1,1,N," +
             quoted(cleanLabelText(job.name)) + "\n";
    }
    out += "B" + m + "," + std::to_string(g.barcodeY) + ",0," + barcodeType(settings.barcodeType) +
           ",2,2," + std::to_string(g.barcodeHeight) + ",B," + quotedData(data) + "\n";
    if (settings.showPrice && job.price) {
      out += "A" + m + "," + std::to_string(g.bottomY) + ",0,4,1,1,N," +
             quoted(cleanLabelText(*job.price)) + "\n";
    }
    if (settings.showSku && job.sku) {
      out += 'A';
      // The SKU shares the price's line and starts at the middle of the label: x = 200 on a label
      // 400 dots wide.
      out += std::to_string(nearestLabelDot(g.width / 2.0)) + "," + std::to_string(g.bottomY) +
             ",0,2,1,1,N," + quoted(cleanLabelText(*job.sku)) + "\n";
    }
    out += 'P';
    out += std::to_string(copies);
  }
  return out;
}

}  // namespace quorvel
