// The label printer of a device: how it is reached, which command language it speaks, the label
// size and what each label shows. Part of the device's hardware settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/barcode.hpp"
#include "core/enum_names.hpp"
#include "core/record_fields.hpp"

namespace quorvel {

enum class LabelLanguage { Driver, Zpl, Tspl, Epl };
enum class LabelConnection { WindowsDriver, WindowsRaw, Network };
// Labels print in these three symbologies only.
enum class LabelSymbology { Ean13, Ean8, Code128 };

template <>
struct EnumNames<LabelLanguage> {
  static constexpr std::string_view kName = "LabelLanguage";
  static constexpr std::array<std::pair<LabelLanguage, std::string_view>, 4> kValues = {{
      {LabelLanguage::Driver, "DRIVER"},
      {LabelLanguage::Zpl, "ZPL"},
      {LabelLanguage::Tspl, "TSPL"},
      {LabelLanguage::Epl, "EPL"},
  }};
};

template <>
struct EnumNames<LabelConnection> {
  static constexpr std::string_view kName = "LabelConnection";
  static constexpr std::array<std::pair<LabelConnection, std::string_view>, 3> kValues = {{
      {LabelConnection::WindowsDriver, "WINDOWS_DRIVER"},
      {LabelConnection::WindowsRaw, "WINDOWS_RAW"},
      {LabelConnection::Network, "NETWORK"},
  }};
};

template <>
struct EnumNames<LabelSymbology> {
  static constexpr std::string_view kName = "LabelSymbology";
  static constexpr std::array<std::pair<LabelSymbology, std::string_view>, 3> kValues = {{
      {LabelSymbology::Ean13, "EAN13"},
      {LabelSymbology::Ean8, "EAN8"},
      {LabelSymbology::Code128, "CODE128"},
  }};
};

// The symbology of the barcode encoders for a label symbology, and back (anything but EAN13 and
// EAN8 prints as Code 128).
Symbology symbologyOf(LabelSymbology s);
LabelSymbology labelSymbologyOf(Symbology s);

struct LabelPrinterSettings {
  static constexpr std::string_view kName = "LabelPrinterSettings";
  std::string name = {};  // the printer's name in the spooler
  LabelConnection connection = LabelConnection::WindowsDriver;
  LabelLanguage language = LabelLanguage::Driver;
  std::optional<std::string> host = {};  // with NETWORK
  std::int64_t port = 9100;
  std::int64_t dotsPerMm = 8;  // 8 for 203 dpi, 12 for 300 dpi
  double widthMm = 50;
  double heightMm = 30;
  double gapMm = 2;
  double marginMm = 2;
  LabelSymbology barcodeType = LabelSymbology::Ean13;
  double barcodeHeightMm = 12;
  bool showName = true;
  bool showPrice = true;
  bool showSku = false;

  bool operator==(const LabelPrinterSettings&) const = default;
  static constexpr auto fields() {
    using S = LabelPrinterSettings;
    return std::tuple{field("name", &S::name),
                      field("connection", &S::connection),
                      field("language", &S::language),
                      field("host", &S::host),
                      field("port", &S::port),
                      field("dotsPerMm", &S::dotsPerMm),
                      field("widthMm", &S::widthMm),
                      field("heightMm", &S::heightMm),
                      field("gapMm", &S::gapMm),
                      field("marginMm", &S::marginMm),
                      field("barcodeType", &S::barcodeType),
                      field("barcodeHeightMm", &S::barcodeHeightMm),
                      field("showName", &S::showName),
                      field("showPrice", &S::showPrice),
                      field("showSku", &S::showSku)};
  }
};

}  // namespace quorvel
