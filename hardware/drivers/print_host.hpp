// What the hardware layer needs from the program that hosts it: the printer list, transports
// to a network printer or a spooler queue, bitmap and PDF jobs through a queue's driver, page
// printing and the rasteriser. The desktop host supplies them; a function left empty is not
// offered.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/record_fields.hpp"
#include "hardware/escpos/bytes.hpp"
#include "hardware/raster/bit_image.hpp"
#include "hardware/receipt/receipt_document.hpp"

namespace quorvel {

// One printer of the system's spooler. status: "READY", "ERROR" or "OFFLINE".
struct PrinterInfo {
  static constexpr std::string_view kName = "PrinterInfo";
  std::string name;
  bool isDefault = false;
  std::optional<std::string> port;
  std::optional<std::string> driver;
  std::string status = "READY";

  bool operator==(const PrinterInfo&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("name", &PrinterInfo::name),
                      field("isDefault", &PrinterInfo::isDefault),
                      field("port", &PrinterInfo::port), field("driver", &PrinterInfo::driver),
                      field("status", &PrinterInfo::status)};
  }
};

// Whether a network printer answered: latencyMs with ok, error without.
struct ProbeResult {
  static constexpr std::string_view kName = "ProbeResult";
  bool ok = false;
  std::optional<std::int64_t> latencyMs;
  std::optional<std::string> error;

  bool operator==(const ProbeResult&) const = default;
  static constexpr auto fields() {
    return std::tuple{field("ok", &ProbeResult::ok), field("latencyMs", &ProbeResult::latencyMs),
                      field("error", &ProbeResult::error)};
  }
};

// A way to one printer. send throws (std::runtime_error with the host's text) on failure.
class Transport {
 public:
  virtual ~Transport() = default;
  // The printer named by its address ("192.168.1.50:9100") or its queue name.
  virtual std::string description() const = 0;
  virtual void send(const Bytes& bytes) = 0;
  virtual bool canProbe() const { return false; }
  virtual ProbeResult probe() { return {false, std::nullopt, "Probe not supported"}; }
};

struct PrintHost {
  std::function<std::vector<PrinterInfo>()> listPrinters;
  std::function<std::unique_ptr<Transport>(const std::string& host, std::int64_t port)>
      tcpTransport;
  std::function<std::unique_ptr<Transport>(const std::string& printerName)> spoolerTransport;
  // The image printed through the queue's own driver, scaled to widthMm on paper.
  std::function<void(const std::string& printerName, const BitImage& image, std::int64_t widthMm)>
      printBitmap;
  // A PDF document (its bytes) printed through the queue's own driver, as a job named title.
  std::function<void(const std::string& printerName, const std::string& pdf,
                     const std::string& title)>
      printPdf;
  // The document rasterised at widthDots dots per line.
  std::function<BitImage(const ReceiptDocument& document, std::int64_t widthDots)> rasterizeReceipt;
  // A complete HTML page handed to the system's print dialog.
  std::function<void(const std::string& html)> printHtml;
};

}  // namespace quorvel
