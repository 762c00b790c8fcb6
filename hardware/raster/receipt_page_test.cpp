/*
 * Checks the generated page by searching the HTML string for exact fragments, so a change to the
 * markup or the order of attributes and classes has to be matched here. One test covers a full
 * right-to-left receipt, the other a nearly empty one and a barcode the encoder rejects.
 */
#include "hardware/raster/receipt_page.hpp"

#include <string>

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"

namespace quorvel {
namespace {

// Advances by one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ReceiptPage, SameDocumentAsHtml) {
  RasterReceipt r;
  r.direction = TextDirection::Rtl;
  r.businessName = "L'épicerie <Nour> & fils";
  r.headerLines = {"Oran"};
  r.isReprint = true;
  r.title = "وصل البيع";
  r.meta = {{"N°", "S01-D01-000123"}};
  r.items = {{"حليب", "2 x 120,00", "240,00", "تخفيض −20,00"}};
  r.totals = {{"المجموع الفرعي", "260,00"}, {"المجموع", "240,00 DZD", true}};
  r.footer = {"شكرًا لزيارتكم!", "\"à bientôt\""};
  r.barcodeData = "S01-D01-000123";
  const std::string html = receiptPageHtml(r, 58);

  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(html.rfind("<!doctype html><html dir=\"rtl\">", 0), 0u);
  EXPECT_NE(html.find("@page{size:58mm auto;margin:0}"), std::string::npos);
  EXPECT_NE(html.find("body{width:52mm;margin:0 3mm;"), std::string::npos);
  EXPECT_NE(html.find("<div class=\"name\">L&#39;épicerie &lt;Nour&gt; &amp; fils</div>"),
            std::string::npos);
  EXPECT_NE(html.find("&quot;à bientôt&quot;"), std::string::npos);
  EXPECT_NE(html.find("<div class=\"c b\">*** DUPLICATA / COPY ***</div>"), std::string::npos);
  EXPECT_NE(html.find("<div class=\"em\"><span>المجموع</span><span class=\"v\" dir=\"ltr\">240,00 "
                      "DZD</span></div>"),
            std::string::npos);
  EXPECT_NE(html.find("<div class=\"item\"><span>2 x 120,00</span>"), std::string::npos);
  EXPECT_NE(html.find("<div class=\"note\">تخفيض −20,00</div>"), std::string::npos);
  EXPECT_EQ(count(html, "<hr>"), 3u);  // no payments: no fourth rule
  EXPECT_EQ(count(html, "<svg"), 1u);
  EXPECT_NE(html.find(">S01-D01-000123</text>"), std::string::npos);
}

TEST(ReceiptPage, WithoutBarcodeAndWithBadBarcode) {
  RasterReceipt r;
  r.payments = {{"Espèces", "500,00"}};
  const std::string html = receiptPageHtml(r, 80);
  EXPECT_EQ(html.rfind("<!doctype html><html dir=\"ltr\">", 0), 0u);
  EXPECT_EQ(html.find("<svg"), std::string::npos);
  // The three fixed rules appear even with empty sections; the payment adds the fourth.
  EXPECT_EQ(count(html, "<hr>"), 4u);
  // The degree sign lies outside ASCII, so encoding fails and the error must reach the caller of
  // receiptPageHtml.
  r.barcodeData = "N° 5";
  EXPECT_EQ(testing::domainError([&] { receiptPageHtml(r, 80); }).message(),
            "Code 128 (set B) supports ASCII 32-127 only");
}

}  // namespace
}  // namespace quorvel
