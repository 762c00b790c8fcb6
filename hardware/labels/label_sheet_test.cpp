#include "hardware/labels/label_sheet.hpp"

#include <string>

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"

namespace quorvel {
namespace {

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(LabelSheet, OnePagePerCopyWithEscapedTexts) {
  LabelPrinterSettings s;
  s.showSku = true;
  const std::vector<LabelJob> jobs = {
      testLabelJob(),
      {.name = "Biscuits <Choco> & \"Lait\"",
       .barcode = "9638507",
       .sku = "BIS-01-00007",
       .price = "85,00 DA",
       .copies = 2},
  };
  s.barcodeType = LabelSymbology::Code128;
  const std::string html = labelSheetHtml(jobs, s);
  EXPECT_EQ(count(html, "<section class=\"label\">"), 3u);
  EXPECT_EQ(count(html, "<svg"), 3u);
  EXPECT_NE(html.find("@page{size:50mm 30mm;margin:0}"), std::string::npos);
  EXPECT_NE(html.find("padding:2mm"), std::string::npos);
  EXPECT_NE(html.find("max-height:16mm"), std::string::npos);
  EXPECT_NE(html.find("Biscuits &lt;Choco&gt; &amp; &quot;Lait&quot;"), std::string::npos);
  EXPECT_EQ(html.find("<Choco>"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"price\">100,00 DA</span><span class=\"sku\">TST-00-00001"),
            std::string::npos);
  // In order: the test label first.
  EXPECT_LT(html.find("TEST LABEL"), html.find("Biscuits"));

  s.showPrice = false;
  s.showName = false;
  const std::string bare = labelSheetHtml({testLabelJob()}, s);
  EXPECT_EQ(bare.find("TEST LABEL</div>"), std::string::npos);
  EXPECT_NE(bare.find("<span class=\"price\"></span>"), std::string::npos);
}

TEST(LabelSheet, ACodeTheEncoderRefusesFailsTheSheet) {
  LabelPrinterSettings s;  // EAN-13
  EXPECT_EQ(testing::domainError([&] {
              labelSheetHtml({testLabelJob(), {.name = "x", .barcode = "LAI-01-00042"}}, s);
            }).message(),
            "EAN-13 needs 12 or 13 digits");
  s.widthMm = 0;
  EXPECT_EQ(testing::domainError([&] { labelSheetHtml({testLabelJob()}, s); }).message(),
            "Label width must be more than 0 and at most 108 mm");
}

}  // namespace
}  // namespace quorvel
