/*
 * Builds a PrintHost whose callbacks run their printer work inside a printing slot, so a call made
 * while the slots are all taken throws instead of waiting. Transports are created on request and
 * keep their own address or queue name; a TcpTransport does no network work until send or probe is
 * called. Rasterising a receipt takes no slot, since it draws in memory and waits for no printer.
 */
#include "host/printing/desktop_print_host.hpp"

#include <limits>
#include <stdexcept>

#include "hardware/raster/document_raster.hpp"
#include "host/printing/printing_slots.hpp"
#include "host/printing/tcp_printing.hpp"

namespace quorvel {

namespace {

class TcpTransport : public Transport {
 public:
  TcpTransport(std::string host, std::int64_t port) : host_(std::move(host)), port_(port) {}
  std::string description() const override { return host_ + ":" + std::to_string(port_); }
  void send(const Bytes& bytes) override {
    inPrintingSlot([&] { printRawTcp(host_, port_, bytes, kRawTcpTimeoutMs); });
  }
  // SpoolerTransport overrides neither this nor probe, so a queue keeps the answers of the
  // Transport base.
  bool canProbe() const override { return true; }
  ProbeResult probe() override {
    return inPrintingSlot([&] { return tcpProbe(host_, port_, kProbeTimeoutMs); });
  }

 private:
  std::string host_;
  std::int64_t port_;
};

class SpoolerTransport : public Transport {
 public:
  SpoolerTransport(CupsSpooler spooler, std::string name)
      : spooler_(std::move(spooler)), name_(std::move(name)) {}
  std::string description() const override { return name_; }
  void send(const Bytes& bytes) override {
    inPrintingSlot([&] { spooler_.printRaw(name_, bytes, "POS"); });
  }

 private:
  CupsSpooler spooler_;
  std::string name_;
};

}  // namespace

PrintHost desktopPrintHost(CupsSpooler spooler) {
  PrintHost host;
  // The lambdas hold their own copies of the spooler, because they outlive this function's
  // parameter.
  host.listPrinters = [spooler] { return inPrintingSlot([&] { return spooler.listPrinters(); }); };
  host.tcpTransport = [](const std::string& address, std::int64_t port) {
    return std::make_unique<TcpTransport>(address, port);
  };
  host.spoolerTransport = [spooler](const std::string& name) {
    return std::make_unique<SpoolerTransport>(spooler, name);
  };
  host.printBitmap = [spooler](const std::string& name, const BitImage& image,
                               std::int64_t widthMm) {
    // Checked before the narrowing cast below, where -1 would otherwise wrap to 4294967295 mm.
    if (widthMm < 0 || widthMm > std::numeric_limits<std::uint32_t>::max()) {
      throw std::invalid_argument("bitmap width in millimetres out of range");
    }
    inPrintingSlot([&] { spooler.printBitmap(name, image, static_cast<std::uint32_t>(widthMm)); });
  };
  host.printPdf = [spooler](const std::string& name, const std::string& pdf,
                            const std::string& title) {
    inPrintingSlot([&] { spooler.printPdf(name, pdf, title); });
  };
  // Shaped text drawn as dots: Arabic prints joined and right to left, which the printers'
  // own code pages cannot do.
  host.rasterizeReceipt = [](const ReceiptDocument& document, std::int64_t widthDots) {
    return rasterizeDocument(document, widthDots);
  };
  return host;
}

}  // namespace quorvel
