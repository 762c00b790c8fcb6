// Labels of catalogue products: what the product rows put on each label, the grouping by
// symbology, and the checks before anything is sent.
#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "hardware/testing/fake_print_host.hpp"
#include "services/catalog/testing/catalog_fixture.hpp"
#include "services/hardware/device_hardware_service.hpp"

namespace quorvel {
namespace {

// Copies the bytes unchanged, so searches must use the printer's encoding, not UTF-8.
std::string text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Starts each test with a TSPL label printer in the stored profile and two products, one with a
// barcode and one without. The fake host records what would have been sent.
class LabelPrinting : public ::testing::Test {
 protected:
  // The members below are already built when this body runs, so it can save a profile through
  // hardware. Their order matters: hardware needs f and fake, and the products need f.
  LabelPrinting() {
    LabelPrinterSettings printer;
    printer.name = "Etiquettes";
    printer.connection = LabelConnection::WindowsRaw;
    printer.language = LabelLanguage::Tspl;
    printer.showSku = true;
    setPrinter(printer);
  }

  // Replaces the whole profile, so the other hardware settings return to their defaults; nullopt
  // leaves the device without a label printer. The owner's session is used because saving needs
  // hardware.manage.
  void setPrinter(std::optional<LabelPrinterSettings> printer) {
    HardwareProfile profile;
    profile.labelPrinter = std::move(printer);
    hardware.setProfile(f.owner, {profile});
  }

