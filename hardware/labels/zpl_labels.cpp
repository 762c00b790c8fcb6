// ZPL II labels (Zebra and compatibles): one ^XA ... ^XZ format per job, text in UTF-8.
#include <string>

#include "hardware/labels/label_commands.hpp"
#include "hardware/labels/label_geometry.hpp"
#include "hardware/labels/label_text.hpp"

namespace quorvel {
namespace {

// The Y has the printer write the readable code and the N after it keeps that line below the bars.
// Code 128 takes one more N, which turns off its UCC check digit mode.
std::string barcodeCommand(LabelSymbology type, int height) {
  const std::string h = std::to_string(height);
  switch (type) {
    case LabelSymbology::Ean13:
      return "^BEN," + h + ",Y,N";
    case LabelSymbology::Ean8:
      return "^B8N," + h + ",Y,N";
    case LabelSymbology::Code128:
      break;
  }
  return "^BCN," + h + ",Y,N,N";
}

// ^ and ~ in a Code 128 field would start a ZPL command: such data goes hex-escaped (^FH).
std::string fieldData(const std::string& data) {
  // Data without either character goes out as it is, underscores included, because an underscore
  // is special only after ^FH. Once escaping is on, literal underscores must be escaped too:
  // "A^B_1" becomes "^FH^FDA_5EB_5F1".
  if (data.find_first_of("^~") == std::string::npos) return "^FD" + data;
  std::string escaped;
  for (char c : data) {
    if (c == '^')
      escaped += "_5E";
    else if (c == '~')
      escaped += "_7E";
    else if (c == '_')
      escaped += "_5F";
    else
      escaped += c;
  }
  return "^FH^FD" + escaped;
}

}  // namespace

// As in renderTspl, a code its symbology cannot carry ends the call with the encoder's error, so
// no partial batch is returned.
std::string renderZpl(const std::vector<LabelJob>& jobs, const LabelPrinterSettings& settings) {
  const LabelGeometry g = labelGeometry(settings);
  const int d = g.dotsPerMm;
  std::string out;
  for (const LabelJob& job : jobs) {
    const std::string data = labelBarcodeData(job.barcode, settings.barcodeType);
    const std::int64_t copies = copiesOf(job);
    // The text is empty only before the first job, so formats are separated by one newline with
    // none at the start or end.
    if (!out.empty()) out += '\n';
    // ^CI28 selects UTF-8 and must come before the text fields, or accented names would print
    // wrongly. Width and length are sent with each format, in dots.
    out += "^XA\n^CI28\n^PW" + std::to_string(g.width) + "\n^LL" + std::to_string(g.height) + "\n";
    // Letters are 3 mm high and wide, 24 dots at 8 dots per mm. The name is cut at
    // cleanLabelText's default of 40 characters, whatever the label width.
    if (settings.showName) {
      out += "^FO" + std::to_string(g.margin) + "," + std::to_string(g.nameY) + "^A0N," +
             std::to_string(3 * d) + "," + std::to_string(3 * d) + "^FD" +
             cleanLabelText(job.name) + "^FS\n";
    }
    // ^BY sets the module width for the barcode command after it, so the order matters. Two dots
    // are used for every symbology: the 95 modules of an EAN-13 take 190 dots.
    out += "^FO" + std::to_string(g.margin) + "," + std::to_string(g.barcodeY) + "^BY2" +
           barcodeCommand(settings.barcodeType, g.barcodeHeight) + fieldData(data) + "^FS\n";
    if (settings.showPrice && job.price) {
      out += "^FO" + std::to_string(g.margin) + "," + std::to_string(g.bottomY) + "^A0N," +
             std::to_string(4 * d) + "," + std::to_string(4 * d) + "^FD" +
             cleanLabelText(*job.price) + "^FS\n";
    }
    // Starts at half the width, in the price's row: dot 200 on a 400-dot label. The letters are 2
    // mm high, half the price's size.
    if (settings.showSku && job.sku) {
      out += "^FO" + std::to_string(nearestLabelDot(g.width / 2.0)) + "," +
             std::to_string(g.bottomY) + "^A0N," + std::to_string(2 * d) + "," +
             std::to_string(2 * d) + "^FD" + cleanLabelText(*job.sku) + "^FS\n";
    }
    // The copy count belongs to the format, so it has to stand before the closing ^XZ.
    out += "^PQ" + std::to_string(copies) + "\n^XZ";
  }
  return out;
}

}  // namespace quorvel
