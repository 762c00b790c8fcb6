/*
 * Drives HardwareService against a fake host that records each job sent, so a test can compare the
 * exact bytes, the printer's name and the number of jobs. Each test builds a profile from the
 * small helpers, prints or opens the drawer, then checks the PrintResult and what reached the
 * fake. Expected streams come from the same stream builders the drivers use, so these tests cover
 * the choice of driver, drawer handling and error results rather than the ESC/POS encoding itself.
 */
#include "hardware/drivers/hardware_service.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "hardware/drivers/receipt_printers.hpp"
#include "hardware/drivers/test_receipt.hpp"
#include "hardware/escpos/escpos_encoder.hpp"
#include "hardware/escpos/receipt_streams.hpp"
#include "hardware/testing/fake_print_host.hpp"

namespace quorvel {
namespace {

using testing::FakeHost;

// The accents and the euro sign all exist in Windows-1252, so with automatic graphics this receipt
// goes out as text; tests alter a copy to force an image.
ReceiptDocument frenchReceipt() {
  ReceiptDocument d;
  d.header.businessName = "Épicerie";
  d.items = {{"Café moulu €", "1 x 100,00", "100,00", std::nullopt}};
  d.totals = {{"TOTAL", "100,00 DZD", true}};
  return d;
}

// The drawer is enabled by default here, so a test that expects no pulse has to pass false or not
// ask for the drawer.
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
  // A queue name does not stand in for the missing host on a network connection; it only supplies
  // the printer name in the failure.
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
  // Exactly one job proves that the pulse travels inside the receipt's stream and is not sent a
  // second time on its own.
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

  // Each document needs graphics for a different reason: rtl by its direction alone, as its texts
  // are still French, and arabicWord by one item name outside Windows-1252.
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

  // hw holds its own copy of the earlier settings, so changing s does not reach it. The choice is
  // therefore checked on needsGraphics directly, and a new service is built below for the image
  // print.
  s.graphics = GraphicsMode::Never;
  EXPECT_FALSE(needsGraphics(arabicWord, s));
  s.graphics = GraphicsMode::Always;
  EXPECT_TRUE(needsGraphics(frenchReceipt(), s));

  fake.rasteriser = true;
  fake.sent.clear();
  HardwareService withRaster(fake.functions(), profileWith(s));
  EXPECT_TRUE(withRaster.printReceipt(rtl, {}).ok);
  ASSERT_EQ(fake.sent.size(), 1u);
  // The 80 mm default gives 576 dots, or 72 bytes a row at 8 dots a byte. Two rows make 144 bytes,
  // and with the 8-byte band header, init, feed and cut the stream is 164 bytes.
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
  // On 58 mm paper the image is printed 48 mm wide; the second value is that width, not the
  // paper's.
  EXPECT_EQ(fake.bitmaps, (std::vector<std::pair<std::string, std::int64_t>>{{"Caisse", 48}}));
  // The drawer opens afterwards, through a raw job on the same queue.
  ASSERT_EQ(fake.sent.size(), 1u);
  EXPECT_EQ(fake.sent[0].second, drawerPulseStream(s));

  FakeHost bare;
  // Without a queue name there is neither a raw transport for the drawer nor a queue for a bitmap.
  // The driver printer is still created, so both calls answer with a result of their own instead
  // of "not fully configured".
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
  // The second text matches both "unreachable" and "timed out" and must give Timeout, so the
  // timeout words have to be tested first. "Broken pipe" matches no known word and falls through
  // to Failed.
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
    // The drawer pulse fails through the same transport, so it must get the same code as the
    // receipt.
    EXPECT_EQ(hw.openCashDrawer().code, c.code);
  }
}

TEST(HardwareService, TestReceiptProbeAndPrinterList) {
  FakeHost fake;
  // A fixed clock makes the date on the test receipt repeatable, so its bytes can be compared. The
  // time zone is left to its default, which the expected document shows to be Africa/Algiers.
  HardwareService hw(fake.functions(), {}, [] { return Instant{1765798380000}; });
  ReceiptPrinterSettings s = network("10.0.0.9");
  s.port = 9101;
  // The settings passed in are enough: the profile here is empty, and the test receipt still
  // prints, without a drawer pulse.
  EXPECT_TRUE(hw.testReceiptPrinter(s).ok);
  ASSERT_EQ(fake.sent.size(), 1u);
  EXPECT_EQ(fake.sent[0].first, "10.0.0.9:9101");
  EXPECT_EQ(fake.sent[0].second,
            textReceiptStream(testReceiptDocument("10.0.0.9:9101", 1765798380000, "Africa/Algiers"),
                              s, DrawerPulse::No));
  EXPECT_EQ(hw.probeNetwork("10.0.0.9", 9100), (ProbeResult{true, 3, std::nullopt}));
  EXPECT_EQ(hw.listPrinters().size(), 1u);

  // An empty PrintHost offers no functions at all, so every call has to answer with an empty list
  // or an error text and must not throw.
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
  // An exception from the host's list is swallowed and looks the same to the caller as having no
  // printers.
  EXPECT_TRUE(HardwareService(throwing).listPrinters().empty());
}

}  // namespace
}  // namespace quorvel
