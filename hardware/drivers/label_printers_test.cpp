/*
 * Drives label printing through HardwareService down to a fake host and checks both the bytes that
 * arrive and the results that come back. The fake records raw jobs in sent and PDF jobs in pdfs,
 * each paired with the printer it went to, and counts tries in attempts. Setting failure makes a
 * send throw that text, which leaves sent empty but still counts as an attempt. The cases run from
 * encoding and driver choice to failure codes, batches and the test label.
 */
#include "hardware/drivers/label_printers.hpp"

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "hardware/drivers/hardware_service.hpp"
#include "hardware/escpos/cp1252.hpp"
#include "hardware/labels/label_commands.hpp"
#include "hardware/testing/fake_print_host.hpp"

namespace quorvel {
namespace {

using testing::FakeHost;

LabelPrinterSettings rawPrinter(LabelLanguage language) {
  LabelPrinterSettings s;
  s.name = "Etiquettes";
  s.connection = LabelConnection::WindowsRaw;
  s.language = language;
  return s;
}

HardwareProfile profileWith(LabelPrinterSettings printer) {
  HardwareProfile profile;
  profile.labelPrinter = std::move(printer);
  return profile;
}

std::string text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The accented name makes UTF-8 and Windows-1252 output differ, and three copies make the page
// count meaningful. The barcode is a valid EAN-13: 15 from the odd positions plus 3 × 10 from the
// even ones gives 45, so the check digit is 5.
const LabelJob kCreme{.name = "Crème fraîche 20 cl",
                      .barcode = "6130000123455",
                      .sku = "CRE-01-00007",
                      .price = "1 250,00 DZD",
                      .copies = 3};

TEST(LabelPrinters, RawLanguagesGoOverTheTransportInTheirEncoding) {
  FakeHost fake;
  for (LabelLanguage language : {LabelLanguage::Zpl, LabelLanguage::Tspl, LabelLanguage::Epl}) {
    SCOPED_TRACE(static_cast<int>(language));
    // One fake serves all three languages, so the record is emptied for the size check of 1 to
    // hold on each pass.
    fake.sent.clear();
    const LabelPrinterSettings s = rawPrinter(language);
    HardwareService hw(fake.functions(), profileWith(s));
    const PrintResult r = hw.printLabels({kCreme});
    EXPECT_TRUE(r.ok) << r.error.value_or("");
    EXPECT_EQ(r.printerName, "Etiquettes");
    ASSERT_EQ(fake.sent.size(), 1u);
    EXPECT_EQ(fake.sent[0].first, "Etiquettes");
    const std::string commands = renderLabels({kCreme}, s).text;
    // ZPL says ^CI28 and reads UTF-8; TSPL and EPL read Windows-1252 ("è" is 0xE8).
    EXPECT_EQ(text(fake.sent[0].second),
              language == LabelLanguage::Zpl ? commands : text(encodeCp1252(commands)));
    // A literal check that does not lean on encodeCp1252, which the comparison above uses on its
    // expected side. The hex escape ends at E8 because the following "m" is not a hex digit.
    EXPECT_NE(text(fake.sent[0].second).find(language == LabelLanguage::Zpl ? "Crème" : "Cr\xE8me"),
              std::string::npos);
  }

  // Over the network: the address names the printer when the queue name is empty.
  LabelPrinterSettings net = rawPrinter(LabelLanguage::Zpl);
  // With the name left in place, name() would return it and the transport's description would not
  // be reached.
  net.name.clear();
  net.connection = LabelConnection::Network;
  net.host = "192.168.1.60";
  fake.sent.clear();
  EXPECT_EQ(HardwareService(fake.functions(), profileWith(net)).printLabels({kCreme}).printerName,
            "192.168.1.60:9100");
  ASSERT_EQ(fake.sent.size(), 1u);
  EXPECT_EQ(fake.sent[0].first, "192.168.1.60:9100");
}

TEST(LabelPrinters, DriverPrinterSendsTheSheetAsPdfToItsQueue) {
  FakeHost fake;
  fake.pdfPrinting = true;
  LabelPrinterSettings s;  // DRIVER
  s.name = "Zebra_pilote";
  HardwareService hw(fake.functions(), profileWith(s));
  EXPECT_TRUE(hw.printLabels({kCreme}).ok);
  ASSERT_EQ(fake.pdfs.size(), 1u);
  EXPECT_EQ(fake.pdfs[0].first, "Zebra_pilote");
  const std::string& pdf = fake.pdfs[0].second;
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  // One page per copy.
  std::size_t pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1)) {
    // The search text is also the start of "/Type /Pages", the page tree node, so the 12
    // characters at each hit are compared and that node adds 0 while a real page adds 1.
    pages += pdf.compare(at, 12, "/Type /Pages") != 0;
  }
  EXPECT_EQ(pages, 3u);
  EXPECT_TRUE(fake.sent.empty());

