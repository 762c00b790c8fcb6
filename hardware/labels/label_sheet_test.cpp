/*
 * Checks labels from three sides: the drawn image is read back by a barcode reader, the layout's
 * numbers are compared with hand-worked dots, and the PDF is searched as text. The tests build
 * their settings through withType and change single fields from there. The last test feeds bad
 * jobs to both the sheet and the image and expects the same error message from each. Sizes not set
 * in a test come from the settings' defaults, so a changed default height or margin moves the
 * expected numbers.
 */
#include "hardware/labels/label_sheet.hpp"

#include <string>

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "hardware/labels/label_sheet_layout.hpp"
#include "hardware/testing/symbol_reader.hpp"

namespace quorvel {
namespace {

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

LabelPrinterSettings withType(LabelSymbology type, double widthMm = 50) {
  LabelPrinterSettings s;
  s.barcodeType = type;
  s.widthMm = widthMm;
  s.showSku = true;
  return s;
}

// Typed codes and read codes differ where a check digit is missing. For 613000012345 the weighted
// sum is 15 + 3 × 10 = 45, so the reader must return a final 5; the 13-digit case must come back
// unchanged. The two Code 128 cases differ only in dots per mm, which covers a 400-dot and a
// 600-dot label of the same 50 mm.
TEST(LabelSheet, EveryLabelScansAsItsCode) {
  struct Case {
    LabelSymbology type;
    double widthMm;
    int dotsPerMm;
    std::string barcode;
    std::string zbarType;
    std::string read;
  };
  for (const Case& c : {
           Case{LabelSymbology::Ean13, 50, 8, "613000012345", "EAN-13", "6130000123455"},
           Case{LabelSymbology::Ean13, 40, 8, "2000000000015", "EAN-13", "2000000000015"},
           Case{LabelSymbology::Ean8, 30, 8, "9638507", "EAN-8", "96385074"},
           Case{LabelSymbology::Code128, 50, 8, "LAI-01-00042", "CODE-128", "LAI-01-00042"},
           Case{LabelSymbology::Code128, 50, 12, "LAI-01-00042", "CODE-128", "LAI-01-00042"},
       }) {
    SCOPED_TRACE(c.barcode + " at " + std::to_string(c.widthMm));
    LabelPrinterSettings s = withType(c.type, c.widthMm);
    s.dotsPerMm = c.dotsPerMm;
    const BitImage image = labelImage({.name = "Lait demi-écrémé 1 L",
                                       .barcode = c.barcode,
                                       .sku = "LAI-01-00042",
                                       .price = "120,00 DZD"},
                                      s);
    EXPECT_EQ(image.width, static_cast<int>(c.widthMm * c.dotsPerMm));
    EXPECT_EQ(image.height, 30 * c.dotsPerMm);
    const auto symbols = testing::readSymbols(image, "label-" + c.read);
    // An assertion rather than an expectation: it leaves the test when nothing was read, before
    // symbols[0] is indexed. It also fails if other parts of the label are read as a second
    // symbol.
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].type, c.zbarType);
    EXPECT_EQ(symbols[0].data, c.read);
  }
}

