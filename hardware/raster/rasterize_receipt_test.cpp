/*
 * Draws whole receipts and judges the resulting dots, not just the layout. Barcodes and QR codes
 * are read back from the image, and text is compared with reference renderings of the same string
 * in the same font. Where a test needs to know the place of a line, it runs layoutReceipt and
 * drawReceipt itself with one shaper, takes the run's position from the layout and looks for ink
 * there. The remaining tests cover odd text, an empty receipt, the preview URL, error messages and
 * very tall receipts.
 */
#include "hardware/raster/rasterize_receipt.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/money_format.hpp"
#include "core/testing/domain_error_of.hpp"
#include "hardware/testing/reference_text.hpp"
#include "hardware/testing/symbol_reader.hpp"

namespace quorvel {
namespace {

const std::string kFont(kDefaultReceiptFont);

// A sale mixing Arabic with Latin text, digits and both symbols. Amounts are passed in hundredths,
// so 150050 prints as 1.500,50.
RasterReceipt arabicSale() {
  RasterReceipt r;
  r.direction = TextDirection::Rtl;
  r.businessName = "متجر النور";
  r.headerLines = {"شارع العربي بن مهيدي، وهران", "رقم التعريف الجبائي: 000216001234567"};
  r.title = "وصل البيع";
  r.meta = {{"N°", "S01-D01-000123"}, {"التاريخ", "15/12/2026 14:05"}, {"أمين الصندوق", "سمير"}};
  r.items = {
      {"حليب كامل الدسم 1 لتر", "2 x " + formatAmount(12000, "DZD", "ar-DZ"),
       formatAmount(24000, "DZD", "ar-DZ"), std::nullopt},
      {"Café moulu 250 g", "1 x " + formatAmount(45050, "DZD", "ar-DZ"),
       formatAmount(45050, "DZD", "ar-DZ"), "تخفيض −500,00"},
  };
  r.totals = {{"المجموع", formatAmount(150050, "DZD", "ar-DZ") + " DZD", true}};
  r.payments = {{"نقدًا - المبلغ المستلم", formatAmount(200000, "DZD", "ar-DZ")},
                {"الباقي", formatAmount(49950, "DZD", "ar-DZ")}};
  r.footer = {"شكرًا لزيارتكم!"};
  r.barcodeData = "S01-D01-000123";
  r.qrData = "https://quorvel.example/r/S01-D01-000123";
  return r;
}

// The first text run of the layout whose text is exactly `text`.
const TextRun* runOf(const ReceiptLayout& layout, const std::string& text) {
  // The pointer refers into layout.items, so the layout must outlive it; it is null when no run
  // matches.
  for (const auto& item : layout.items) {
    const auto* run = std::get_if<TextRun>(&item);
    if (run != nullptr && run->text == text) return run;
  }
  return nullptr;
}

TEST(RasterizeReceipt, ArabicReceiptCarriesReadableBarcodeAndQrOnBothPapers) {
  for (int width : {576, 384}) {
    SCOPED_TRACE(width);
    const BitImage image = rasterizeReceipt(arabicSale(), width);
    EXPECT_EQ(image.width, width);
    // Both widths are multiples of 8, so rows have no padding bits: 72 bytes for 576 dots and 48
    // for 384.
    EXPECT_EQ(image.bytesPerRow, width / 8);
    EXPECT_EQ(image.data.size(), static_cast<std::size_t>(image.bytesPerRow * image.height));
    auto read = testing::readSymbols(image, "receipt-ar-" + std::to_string(width));
    // Sorting by type makes the checks independent of the order in which the symbols are found;
    // "CODE-128" sorts before "QR-Code".
    std::sort(read.begin(), read.end(), [](auto& a, auto& b) { return a.type < b.type; });
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].type, "CODE-128");
    EXPECT_EQ(read[0].data, "S01-D01-000123");
    EXPECT_EQ(read[1].type, "QR-Code");
    EXPECT_EQ(read[1].data, "https://quorvel.example/r/S01-D01-000123");
  }
}

