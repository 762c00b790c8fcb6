/*
 * Checks the layout arithmetic by building small receipts, laying them out with a real text shaper
 * and comparing the resulting items with positions worked out by hand. Most expectations look only
 * at text runs, which a helper filters out of the item list in drawing order; rules, bars and QR
 * codes are inspected through the variant. Tests that assert exact tops rely on each text fitting
 * on one line, while widths that depend on the font are measured with the shaper instead of being
 * written as numbers.
 */
#include "hardware/raster/receipt_layout.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hardware/raster/raster_settings.hpp"
#include "hardware/symbols/code128.hpp"

namespace quorvel {
namespace {

// The shaper's constructor throws when no family in this list is installed, so these tests need
// one on the machine.
const std::string kFont(kDefaultReceiptFont);

// Copies the runs out, so the result stays usable when the layout passed in is a temporary.
std::vector<TextRun> runs(const ReceiptLayout& layout) {
  std::vector<TextRun> out;
  for (const auto& item : layout.items) {
    if (const auto* run = std::get_if<TextRun>(&item)) out.push_back(*run);
  }
  return out;
}

TEST(ReceiptMetrics, PaperWidths) {
  const ReceiptMetrics wide = receiptMetrics(576, TextDirection::Ltr);
  EXPECT_EQ(wide.base, 24);
  EXPECT_EQ(wide.margin, 6);
  EXPECT_EQ(wide.content, 564);
  const ReceiptMetrics narrow = receiptMetrics(384, TextDirection::Rtl);
  EXPECT_EQ(narrow.base, 19);
  // 1 % of 384 is 3.84, which rounds to 4; the right-to-left start edge is then 384 - 4 = 380.
  EXPECT_EQ(narrow.margin, 4);
  EXPECT_EQ(narrow.startX(), 380);
  EXPECT_EQ(narrow.endX(), 4);
  EXPECT_EQ(lineHeight(24), 31);
  // 1.3 × 19 = 24.7 rounds up, whereas 1.3 × 24 = 31.2 above rounds down.
  EXPECT_EQ(lineHeight(19), 25);
  EXPECT_EQ(nearestDot(2.5), 3);
}

TEST(ReceiptLayout, BarcodeModules) {
  const ReceiptMetrics wide = receiptMetrics(576, TextDirection::Ltr);
  EXPECT_EQ(barcodeModule(200, wide), 2);  // floor(0.9 × 564 ÷ 200) = 2
  EXPECT_EQ(barcodeModule(100, wide), 3);  // at most 3
  // With quiet zones the pattern is 320 modules: 640 dots at 2 per module, but 320 at 1.
  EXPECT_EQ(barcodeModule(300, wide), 1);  // 2-dot modules would run off the paper
  EXPECT_EQ(barcodeModule(560, wide), 0);  // not even 1-dot modules with quiet zones fit
}

TEST(ReceiptLayout, BlocksInOrderWithTheirHeights) {
  RasterReceipt r;
  r.businessName = "Supérette El Amel";
  r.headerLines = {"Oran"};
  r.isReprint = true;
  r.title = "TICKET DE CAISSE";
  r.meta = {{"N°", "S01-D01-000123"}};
  r.items = {{"Lait 1 L", "2 x 120,00", "240,00", "Promo -20,00"}};
  r.totals = {{"Sous-total", "260,00"}, {"TOTAL", "240,00 DZD", true}};
  r.payments = {{"Espèces - Reçu", "500,00"}};
  r.footer = {"Merci de votre visite !"};
  const TextShaper shaper(kFont, TextDirection::Ltr);
  const ReceiptLayout layout = layoutReceipt(r, receiptMetrics(576, TextDirection::Ltr), shaper);
  const std::vector<TextRun> t = runs(layout);
  struct Expected {
    std::string text;
    int size;
    bool bold;
    int anchorX;
    TextAlign align;
    int top;
  };
  // Height of one separator: 0.7 × 24 = 16.8, rounded to 17. Tops below are written as text
  // heights plus the number of separators already passed.
  const int sep = 17;
  // Tops add up line heights: size 36 takes 47 dots, 24 takes 31, 28 takes 36, 22 takes 29 and 34
  // takes 44. So the title at 109 is followed by the meta row at 109 + 36 = 145, before
  // separators. A row yields two runs with the same top, label first.
  const std::vector<Expected> expected = {
      {"Supérette El Amel", 36, true, 288, TextAlign::Center, 0},
      {"Oran", 24, false, 288, TextAlign::Center, 47},
      {"*** DUPLICATA / COPY ***", 24, true, 288, TextAlign::Center, 78 + sep},
      {"TICKET DE CAISSE", 28, true, 288, TextAlign::Center, 109 + sep},
      {"N°", 24, false, 6, TextAlign::Left, 145 + sep},
      {"S01-D01-000123", 24, false, 570, TextAlign::Right, 145 + sep},
      {"Lait 1 L", 24, true, 6, TextAlign::Left, 176 + 2 * sep},
      {"2 x 120,00", 24, false, 30, TextAlign::Left, 207 + 2 * sep},  // indented by B
      {"240,00", 24, false, 570, TextAlign::Right, 207 + 2 * sep},
      {"Promo -20,00", 22, false, 6, TextAlign::Left, 238 + 2 * sep},
      {"Sous-total", 24, false, 6, TextAlign::Left, 267 + 3 * sep},
      {"260,00", 24, false, 570, TextAlign::Right, 267 + 3 * sep},
      {"TOTAL", 34, true, 6, TextAlign::Left, 298 + 3 * sep},
      {"240,00 DZD", 34, true, 570, TextAlign::Right, 298 + 3 * sep},
      {"Espèces - Reçu", 24, false, 6, TextAlign::Left, 342 + 4 * sep},
      {"500,00", 24, false, 570, TextAlign::Right, 342 + 4 * sep},
      {"Merci de votre visite !", 24, false, 288, TextAlign::Center, 373 + 24 + 4 * sep},
  };
  ASSERT_EQ(t.size(), expected.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(t[i].text, expected[i].text);
    EXPECT_EQ(t[i].font.size, expected[i].size);
    EXPECT_EQ(t[i].font.bold, expected[i].bold);
    EXPECT_EQ(t[i].anchorX, expected[i].anchorX);
    EXPECT_EQ(t[i].align, expected[i].align);
    EXPECT_EQ(t[i].top, expected[i].top);
  }
  // Without barcode data the receipt ends with one base-size space after the footer.
  EXPECT_EQ(layout.height, expected.back().top + 31 + 24);
  // Separators follow the header, the meta rows and the items, and a fourth comes before the
  // payments because this receipt has some.
  int rules = 0;
  for (const auto& item : layout.items) rules += std::holds_alternative<DashedRule>(item);
  EXPECT_EQ(rules, 4);
}

TEST(ReceiptLayout, RightToLeftSwapsEdgesAndProtectsNumbers) {
  RasterReceipt r;
  r.direction = TextDirection::Rtl;
  r.items = {{"حليب", "2 x 120,00", "240,00", std::nullopt}};
  const TextShaper shaper(kFont, TextDirection::Rtl);
  // The metrics and the shaper both get the direction explicitly; setting it on the receipt alone
  // would not mirror the layout.
  const ReceiptLayout layout = layoutReceipt(r, receiptMetrics(576, TextDirection::Rtl), shaper);
  const std::vector<TextRun> t = runs(layout);
  ASSERT_EQ(t.size(), 4u);  // empty business name, item name, detail, total
  EXPECT_EQ(t[1].text, "حليب");
  EXPECT_EQ(t[1].anchorX, 570);
  EXPECT_EQ(t[1].align, TextAlign::Right);
  EXPECT_EQ(t[2].text, "\u202a2 x 120,00\u202c");
  EXPECT_EQ(t[2].anchorX, 570 - 24);  // indent moves inward from the right
  EXPECT_EQ(t[3].text, "\u202a240,00\u202c");
  EXPECT_EQ(t[3].anchorX, 6);
  EXPECT_EQ(t[3].align, TextAlign::Left);
}

// An Arabic product name on a French receipt reads right to left: its numbers are protected too.
TEST(ReceiptLayout, ArabicNamesOnLatinReceiptsKeepTheirNumbers) {
  RasterReceipt r;
  r.items = {{"زيت 5 لتر", "1 x 650,00", "650,00", std::nullopt}};
  const TextShaper shaper(kFont, TextDirection::Ltr);
  const std::vector<TextRun> t =
      runs(layoutReceipt(r, receiptMetrics(576, TextDirection::Ltr), shaper));
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1].text, "زيت \u202a5\u202c لتر");
  // The run stays at the left edge because alignment follows the metrics' direction, not the
  // letters in the text.
  EXPECT_EQ(t[1].align, TextAlign::Left);
  EXPECT_EQ(t[2].text, "1 x 650,00");
}