  // The host functions are requested again after the flag changes, and the result must be
  // Unsupported rather than a failure classified from an exception.
  fake.pdfPrinting = false;
  EXPECT_EQ(HardwareService(fake.functions(), profileWith(s)).printLabels({kCreme}),
            PrintResult::failure("Zebra_pilote", PrintErrorCode::Unsupported,
                                 "Printing is not available"));
}

TEST(LabelPrinters, FailuresAreResults) {
  FakeHost fake;
  fake.pdfPrinting = true;
  HardwareService none(fake.functions());
  EXPECT_EQ(none.printLabels({kCreme}),
            PrintResult::failure("", PrintErrorCode::NotConfigured,
                                 "No label printer is configured on this device."));
  EXPECT_EQ(none.testLabelPrinter().code, PrintErrorCode::NotConfigured);

  // The default language is the driver one, so an empty name alone makes these settings
  // incomplete.
  LabelPrinterSettings driverWithoutQueue;
  LabelPrinterSettings networkWithoutHost = rawPrinter(LabelLanguage::Tspl);
  networkWithoutHost.connection = LabelConnection::Network;
  LabelPrinterSettings rawWithoutQueue = rawPrinter(LabelLanguage::Epl);
  rawWithoutQueue.name.clear();
  // Each entry lacks the one thing its route needs: a queue for the driver, a host for the
  // network, a queue for the spooler. The std::runtime_error from chooseLabelPrinter must arrive
  // as a Failed result carrying s.name, which is "Etiquettes" for the network entry and empty for
  // the others.
  for (const LabelPrinterSettings& s : {driverWithoutQueue, networkWithoutHost, rawWithoutQueue}) {
    EXPECT_EQ(HardwareService(fake.functions(), profileWith(s)).printLabels({kCreme}),
              PrintResult::failure(s.name, PrintErrorCode::Failed,
                                   "Label printer is not fully configured"));
  }

  struct Case {
    const char* hostText;
    PrintErrorCode code;
  };
  // The first text holds both "unreachable" and "timed out", so it pins the order in
  // classifyPrintError: the timeout is tested first. The second matches "refused" and "offline",
  // and the third matches no listed word and falls through to Failed.
  for (const Case& c :
       {Case{"192.168.1.60:9100 unreachable: connection timed out", PrintErrorCode::Timeout},
        Case{"printer 'Etiquettes' refused the job (offline?)", PrintErrorCode::Unavailable},
        Case{"write failed: Broken pipe", PrintErrorCode::Failed}}) {
    fake.failure = c.hostText;
    const PrintResult r =
        HardwareService(fake.functions(), profileWith(rawPrinter(LabelLanguage::Zpl)))
            .printLabels({kCreme});
    EXPECT_EQ(r, PrintResult::failure("Etiquettes", c.code, c.hostText));
  }
  EXPECT_TRUE(fake.sent.empty());
}

