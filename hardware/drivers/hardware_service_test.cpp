#include "hardware/drivers/hardware_service.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "hardware/drivers/hardware_profile_json.hpp"
#include "hardware/drivers/receipt_printers.hpp"
#include "hardware/drivers/test_receipt.hpp"
#include "hardware/escpos/escpos_encoder.hpp"
#include "hardware/escpos/receipt_streams.hpp"

namespace quorvel {
namespace {

// A host whose transports record what they were sent, or fail with a given text.
struct FakeHost {
  std::vector<std::pair<std::string, Bytes>> sent;            // (transport description, bytes)
  std::vector<std::pair<std::string, std::int64_t>> bitmaps;  // (printer, width in mm)
  std::string failure;                                        // non-empty: every send throws it
  bool rasteriser = false;

  struct Recording : Transport {
    FakeHost& host;
    std::string where;
    Recording(FakeHost& h, std::string w) : host(h), where(std::move(w)) {}
    std::string description() const override { return where; }
    void send(const Bytes& bytes) override {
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
        return ReceiptImage{
            width, 2, (width + 7) / 8,
            std::vector<std::uint8_t>(static_cast<std::size_t>((width + 7) / 8 * 2), 1)};
      };
      h.printBitmap = [this](const std::string& name, const ReceiptImage& image, std::int64_t mm) {
        EXPECT_EQ(image.width, 384);
        bitmaps.emplace_back(name, mm);
      };
    }
    return h;
  }
};

ReceiptDocument frenchReceipt() {
  ReceiptDocument d;
  d.header.businessName = "Épicerie";
  d.items = {{"Café moulu €", "1 x 100,00", "100,00", std::nullopt}};
  d.totals = {{"TOTAL", "100,00 DZD", true}};
  return d;
}

HardwareProfile profileWith(ReceiptPrinterSettings printer, bool drawer = true) {
  HardwareProfile profile;
  profile.receiptPrinter = std::move(printer);
  profile.cashDrawer.enabled = drawer;
  return profile;
}

ReceiptPrinterSettings network(std::optional<std::string> host) {
  ReceiptPrinterSettings s;
  s.connection = PrinterConnection::Network;
  s.host = std::move(host);
  return s;
}

TEST(HardwareService, NotConfiguredSendsNothing) {
  FakeHost fake;
  HardwareService hw(fake.functions());
  PrintResult r = hw.printReceipt(frenchReceipt(), {true});
  EXPECT_EQ(r, PrintResult::failure("", PrintErrorCode::NotConfigured,
                                    "No receipt printer is configured on this device."));
  EXPECT_EQ(hw.openCashDrawer().error, "No cash drawer is configured on this device.");
  EXPECT_EQ(hw.testReceiptPrinter().code, PrintErrorCode::NotConfigured);
  EXPECT_TRUE(fake.sent.empty());
}

TEST(HardwareService, NetworkPrinterWithoutHostIsNotFullyConfigured) {
  FakeHost fake;
  ReceiptPrinterSettings s = network(std::nullopt);
  s.name = "Ticket";
  HardwareService hw(fake.functions(), profileWith(s));
  EXPECT_EQ(hw.printReceipt(frenchReceipt(), {}),
            PrintResult::failure("Ticket", PrintErrorCode::Failed,
                                 "Receipt printer is not fully configured"));
}

TEST(HardwareService, TextReceiptWithDrawerIsOneStream) {
  FakeHost fake;
  ReceiptPrinterSettings s = network("192.168.1.50");
  HardwareService hw(fake.functions(), profileWith(s));
  PrintResult r = hw.printReceipt(frenchReceipt(), {true});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.printerName, "192.168.1.50:9100");
  EXPECT_TRUE(r.durationMs.has_value());
  ASSERT_EQ(fake.sent.size(), 1u);
  EXPECT_EQ(fake.sent[0].second, textReceiptStream(frenchReceipt(), s, DrawerPulse::Yes));

  // The drawer asked for but not enabled: no pulse.
  fake.sent.clear();
  hw.setProfile(profileWith(s, false));
  EXPECT_TRUE(hw.printReceipt(frenchReceipt(), {true}).ok);
  EXPECT_EQ(fake.sent.at(0).second, textReceiptStream(frenchReceipt(), s, DrawerPulse::No));
}

TEST(HardwareService, GraphicsChoiceOnAnAutoEscPosPrinter) {
  FakeHost fake;
  ReceiptPrinterSettings s;
  s.name = "EPSON";
  HardwareService hw(fake.functions(), profileWith(s));

  ReceiptDocument rtl = frenchReceipt();
  rtl.direction = TextDirection::Rtl;
  ReceiptDocument arabicWord = frenchReceipt();
  arabicWord.items[0].name = "Café قهوة";
  for (const ReceiptDocument& d : {rtl, arabicWord}) {
    EXPECT_EQ(hw.printReceipt(d, {}),
              PrintResult::failure("EPSON", PrintErrorCode::Unsupported,
                                   "Arabic receipts need graphics mode, available in the desktop "
                                   "application."));
  }
  EXPECT_TRUE(fake.sent.empty());
  EXPECT_TRUE(hw.printReceipt(frenchReceipt(), {}).ok);  // accents and euro print as text

  s.graphics = GraphicsMode::Never;
  EXPECT_FALSE(needsGraphics(arabicWord, s));
  s.graphics = GraphicsMode::Always;
  EXPECT_TRUE(needsGraphics(frenchReceipt(), s));

  fake.rasteriser = true;
  fake.sent.clear();
  HardwareService withRaster(fake.functions(), profileWith(s));
  EXPECT_TRUE(withRaster.printReceipt(rtl, {}).ok);
  ASSERT_EQ(fake.sent.size(), 1u);
  EXPECT_EQ(fake.sent[0].second.size(), 5u + 8 + 72 * 2 + 3 + 4);  // init, band, feed, cut
}