TEST(ReceiptLayout, LongLabelsWrapBesideTheirValue) {
  RasterReceipt r;
  const std::string words = "un libellé assez long pour occuper plusieurs lignes du ticket";
  r.totals = {{words + " " + words, "1 234 567,89 DZD"}};
  const TextShaper shaper(kFont, TextDirection::Ltr);
  const ReceiptLayout layout = layoutReceipt(r, receiptMetrics(576, TextDirection::Ltr), shaper);
  const std::vector<TextRun> t = runs(layout);
  const int valueWidth = shaper.width("1 234 567,89 DZD", {24, false});
  // Same formula as the layout's row without indent. It holds only while the value leaves more
  // than 40 % of the content width, 225.6 dots, for the label.
  const int room = 564 - valueWidth - 24;
  // Four runs are the blank business name, at least two label lines and the value, so this proves
  // that the label wrapped.
  ASSERT_GE(t.size(), 4u);
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    EXPECT_LE(shaper.width(t[i].text, {24, false}), room) << t[i].text;
  }
  // The value goes on the last label line.
  EXPECT_EQ(t.back().text, "1 234 567,89 DZD");
  EXPECT_EQ(t.back().top, t[t.size() - 2].top);
}

TEST(ReceiptLayout, BarcodeAndQrBlocks) {
  RasterReceipt r;
  r.barcodeData = "S01-D01-000123";
  r.qrData = "https://quorvel.example/r/1";
  const TextShaper shaper(kFont, TextDirection::Ltr);
  const ReceiptLayout layout = layoutReceipt(r, receiptMetrics(576, TextDirection::Ltr), shaper);
  // Both pointers refer to elements inside layout.items and stay valid only while that vector is
  // left unchanged.
  const BarsRun* bars = nullptr;
  const QrRun* qr = nullptr;
  for (const auto& item : layout.items) {
    if (const auto* b = std::get_if<BarsRun>(&item)) bars = b;
    if (const auto* q = std::get_if<QrRun>(&item)) qr = q;
  }
  ASSERT_NE(bars, nullptr);
  ASSERT_NE(qr, nullptr);
  const int length = static_cast<int>(encodeCode128("S01-D01-000123").size());
  // 3 dots need a pattern of at most 169 modules here, since 0.9 × 564 / 3 = 169.2.
  EXPECT_EQ(bars->module, 3);
  EXPECT_EQ(bars->height, 58);  // nearest(2.4 × 24)
  EXPECT_EQ(bars->left, nearestDot((576 - length * 3) / 2.0));
  // Half the content is 282 dots, so a matrix of up to 47 modules a side reaches the cap of 6.
  EXPECT_EQ(qr->module, 6);
  // The printed number and a base-size space lie between the bars and the QR code.
  EXPECT_GT(qr->top, bars->top + bars->height);
  EXPECT_EQ(layout.height, qr->top + qr->matrix.size * 6 + 24);

  // Bars that cannot fit are left out; the number is still printed.
  r.barcodeData = std::string(60, 'A');
  r.qrData.reset();
  // The temporary shaper is enough because the layout stores texts and positions, not the shaper.
  const ReceiptLayout tooLong = layoutReceipt(r, receiptMetrics(384, TextDirection::Ltr),
                                              TextShaper(kFont, TextDirection::Ltr));
  for (const auto& item : tooLong.items) EXPECT_FALSE(std::holds_alternative<BarsRun>(item));
  // Joining the runs makes the check independent of where the long number wraps, and also shows
  // that no hyphen was inserted at a cut.
  std::string printed;
  for (const auto& run : runs(tooLong)) printed += run.text;
  EXPECT_EQ(printed, std::string(60, 'A'));
}

}  // namespace
}  // namespace quorvel