TEST(LabelSheet, LayoutKeepsEveryPartOnTheLabel) {
  const TextShaper shaper(kDefaultReceiptFont, TextDirection::Ltr);
  LabelPrinterSettings s = withType(LabelSymbology::Ean13, 40);
  const LabelLayout l = layoutLabel({.name = std::string(60, 'W'),
                                     .barcode = "2000000000015",
                                     .sku = "TST-00-00001",
                                     .price = "100,00 DA"},
                                    s, shaper);
  // 40 mm at 8 dots: 320 dots, 288 inside the margins; 95 modules + 12 quiet fit 2 dots each.
  EXPECT_EQ(l.module, 2);
  // The bars are centred without their quiet zones: 95 modules of 2 dots take 190 of the 320 dots,
  // leaving 65 on each side. Three dots per module would need 107 × 3 = 321 dots, more than the
  // 288 available.
  EXPECT_EQ(l.barsLeft, (320 - 95 * 2) / 2);
  ASSERT_TRUE(l.name);
  EXPECT_TRUE(l.name->text.ends_with("\u2026"));
  // Measured with the same shaper and font as the layout used, so the ellipsis counts towards the
  // 288 dots as well.
  EXPECT_LE(shaper.width(l.name->text, l.name->font), 288);
  EXPECT_EQ(l.code.text, "2000000000015");
  ASSERT_TRUE(l.price);
  EXPECT_EQ(l.price->text, "100,00 DA");
  EXPECT_FALSE(l.sku);  // no room for it whole beside the price: left out rather than cut
  EXPECT_GE(l.barsTop, l.name->baseline);
  // Top to bottom, the parts may touch but not overlap: the bars plus one font size for the digits
  // must end above the price's top, taken as its baseline less its font size.
  EXPECT_LE(l.barsTop + l.barsHeight + l.code.font.size, l.price->baseline - l.price->font.size);
  // The label is 30 mm or 240 dots high, and the price has to stay above the 16-dot bottom margin.
  EXPECT_LE(l.price->baseline, 240 - 16);
  EXPECT_EQ(l.barsHeight, 96);

  // Ten more millimetres add 80 dots, enough for the same SKU to stand whole beside the same
  // price. value() throws if the SKU is still left out, which fails the test.
  s.widthMm = 50;  // room for both
  EXPECT_EQ(
      layoutLabel(
          {.name = "x", .barcode = "2000000000015", .sku = "TST-00-00001", .price = "100,00 DA"}, s,
          shaper)
          .sku.value()
          .text,
      "TST-00-00001");

  s.showName = s.showPrice = s.showSku = false;
  const LabelLayout bare = layoutLabel({.name = "x", .barcode = "2000000000015"}, s, shaper);
  EXPECT_FALSE(bare.name || bare.price || bare.sku);
}

// The first job yields one page and the second two, one for each copy. The expected media box is
// millimetres / 25.4 × 72: 50 mm gives 141.732283 points and 30 mm gives 85.03937.
TEST(LabelSheet, OnePdfPagePerCopyOfTheLabelsSize) {
  const std::string pdf =
      labelSheetPdf({testLabelJob(), {.name = "Biscuits", .barcode = "9638507", .copies = 2}},
                    withType(LabelSymbology::Code128));
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  // The character after "Page" matters: a newline or a space marks a single page, while the page
  // tree's "/Type /Pages" matches neither search and stays out of the count.
  EXPECT_EQ(count(pdf, "/Type /Page\n") + count(pdf, "/Type /Page "), 3u);
  // 50 × 30 mm in points.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 141.732283 85.03937 ]"), std::string::npos);
}

TEST(LabelSheet, ALabelThatCannotPrintFailsTheWholeSheet) {
  struct Case {
    LabelPrinterSettings settings;
    LabelJob job;
    std::string message;
  };
  LabelPrinterSettings zeroWide = withType(LabelSymbology::Ean13);
  zeroWide.widthMm = 0;
  // With 1 mm margins a 6 mm label keeps 4 mm inside, which the 4 mm bars fill alone, so nothing
  // remains for the digits or the price.
  LabelPrinterSettings flat = withType(LabelSymbology::Ean13);
  flat.heightMm = 6;
  flat.marginMm = 1;
  flat.barcodeHeightMm = 4;
  // One case for each way to fail. The 26 letters need a start, 26 data and a check symbol of 11
  // modules each plus a stop of 13, so 321 modules; a 30 mm label has 240 dots, too few even at
  // one dot per module.
  for (const Case& c : {
           Case{withType(LabelSymbology::Ean13),
                {.name = "x", .barcode = "LAI-01-00042"},
                "EAN-13 needs 12 or 13 digits"},
           Case{withType(LabelSymbology::Code128),
                {.name = "x", .barcode = "Crème"},
                "Code 128 (set B) supports ASCII 32-127 only"},
           Case{withType(LabelSymbology::Code128, 30),
                {.name = "x", .barcode = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
                "The barcode is too long for the label width"},
           Case{flat,
                {.name = "x", .barcode = "2000000000015", .price = "1,00 DA"},
                "The label is too small for its barcode"},
           Case{withType(LabelSymbology::Ean13, 40),
                {.name = "x", .barcode = "2000000000015", .price = "12 345 678 901,00 DZD"},
                "The label is too narrow for its price"},
           Case{zeroWide, testLabelJob(), "Label width must be more than 0 and at most 108 mm"},
       }) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(testing::domainError([&] {
                // The job under test comes second, so an error found after the first label must
                // still fail the whole sheet.
                labelSheetPdf({testLabelJob(), c.job}, c.settings);
              }).message(),
              c.message);
    EXPECT_EQ(testing::domainError([&] { labelImage(c.job, c.settings); }).message(), c.message);
  }
}

}  // namespace
}  // namespace quorvel