  testing::CatalogFixture f;
  testing::FakeHost fake;
  DeviceHardwareService hardware{f.db, fake.functions(), f.clock};
  rows::Product milk = f.create("Lait demi-écrémé 1 L", "LAI-01-00001", "6130000123455");
  rows::Product loose = f.create("Olives vertes \"vrac\"", "OLI-01-00002");
};

TEST_F(LabelPrinting, ProductsPrintFromTheCatalogueGroupedBySymbology) {
  const PrintResult r =
      hardware.printLabels(f.cashier, {{{milk.id, 2}, {loose.id, 1}, {milk.id, 0}}, {}});
  EXPECT_TRUE(r.ok) << r.error.value_or("");
  ASSERT_EQ(fake.sent.size(), 2u);
  // The EAN-13 group first (it comes first), then the product without barcode by its SKU.
  const std::string ean = text(fake.sent[0].second);
  // The é is the single byte E9. The c after it is written as \x63 because a plain c is a hex
  // digit and would be read as part of the escape.
  EXPECT_NE(ean.find("\"Lait demi-\xE9\x63r\xE9m\xE9 1 L\""), std::string::npos) << ean;
  // Only 12 of the 13 digits are sent: the final 5 of 6130000123455 is the check digit.
  EXPECT_NE(ean.find(",\"EAN13\",96,1,0,2,2,\"613000012345\""), std::string::npos);
  EXPECT_NE(ean.find("\"80,00 DZD\""), std::string::npos);
  EXPECT_NE(ean.find("\"LAI-01-00001\""), std::string::npos);
  EXPECT_NE(ean.find("PRINT 1,2\r\n"), std::string::npos);
  const std::string sku = text(fake.sent[1].second);
  // Each quote becomes a space, which gives two spaces before vrac and one after; a raw quote
  // would end the TSPL string early.
  EXPECT_NE(sku.find("\"Olives vertes  vrac \""), std::string::npos) << sku;  // quotes cleaned
  EXPECT_NE(sku.find(",\"128\",96,1,0,2,2,\"OLI-01-00002\""), std::string::npos);
  EXPECT_NE(sku.find("PRINT 1,1\r\n"), std::string::npos);

  // A printer that prefers Code 128 prints both in one run; prices follow the language asked.
  LabelPrinterSettings code128 = *hardware.getProfile(f.owner).labelPrinter;
  code128.barcodeType = LabelSymbology::Code128;
  code128.language = LabelLanguage::Zpl;
  setPrinter(code128);
  fake.sent.clear();
  EXPECT_TRUE(
      hardware.printLabels(f.cashier, {{{milk.id, 1}, {loose.id, 1}}, ReceiptLanguage::En}).ok);
  // Both products now share Code 128, so they form one group and one send. The barcode goes out
  // with all 13 digits, and English puts a point in the price.
  ASSERT_EQ(fake.sent.size(), 1u);
  EXPECT_NE(text(fake.sent[0].second).find("^FD6130000123455^FS"), std::string::npos);
  EXPECT_NE(text(fake.sent[0].second).find("^FD80.00 DZD^FS"), std::string::npos);
}

TEST_F(LabelPrinting, RequestsThatCannotPrintAreRefusedBeforeSending) {
  struct Case {
    PrintLabelsRequest request;
    ErrorCode code;
    std::string message;
  };
  // Each request breaks one rule and sits close to its limit: 1000 and -1 copies, 501 lines, and a
  // total of zero reached both by a 0-copy line and by no lines.
  const std::vector<Case> cases = {
      {{{{"no-such-product", 1}}, {}}, ErrorCode::NotFound, "Product not found"},
      {{{{milk.id, 1000}}, {}}, ErrorCode::Validation, "Copies must be 0 to 999"},
      {{{{milk.id, -1}}, {}}, ErrorCode::Validation, "Copies must be 0 to 999"},
      {{{{milk.id, 0}}, {}}, ErrorCode::Validation, "No labels to print"},
      {{{}, {}}, ErrorCode::Validation, "No labels to print"},
      {{std::vector<LabelItem>(501, {milk.id, 1}), {}},
       ErrorCode::Validation,
       "At most 500 products in one label batch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const DomainError e = testing::domainError([&] { hardware.printLabels(f.cashier, c.request); });
    EXPECT_EQ(e.errorCode(), c.code);
    EXPECT_EQ(e.message(), c.message);
  }

  // A product of another business is not found either.
  Session elsewhere = f.owner;
  elsewhere.organizationId = "org-other";
  EXPECT_EQ(testing::domainError([&] {
              hardware.printLabels(elsewhere, {{{milk.id, 1}}, {}});
            }).errorCode(),
            ErrorCode::NotFound);

  // A barcode the preferred symbology cannot carry is the encoder's error.
  LabelPrinterSettings ean8 = *hardware.getProfile(f.owner).labelPrinter;
  ean8.barcodeType = LabelSymbology::Ean8;
  setPrinter(ean8);
  // An eight-digit code suits the EAN-8 preference: 96385074 is sent as 9638507, without its check
  // digit 4.
  rows::Product shortCode = f.create("Chewing-gum", "CHE-01-00003", "96385074");
  EXPECT_TRUE(hardware.printLabels(f.cashier, {{{shortCode.id, 1}}, {}}).ok);
  EXPECT_NE(text(fake.sent.back().second).find("\"EAN8\",96,1,0,2,2,\"9638507\""),
            std::string::npos);

  Session noCatalogue = f.cashier;
  noCatalogue.permissions.clear();
  EXPECT_EQ(testing::domainError([&] {
              hardware.printLabels(noCatalogue, {{{milk.id, 1}}, {}});
            }).errorCode(),
            ErrorCode::Forbidden);
  // The chewing-gum label is the one attempt in this test; none of the refused requests got as far
  // as the host.
  EXPECT_EQ(fake.attempts, 1);
}

TEST_F(LabelPrinting, SettingsTestLabelAndMissingPrinter) {
  // Impossible label sizes never reach the stored profile.
  LabelPrinterSettings zero = *hardware.getProfile(f.owner).labelPrinter;
  zero.heightMm = 0;
  HardwareProfile bad;
  bad.labelPrinter = zero;
  // The message comes from the geometry check inside setProfile, before anything is saved.
  EXPECT_EQ(testing::domainError([&] { hardware.setProfile(f.owner, {bad}); }).message(),
            "Label height must be more than 0 and at most 500 mm");

  // The cashier may print product labels but not a test label, which needs hardware.manage.
  EXPECT_EQ(testing::domainError([&] { hardware.testLabelPrinter(f.cashier, {}); }).errorCode(),
            ErrorCode::Forbidden);
  // An empty request tests the stored printer, which is still the fixture's, as the zero-height
  // profile was refused.
  EXPECT_TRUE(hardware.testLabelPrinter(f.owner, {}).ok);
  ASSERT_EQ(fake.sent.size(), 1u);
  EXPECT_NE(text(fake.sent[0].second).find("\"TEST LABEL\""), std::string::npos);

  setPrinter(std::nullopt);
  // A missing printer is an ordinary result, so the whole PrintResult is compared instead of
  // catching an exception.
  EXPECT_EQ(hardware.printLabels(f.cashier, {{{milk.id, 1}}, {}}),
            PrintResult::failure("", PrintErrorCode::NotConfigured,
                                 "No label printer is configured on this device."));
  // Still the test label from above: the unconfigured print sent nothing.
  EXPECT_EQ(fake.sent.size(), 1u);
}

}  // namespace
}  // namespace quorvel
