// The rasteriser behind the drivers: a receipt document of the printing side drawn as dots,
// its codes readable by an independent reader.
#include "hardware/raster/document_raster.hpp"

#include <gtest/gtest.h>

#include "hardware/testing/symbol_reader.hpp"

namespace quorvel {
namespace {

// A right-to-left receipt that mixes Arabic with Latin text and digits, and has one item with a
// note and one without. Barcode and QR data differ, so a reader's result shows which symbol it
// came from.
ReceiptDocument arabicSale() {
  ReceiptDocument d;
  d.direction = TextDirection::Rtl;
  d.header.businessName = "بقالة الوسط";
  d.header.lines = {"شارع العربي بن مهيدي"};
  d.title = "تذكرة";
  d.meta = {{"رقم", "R01-000042"}};
  d.items = {{"حليب 1 ل", "2 x 110,00", "220,00 DA", std::nullopt},
             {"Café moulu 250 g", "1 x 450,00", "450,00 DA", "remise 10 %"}};
  d.totals = {{"المجموع", "670,00 DA", true}};
  d.payments = {{"نقدا", "700,00 DA"}, {"الباقي", "30,00 DA"}};
  d.footer = {"شكرا لزيارتكم"};
  d.barcodeData = "R01-000042";
  d.qrData = "R01-000042|670,00";
  return d;
}

// 576 dots are 72 bytes a row with no padding. The data size is checked against the height the
// rasteriser chose, of which only a lower bound is fixed here.
TEST(DocumentRaster, DrawsTheDocumentAtThePrintersWidthWithReadableCodes) {
  const BitImage image = rasterizeDocument(arabicSale(), 576);
  EXPECT_EQ(image.width, 576);
  EXPECT_EQ(image.bytesPerRow, 72);
  EXPECT_GT(image.height, 200);
  EXPECT_EQ(image.data.size(), static_cast<std::size_t>(image.bytesPerRow * image.height));

  // Each symbol is recorded as type and data together, then sorted, so the test does not depend on
  // the order in which the reader finds them. Comparing the whole list also fails on an extra or
  // repeated symbol.
  std::vector<std::string> found;
  for (const auto& symbol : testing::readSymbols(image, "document-raster-ar")) {
    found.push_back(symbol.type + ":" + symbol.data);
  }
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"CODE-128:R01-000042", "QR-Code:R01-000042|670,00"}));
}

// The document sets only a business name and leaves its other texts empty, which must arrive as
// absent values instead of empty strings.
TEST(DocumentRaster, EmptyTextsAddNoBlocksAndBadWidthsAreRefused) {
  ReceiptDocument bare;
  bare.header.businessName = "Épicerie";
  RasterReceipt r = rasterReceiptOf(bare);
  EXPECT_EQ(r.title, std::nullopt);
  EXPECT_EQ(r.barcodeData, std::nullopt);
  EXPECT_EQ(r.qrData, std::nullopt);
  EXPECT_THROW(rasterizeDocument(bare, 0), std::invalid_argument);
  // The shift is made on a 64-bit one, since a plain int cannot be shifted by 40. The result is
  // beyond int's range, so it must be refused rather than narrowed to a width.
  EXPECT_THROW(rasterizeDocument(bare, std::int64_t{1} << 40), std::invalid_argument);
}

}  // namespace
}  // namespace quorvel