TEST(HardwareService, DriverPrinter) {
  FakeHost fake;
  fake.rasteriser = true;
  ReceiptPrinterSettings s;
  s.name = "Caisse";
  s.protocol = ReceiptProtocol::Driver;
  s.connection = PrinterConnection::WindowsDriver;
  s.paperWidth = 58;
  HardwareService hw(fake.functions(), profileWith(s));
  PrintResult r = hw.printReceipt(frenchReceipt(), {true});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(fake.bitmaps, (std::vector<std::pair<std::string, std::int64_t>>{{"Caisse", 48}}));
  // The drawer opens afterwards, through a raw job on the same queue.
  ASSERT_EQ(fake.sent.size(), 1u);
  EXPECT_EQ(fake.sent[0].second, drawerPulseStream(s));

  FakeHost bare;
  s.name.clear();
  HardwareService noName(bare.functions(), profileWith(s));
  EXPECT_EQ(noName.openCashDrawer().error,
            "Cash drawer needs raw (ESC/POS) access to the printer.");
  EXPECT_EQ(noName.printReceipt(frenchReceipt(), {}).code, PrintErrorCode::Unsupported);
}

TEST(HardwareService, FailuresAreClassifiedResults) {
  struct Case {
    const char* text;
    PrintErrorCode code;
  };
  for (const Case& c :
       {Case{"printer 'X' refused the job (offline?)", PrintErrorCode::Unavailable},
        Case{"10.0.0.9:9100 unreachable: connection timed out", PrintErrorCode::Timeout},
        Case{"Time Out", PrintErrorCode::Timeout},
        Case{"cannot open printer 'X': not found", PrintErrorCode::Unavailable},
        Case{"write failed: Broken pipe", PrintErrorCode::Failed}}) {
    SCOPED_TRACE(c.text);
    FakeHost fake;
    fake.failure = c.text;
    HardwareService hw(fake.functions(), profileWith(network("10.0.0.9")));
    EXPECT_EQ(hw.printReceipt(frenchReceipt(), {}),
              PrintResult::failure("10.0.0.9:9100", c.code, c.text));
    EXPECT_EQ(hw.openCashDrawer().code, c.code);
  }
}

TEST(HardwareService, TestReceiptProbeAndPrinterList) {
  FakeHost fake;
  HardwareService hw(fake.functions(), {}, [] { return Instant{1765798380000}; });
  ReceiptPrinterSettings s = network("10.0.0.9");
  s.port = 9101;
  EXPECT_TRUE(hw.testReceiptPrinter(s).ok);
  ASSERT_EQ(fake.sent.size(), 1u);
  EXPECT_EQ(fake.sent[0].first, "10.0.0.9:9101");
  EXPECT_EQ(fake.sent[0].second,
            textReceiptStream(testReceiptDocument("10.0.0.9:9101", 1765798380000, "Africa/Algiers"),
                              s, DrawerPulse::No));
  EXPECT_EQ(hw.probeNetwork("10.0.0.9", 9100), (ProbeResult{true, 3, std::nullopt}));
  EXPECT_EQ(hw.listPrinters().size(), 1u);

  HardwareService outside(PrintHost{});
  EXPECT_TRUE(outside.listPrinters().empty());
  EXPECT_EQ(outside.probeNetwork("10.0.0.9", 9100).error, "Requires the desktop application");
  PrintResult r = outside.testReceiptPrinter(s);
  EXPECT_EQ(r.error, "Direct printer access requires the desktop application");
  EXPECT_EQ(r.code, PrintErrorCode::Unavailable);  // "access" in the text

  PrintHost throwing;
  throwing.listPrinters = []() -> std::vector<PrinterInfo> {
    throw std::runtime_error("cups down");
  };
  EXPECT_TRUE(HardwareService(throwing).listPrinters().empty());
}

TEST(HardwareProfileJson, RoundTripAndLenientReading) {
  HardwareProfile profile = profileWith(network("10.0.0.9"));
  profile.receiptPrinter->graphics = GraphicsMode::Never;
  profile.scanner.prefix = "]C1";
  EXPECT_EQ(hardwareProfileFromJson(hardwareProfileJson(profile)), profile);

  nlohmann::json stored = {
      {"receiptPrinter", {{"name", "EPSON"}, {"paperWidth", 58}, {"cutPaper", "yes"}}},
      {"cashDrawer", {{"enabled", true}}},
      {"scanner", nullptr}};
  HardwareProfile read = hardwareProfileFromJson(stored);
  ASSERT_TRUE(read.receiptPrinter);
  EXPECT_EQ(read.receiptPrinter->name, "EPSON");
  EXPECT_EQ(read.receiptPrinter->paperWidth, 58);
  EXPECT_TRUE(read.receiptPrinter->cutPaper);  // wrong type keeps the default
  EXPECT_EQ(read.receiptPrinter->port, 9100);  // absent member: its default
  EXPECT_FALSE(read.receiptPrinter->graphics);
  EXPECT_EQ(read.scanner, ScannerSettings{});
  EXPECT_TRUE(read.cashDrawer.enabled);
  EXPECT_FALSE(read.labelPrinter);
  EXPECT_EQ(hardwareProfileFromJson("not an object"), HardwareProfile{});
  EXPECT_EQ(hardwareProfileJson(HardwareProfile{})["receiptPrinter"], nullptr);
}

}  // namespace
}  // namespace quorvel
