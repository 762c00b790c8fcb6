/*
 * Printed text is rewritten to fit inside a command, whereas a barcode its symbology rejects
 * raises an error instead of being changed.
 */
#include "hardware/labels/label_text.hpp"

#include "hardware/symbols/code128.hpp"
#include "hardware/symbols/ean.hpp"

namespace quorvel {

std::string cleanLabelText(std::string_view text, std::size_t max) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool starts = (byte & 0xC0) != 0x80;
    // The limit is tested only on a byte that starts a character, so the last one kept is copied
    // whole: with max 1, "éa" gives both bytes of "é".
    if (starts && characters++ == max) break;
    // Control characters would end a command line early: a name could carry a command of its own.
    const bool reserved =
        byte == '^' || byte == '~' || byte == '"' || byte == '\\' || byte < 0x20 || byte == 0x7F;
    out += reserved ? ' ' : text[i];
  }
  return out;
}

std::string labelBarcodeData(std::string_view code, LabelSymbology type) {
  switch (type) {
    case LabelSymbology::Ean13:
      return completeEan13(code).substr(0, 12);
    case LabelSymbology::Ean8:
      return completeEan8(code).substr(0, 7);
    case LabelSymbology::Code128:
      // Called only for its error; the encoded result is dropped.
      encodeCode128(code);
      return std::string(code);
  }
  return std::string(code);
}

}  // namespace quorvel