// An Arabic line prints as Pango itself shapes it (letters joined, right to left), and not as
// the same letters unjoined or laid out left to right.
TEST(RasterizeReceipt, ArabicLineIsJoinedAndRightToLeft) {
  const std::string name = "حليب كامل الدسم";
  RasterReceipt r;
  r.direction = TextDirection::Rtl;
  r.items = {{name, "", "", std::nullopt}};
  const TextShaper shaper(kFont, TextDirection::Rtl);
  const ReceiptLayout layout = layoutReceipt(r, receiptMetrics(576, TextDirection::Rtl), shaper);
  const BitImage image = drawReceipt(layout, shaper);
  const TextRun* run = runOf(layout, name);
  ASSERT_NE(run, nullptr);
  // Cuts out only the rows around the name, from 6 above its top to 48 below, so the receipt's
  // other parts stay out of the comparison.
  const BitImage printed = testing::cropInk(image, 0, run->top - 6, 576, run->top + 2 * 24);

  const BitImage reference = testing::cropInk(testing::referenceText(name, kFont, 24, true));
  std::string unjoined;  // a zero-width non-joiner between letters keeps them apart
  for (char c : name) {
    // Bytes of the form 10xxxxxx continue a character, so the non-joiner goes in front of each
    // lead byte except the first and never splits a character.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && !unjoined.empty()) unjoined += "\u200c";
    unjoined += c;
  }
  const BitImage isolated = testing::cropInk(testing::referenceText(unjoined, kFont, 24, true));
  // U+202D forces left-to-right order on the letters and U+202C ends it, giving the wrong order to
  // compare against.
  const BitImage leftToRight =
      testing::cropInk(testing::referenceText("\u202d" + name + "\u202c", kFont, 24, true));

  // The two lower checks prove that the measure notices unjoined letters and reversed order;
  // without them a small first difference would say little.
  EXPECT_LT(testing::inkDifference(printed, reference), 0.02);
  EXPECT_GT(testing::inkDifference(printed, isolated), 0.2);
  EXPECT_GT(testing::inkDifference(printed, leftToRight), 0.2);
  // Start alignment on a right-to-left receipt: the line ends at the right margin.
  int right = 0;
  // Looks for the rightmost ink in the line's 31 rows. If nothing was drawn, right stays 0 and the
  // check below fails.
  for (int y = run->top; y < run->top + 31; ++y) {
    for (int x = 0; x < 576; ++x) {
      if (isBlack(image, x, y)) right = std::max(right, x);
    }
  }
  EXPECT_NEAR(right, 576 - 6, 3);
}

