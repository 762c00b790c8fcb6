// The device's hardware profile: which receipt printer, label printer, scanner settings and
// cash drawer it uses. Stored as the device-scope setting "hardware" (JSON, camel case).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/enum_names.hpp"
#include "core/record_fields.hpp"
#include "hardware/labels/label_printer_settings.hpp"

namespace quorvel {

// How the receipt printer is reached: a raw spooler job, a TCP socket, or the queue's driver.
enum class PrinterConnection { WindowsRaw, Network, WindowsDriver };

template <>
struct EnumNames<PrinterConnection> {
  static constexpr std::string_view kName = "PrinterConnection";
  static constexpr std::array<std::pair<PrinterConnection, std::string_view>, 3> kValues = {{
      {PrinterConnection::WindowsRaw, "WINDOWS_RAW"},
      {PrinterConnection::Network, "NETWORK"},
      {PrinterConnection::WindowsDriver, "WINDOWS_DRIVER"},
  }};
};

// Who makes the printer's bytes: this program (ESC/POS) or the system's driver.
enum class ReceiptProtocol { EscPos, Driver };

template <>
struct EnumNames<ReceiptProtocol> {
  static constexpr std::string_view kName = "ReceiptProtocol";
  static constexpr std::array<std::pair<ReceiptProtocol, std::string_view>, 2> kValues = {{
      {ReceiptProtocol::EscPos, "ESC_POS"},
      {ReceiptProtocol::Driver, "DRIVER"},
  }};
};

// When a receipt prints as an image instead of text.
enum class GraphicsMode { Auto, Always, Never };

template <>
struct EnumNames<GraphicsMode> {
  static constexpr std::string_view kName = "GraphicsMode";
  static constexpr std::array<std::pair<GraphicsMode, std::string_view>, 3> kValues = {{
      {GraphicsMode::Auto, "auto"},
      {GraphicsMode::Always, "always"},
      {GraphicsMode::Never, "never"},
  }};
};

inline constexpr std::int64_t DEFAULT_PRINTER_PORT = 9100;

// A receipt printer; the defaults are those of a newly added printer.
struct ReceiptPrinterSettings {
  static constexpr std::string_view kName = "ReceiptPrinterSettings";
  std::string name;  // the spooler's queue name
  PrinterConnection connection = PrinterConnection::WindowsRaw;
  ReceiptProtocol protocol = ReceiptProtocol::EscPos;
  std::optional<std::string> host;  // with NETWORK
  std::int64_t port = DEFAULT_PRINTER_PORT;
  std::int64_t paperWidth = 80;  // millimetres: 80 or 58
  std::int64_t codePage = 16;
  bool cutPaper = true;
  bool openDrawerOnCash = true;
  bool printBarcode = true;
  bool printQr = false;
  bool autoPrint = true;
  std::optional<GraphicsMode> graphics;  // absent reads as auto

  bool operator==(const ReceiptPrinterSettings&) const = default;
  static constexpr auto fields() {
    using S = ReceiptPrinterSettings;
    return std::tuple{field("name", &S::name),
                      field("connection", &S::connection),
                      field("protocol", &S::protocol),
                      field("host", &S::host),
                      field("port", &S::port),
                      field("paperWidth", &S::paperWidth),
                      field("codePage", &S::codePage),
                      field("cutPaper", &S::cutPaper),
                      field("openDrawerOnCash", &S::openDrawerOnCash),
                      field("printBarcode", &S::printBarcode),
                      field("printQr", &S::printQr),
                      field("autoPrint", &S::autoPrint),
                      field("graphics", &S::graphics)};
  }
};

struct ScannerSettings {
  static constexpr std::string_view kName = "ScannerSettings";
  std::int64_t maxInterKeyMs = 50;
  std::int64_t minLength = 4;
  std::string prefix;
  std::string suffix = "ENTER";

  bool operator==(const ScannerSettings&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("maxInterKeyMs", &ScannerSettings::maxInterKeyMs),
                      field("minLength", &ScannerSettings::minLength),
                      field("prefix", &ScannerSettings::prefix),
                      field("suffix", &ScannerSettings::suffix)};
  }
};

struct CashDrawerSettings {
  static constexpr std::string_view kName = "CashDrawerSettings";
  bool enabled = false;

  bool operator==(const CashDrawerSettings&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("enabled", &CashDrawerSettings::enabled)};
  }
};

// A default-constructed profile is the default profile: no printers, default scanner, drawer
// off.
struct HardwareProfile {
  static constexpr std::string_view kName = "HardwareProfile";
  std::optional<ReceiptPrinterSettings> receiptPrinter;
  std::optional<LabelPrinterSettings> labelPrinter;
  ScannerSettings scanner;
  CashDrawerSettings cashDrawer;

  bool operator==(const HardwareProfile&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("receiptPrinter", &HardwareProfile::receiptPrinter),
                      field("labelPrinter", &HardwareProfile::labelPrinter),
                      field("scanner", &HardwareProfile::scanner),
                      field("cashDrawer", &HardwareProfile::cashDrawer)};
  }
};

// Printable dots per line by paper width: 80 -> 576, 58 -> 384.
inline std::int64_t printDots(std::int64_t paperWidthMm) {
  return paperWidthMm == 58 ? 384 : 576;
}

}  // namespace quorvel