TEST(LabelPrinters, ABatchIsCheckedWholeAndStopsAtTheFirstFailingGroup) {
  FakeHost fake;
  HardwareService hw(fake.functions(), profileWith(rawPrinter(LabelLanguage::Tspl)));
  const LabelJob bySku{.name = "Vrac", .barcode = "VRA-01-00001", .copies = 1};
  // The "é" lies outside ASCII, so Code 128 cannot carry this code, while bySku beside it is
  // printable.
  const LabelJob accented{.name = "Vrac", .barcode = "VRAC-é", .copies = 1};

  // The second group cannot print: nothing is sent, the label's own error is raised.
  EXPECT_EQ(testing::domainError([&] {
              hw.printLabelGroups({{LabelSymbology::Ean13, {kCreme}},
                                   {LabelSymbology::Code128, {bySku, accented}}});
            }).message(),
            "Code 128 (set B) supports ASCII 32-127 only");
  // Zero attempts shows that the valid first group was held back until the second had been
  // rendered too.
  EXPECT_EQ(fake.attempts, 0);

  EXPECT_TRUE(
      hw.printLabelGroups({{LabelSymbology::Ean13, {kCreme}}, {LabelSymbology::Code128, {bySku}}})
          .ok);
  ASSERT_EQ(fake.sent.size(), 2u);
  EXPECT_NE(text(fake.sent[0].second).find("\"EAN13\""), std::string::npos);
  EXPECT_NE(text(fake.sent[1].second).find("\"128\",96,1,0,2,2,\"VRA-01-00001\""),
            std::string::npos);

  // From here rendering succeeds and sending fails. One attempt afterwards means that the second
  // group was not tried once the first had failed.
  fake.failure = "192.168.1.60:9100 unreachable: Connection refused";
  fake.attempts = 0;
  EXPECT_EQ(
      hw.printLabelGroups({{LabelSymbology::Ean13, {kCreme}}, {LabelSymbology::Code128, {bySku}}})
          .code,
      PrintErrorCode::Unavailable);
  EXPECT_EQ(fake.attempts, 1);

  // Impossible label sizes are the geometry's errors, also before anything is sent.
  LabelPrinterSettings huge = rawPrinter(LabelLanguage::Zpl);
  // 300 mm is beyond the 108 mm limit, so rendering raises. The count of 1 checked below is left
  // over from the failed batch above, which shows that no further send was tried.
  huge.widthMm = 300;
  EXPECT_EQ(testing::domainError([&] {
              HardwareService(fake.functions(), profileWith(huge)).printLabels({kCreme});
            }).message(),
            "Label width must be more than 0 and at most 108 mm");
  EXPECT_EQ(fake.attempts, 1);
}

TEST(LabelPrinters, TestLabelPrintsOnEveryPreferredSymbology) {
  FakeHost fake;
  // An EAN-8 preference must still give a printable label, so it shares the EAN-13 expectation.
  // For 200000000001 the weighted sum is 2 + 3 × 1 = 5, which makes the check digit 5 and the full
  // code 2000000000015.
  for (LabelSymbology preferred :
       {LabelSymbology::Ean13, LabelSymbology::Ean8, LabelSymbology::Code128}) {
    fake.sent.clear();
    LabelPrinterSettings s = rawPrinter(LabelLanguage::Zpl);
    s.barcodeType = preferred;
    HardwareService hw(fake.functions(), profileWith(s));
    EXPECT_TRUE(hw.testLabelPrinter().ok);
    ASSERT_EQ(fake.sent.size(), 1u);
    // EAN-13 sends 12 digits (the printer adds the check digit); Code 128 the whole code.
    EXPECT_NE(text(fake.sent[0].second)
                  .find(preferred == LabelSymbology::Code128 ? "^BCN,96,Y,N,N^FD2000000000015^FS"
                                                             : "^BEN,96,Y,N^FD200000000001^FS"),
              std::string::npos);
    EXPECT_NE(text(fake.sent[0].second).find("^FDTEST LABEL^FS"), std::string::npos);
  }
}

}  // namespace
}  // namespace quorvel