// Amounts keep their digit order inside right-to-left rows and sit at the left edge.
TEST(RasterizeReceipt, AmountsKeepTheirOrderAtTheLeftOfArabicRows) {
  struct Case {
    std::string label, value;
  };
  // The cases cover grouping by point, grouping by space, and a leading minus beside a label that
  // itself begins with a number.
  const std::vector<Case> cases = {
      {"المجموع", formatAmount(150050, "DZD", "ar-DZ") + " DZD"},  // 1.500,50 DZD
      {"الباقي", formatAmount(150050, "DZD", "fr-DZ")},            // 1 500,50
      {"2 x كيس", "-1 234 567,89"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    RasterReceipt r;
    r.direction = TextDirection::Rtl;
    r.payments = {{c.label, c.value}};
    const TextShaper shaper(kFont, TextDirection::Rtl);
    const ReceiptLayout layout = layoutReceipt(r, receiptMetrics(576, TextDirection::Rtl), shaper);
    const BitImage image = drawReceipt(layout, shaper);
    // Finds the value by its place, left-aligned at the 6-dot margin, rather than by its text, so
    // the test does not depend on how the run stores the amount. The result is -1 when there is no
    // such run.
    const auto rowTop = [&] {
      for (const auto& item : layout.items) {
        const auto* run = std::get_if<TextRun>(&item);
        if (run != nullptr && run->align == TextAlign::Left && run->anchorX == 6) return run->top;
      }
      return -1;
    }();
    ASSERT_GE(rowTop, 0) << "no value drawn from the left margin";

    // The amount is searched for as one picture, so digits or groups in another order would not
    // match it.
    const BitImage amount = testing::cropInk(testing::referenceText(c.value, kFont, 24, false));
    // The search window is 24 dots wider than the amount and 48 rows high, which leaves room for
    // small shifts but keeps the label at the far right out.
    const testing::Match found =
        testing::findInk(image, amount, 0, rowTop - 8, amount.width + 24, rowTop + 40);
    EXPECT_LT(found.difference, 0.03);
    EXPECT_NEAR(found.x, 6, 3);
  }
}

// A Latin label on an Arabic receipt reads left to right ("N°", not "°N") at the right edge.
TEST(RasterizeReceipt, LatinLabelsOnArabicReceiptsKeepTheirOrder) {
  RasterReceipt r;
  r.direction = TextDirection::Rtl;
  r.meta = {{"N°", "S01-D01-000123"}};
  const TextShaper shaper(kFont, TextDirection::Rtl);
  const ReceiptLayout layout = layoutReceipt(r, receiptMetrics(576, TextDirection::Rtl), shaper);
  const BitImage image = drawReceipt(layout, shaper);
  const TextRun* label = runOf(layout, "N°");
  ASSERT_NE(label, nullptr);
  const BitImage number = testing::cropInk(testing::referenceText("N°", kFont, 24, false));
  // The window covers only the right edge: the 6-dot margin, the label's own width and 8 dots of
  // slack.
  const testing::Match found = testing::findInk(image, number, 576 - 6 - number.width - 8,
                                                label->top - 8, 576, label->top + 40);
  EXPECT_LT(found.difference, 0.03);
}

TEST(RasterizeReceipt, BadTextNeverStopsTheReceipt) {
  RasterReceipt r;
  r.direction = TextDirection::Rtl;
  r.businessName = "   ";
  r.headerLines = {"", "\t \n"};
  // The last name is built with its length, 17 bytes, because a plain literal would end at the NUL
  // in its middle.
  r.items = {
      {std::string(400, 'W'), "1 x 1,00", "1,00", std::nullopt},            // one huge word
      {"Smile \xF0\x9F\x98\x80 \xF0\x9F\x8D\x95", "1", "2", std::nullopt},  // emoji
      {"\xCD\xB8\xF3\xB0\x80\x80 unassigned", "1", "2", "\xEF\xBF\xBF"},    // U+0378 U+F0000
      {std::string("bad \xff\xfe utf8 \0 nul", 17), "1", "2", std::nullopt},
  };
  for (int width : {576, 384}) {
    SCOPED_TRACE(width);
    const BitImage image = rasterizeReceipt(r, width);
    EXPECT_GT(image.height, 0);
    EXPECT_GT(blackCount(image), 0);
  }
  // The huge word is cut into lines that each fit the content width.
  const TextShaper shaper(kFont, TextDirection::Ltr);
  // 564 is the 576-dot paper less a 6-dot margin on each side.
  const auto lines = shaper.wrap(std::string(400, 'W'), {24, true}, 564);
  EXPECT_GT(lines.size(), 10u);
  std::string joined;
  for (const auto& line : lines) {
    EXPECT_LE(shaper.width(line, {24, true}), 564);
    joined += line;
  }
  // Joining the pieces must give back all 400 letters, so cutting neither loses a letter nor adds
  // a hyphen.
  EXPECT_EQ(joined, std::string(400, 'W'));
}

TEST(RasterizeReceipt, EmptyReceiptIsAShortBlankishImage) {
  // The expected height is 47 + 51 + 24 = 122 rows, so a change to the layout's spacing must be
  // matched here.
  const BitImage image = rasterizeReceipt(RasterReceipt{}, 576);
  // An empty business name line, three rules, the closing space.
  EXPECT_EQ(image.height, 47 + 3 * 17 + 24);
  EXPECT_GT(blackCount(image), 0);  // the rules
}

TEST(RasterizeReceipt, PreviewIsAPngDataUrl) {
  const std::string url = receiptPreviewDataUrl(arabicSale(), 384);
  // "iVBORw0KGgo" is the PNG signature in base64.
  EXPECT_EQ(url.rfind("data:image/png;base64,iVBORw0KGgo", 0), 0u);
  // The search starts at 22, the length of "data:image/png;base64,", since that prefix has
  // characters outside the base64 alphabet.
  EXPECT_EQ(url.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=", 22),
            std::string::npos);
  // Padded base64 comes in groups of four characters.
  EXPECT_EQ((url.size() - 22) % 4, 0u);
}

TEST(RasterizeReceipt, FailuresAreClearErrors) {
  RasterReceipt r = arabicSale();
  // The receipt is still valid here, so the font is the only cause of the error.
  EXPECT_EQ(testing::domainError([&] {
              rasterizeReceipt(r, 576, {.fontFamilies = "No Such Font, Nor This One"});
            }).message(),
            "Receipt font \"No Such Font, Nor This One\" is not installed on this computer");
  // From here on the barcode is bad. The é lies outside ASCII, so the default font loads and the
  // barcode is what fails.
  r.barcodeData = "Ticket é";
  EXPECT_EQ(testing::domainError([&] { rasterizeReceipt(r, 576); }).message(),
            "Code 128 (set B) supports ASCII 32-127 only");
  // The width is checked before anything else, so the bad barcode still in r does not hide this
  // exception.
  EXPECT_THROW(rasterizeReceipt(r, 0), std::invalid_argument);
}

// Receipts taller than one drawing surface can be still print whole.
TEST(RasterizeReceipt, VeryLongReceiptIsDrawnToTheEnd) {
  RasterReceipt r;
  // 700 items must fill more than 32767 rows, which takes at least 47 rows for each.
  for (int i = 0; i < 700; ++i)
    r.items.push_back({"Article " + std::to_string(i), "1 x 1,00", "1,00", {}});
  r.footer = {"FIN"};
  const BitImage image = rasterizeReceipt(r, 384);
  EXPECT_GT(image.height, 32767);
  int lastInk = 0;
  // Scans up from the bottom and stops at the first row with ink, so only the end of the image is
  // read.
  for (int y = image.height - 1; y >= 0 && lastInk == 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      if (isBlack(image, x, y)) lastInk = y;
    }
  }
  // Ink must lie within the last 74 rows: 24 of closing space and 50 for the footer. A drawing
  // that broke off at the surface limit would leave them white.
  EXPECT_GT(lastInk, image.height - 24 - 2 * 25);  // the footer line, above the closing space
}

}  // namespace
}  // namespace quorvel
