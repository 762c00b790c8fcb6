/*
 * Converts between the three label symbologies and the barcode encoders' wider set; the way back
 * is lossy, as any symbology other than the two EAN ones becomes Code 128.
 */
#include "hardware/labels/label_printer_settings.hpp"

namespace quorvel {

Symbology symbologyOf(LabelSymbology s) {
  switch (s) {
    case LabelSymbology::Ean13:
      return Symbology::EAN13;
    case LabelSymbology::Ean8:
      return Symbology::EAN8;
    case LabelSymbology::Code128:
      return Symbology::CODE128;
  }
  return Symbology::CODE128;
}

LabelSymbology labelSymbologyOf(Symbology s) {
  if (s == Symbology::EAN13) return LabelSymbology::Ean13;
  if (s == Symbology::EAN8) return LabelSymbology::Ean8;
  return LabelSymbology::Code128;
}

}  // namespace quorvel
