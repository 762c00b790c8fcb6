// Test support: a print host whose transports, bitmap and PDF jobs record what they were
// sent (or fail with a given text), so driver tests check the bytes a printer would get.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hardware/drivers/print_host.hpp"

namespace quorvel::testing {

struct FakeHost {
  std::vector<std::pair<std::string, Bytes>> sent;            // (transport description, bytes)
  std::vector<std::pair<std::string, std::int64_t>> bitmaps;  // (printer, width in mm)
  std::string failure;                                        // non-empty: every send throws it
  std::vector<std::pair<std::string, std::string>> pdfs;      // (printer, document)
  int attempts = 0;                                           // sends tried, failed ones too
  bool rasteriser = false;
  bool pdfPrinting = false;

  struct Recording : Transport {
    FakeHost& host;
    std::string where;
    Recording(FakeHost& h, std::string w) : host(h), where(std::move(w)) {}
    std::string description() const override { return where; }
    void send(const Bytes& bytes) override {
      ++host.attempts;
      if (!host.failure.empty()) throw std::runtime_error(host.failure);
      host.sent.emplace_back(where, bytes);
    }
    bool canProbe() const override { return true; }
    ProbeResult probe() override { return {true, 3, std::nullopt}; }
  };

  PrintHost functions() {
    PrintHost h;
    h.listPrinters = [] {
      return std::vector<PrinterInfo>{{"EPSON", true, "usb://x", "raw", "READY"}};
    };
    h.tcpTransport = [this](const std::string& host, std::int64_t port) {
      return std::make_unique<Recording>(*this, host + ":" + std::to_string(port));
    };
    h.spoolerTransport = [this](const std::string& name) {
      return std::make_unique<Recording>(*this, name);
    };
    if (rasteriser) {
      h.rasterizeReceipt = [](const ReceiptDocument&, std::int64_t width) {
        BitImage image = blankImage(static_cast<int>(width), 2);
        std::fill(image.data.begin(), image.data.end(), std::uint8_t{1});
        return image;
      };
      h.printBitmap = [this](const std::string& name, const BitImage& image, std::int64_t mm) {
        EXPECT_EQ(image.width, 384);
        bitmaps.emplace_back(name, mm);
      };
    }
    if (pdfPrinting) {
      h.printPdf = [this](const std::string& name, const std::string& pdf, const std::string&) {
        ++attempts;
        if (!failure.empty()) throw std::runtime_error(failure);
        pdfs.emplace_back(name, pdf);
      };
    }
    return h;
  }
};

}  // namespace quorvel::testing
