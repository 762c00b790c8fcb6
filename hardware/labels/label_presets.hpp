// Label printer models the hardware screen offers to fill the label settings in one step: each
// names the command language and connection, and for the raw languages the label geometry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/record_fields.hpp"
#include "hardware/labels/label_printer_settings.hpp"

namespace quorvel {

struct LabelPrinterPreset {
  static constexpr std::string_view kName = "LabelPrinterPreset";
  std::string id;
  std::string label;
  LabelLanguage language = LabelLanguage::Driver;
  LabelConnection connection = LabelConnection::WindowsDriver;
  // Absent: the preset leaves that setting as it is.
  std::optional<std::int64_t> dotsPerMm;
  std::optional<double> widthMm;
  std::optional<double> heightMm;
  std::optional<double> gapMm;
  std::optional<double> marginMm;
  std::optional<double> barcodeHeightMm;

  static constexpr auto fields() {
    using P = LabelPrinterPreset;
    return std::tuple{field("id", &P::id),
                      field("label", &P::label),
                      field("language", &P::language),
                      field("connection", &P::connection),
                      field("dotsPerMm", &P::dotsPerMm),
                      field("widthMm", &P::widthMm),
                      field("heightMm", &P::heightMm),
                      field("gapMm", &P::gapMm),
                      field("marginMm", &P::marginMm),
                      field("barcodeHeightMm", &P::barcodeHeightMm)};
  }
};

// The models, in the order the screen lists them.
const std::vector<LabelPrinterPreset>& labelPrinterPresets();

// The settings with everything the preset names copied in.
LabelPrinterSettings applyPreset(LabelPrinterSettings settings, const LabelPrinterPreset& preset);

}  // namespace quorvel
