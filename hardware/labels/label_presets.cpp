/*
 * Holds the built-in list of printer models and copies a chosen one into label settings. Fields no
 * preset carries, such as the printer name, port and barcode type, come through unchanged.
 */
#include "hardware/labels/label_presets.hpp"

namespace quorvel {

const std::vector<LabelPrinterPreset>& labelPrinterPresets() {
  using L = LabelLanguage;
  using C = LabelConnection;
  // Values are positional, in the struct's field order: after the connection come dots per mm,
  // width, height, gap, margin and barcode height.
  static const std::vector<LabelPrinterPreset> presets = {
      {"xprinter-tspl", "Xprinter XP-235B / XP-365B / XP-DT425B (TSPL, 203 dpi)", L::Tspl,
       C::WindowsRaw, 8, 40, 30, 2, 2, 10},
      {"tsc-tspl", "TSC TE200 / TTP-244 (TSPL, 203 dpi)", L::Tspl, C::WindowsRaw, 8, 50, 30, 2, 2,
       12},
      {"zebra-zpl", "Zebra GK420d / ZD220 / ZD421 (ZPL, 203 dpi)", L::Zpl, C::WindowsRaw, 8, 50, 30,
       2, 2, 12},
      {"driver",
       "Autre imprimante (pilote Windows)",
       L::Driver,
       C::WindowsDriver,
       {},
       {},
       {},
       {},
       {},
       {}},
  };
  return presets;
}

LabelPrinterSettings applyPreset(LabelPrinterSettings settings, const LabelPrinterPreset& preset) {
  settings.language = preset.language;
  settings.connection = preset.connection;
  // An absent value falls back to the current setting, so the driver entry leaves a 50 by 30 mm
  // label at that size.
  settings.dotsPerMm = preset.dotsPerMm.value_or(settings.dotsPerMm);
  settings.widthMm = preset.widthMm.value_or(settings.widthMm);
  settings.heightMm = preset.heightMm.value_or(settings.heightMm);
  settings.gapMm = preset.gapMm.value_or(settings.gapMm);
  settings.marginMm = preset.marginMm.value_or(settings.marginMm);
  settings.barcodeHeightMm = preset.barcodeHeightMm.value_or(settings.barcodeHeightMm);
  return settings;
}

}  // namespace quorvel
