/*
 * Picks the encoder by symbology and leaves validation to it.
 */
#include "hardware/symbols/linear_symbol.hpp"

#include "hardware/symbols/code128.hpp"
#include "hardware/symbols/ean.hpp"

namespace quorvel {

ModulePattern linearPattern(std::string_view code, Symbology symbology) {
  switch (symbology) {
    case Symbology::EAN13:
      return encodeEan13(code);
    case Symbology::EAN8:
      return encodeEan8(code);
    case Symbology::UPCA:
      return encodeUpcA(code);
    // A symbology added to the enum lands here until it gets a case.
    default:
      return encodeCode128(code);
  }
}

}  // namespace quorvel
