/*
 * Checks the SVG by searching its text for sizes, bars and captions. The expected values follow
 * from the module, height and quiet zone in use, so changing a default option or the order of
 * attributes breaks these tests.
 */
#include "hardware/symbols/barcode_svg.hpp"

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"
#include "hardware/symbols/ean.hpp"

namespace quorvel {
namespace {

// Sum of the widths of the black bars drawn.
int barWidth(const std::string& svg) {
  // The background rectangle has no x or y attribute, so it does not match and only bars are
  // summed.
  static const std::regex bar("<rect x=\"\\d+\" y=\"0\" width=\"(\\d+)\"");
  int sum = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator();
       ++it) {
    sum += std::stoi((*it)[1]);
  }
  return sum;
}

TEST(BarcodeSvg, Ean13CompletesTheCheckDigitAndDraws95Modules) {
  const std::string svg = barcodeSvg("200000000001", Symbology::EAN13);
  // (95 modules + 2 × 10 quiet) × 2 units wide, 60 high without text.
  EXPECT_NE(svg.find("viewBox=\"0 0 230 60\" width=\"230\" height=\"60\""), std::string::npos);
  const std::string pattern = encodeEan13("2000000000015");
  // The SVG was asked for with 12 digits and the pattern with all 13, so equal dark widths fit a
  // completed check digit. The factor 2 is the default module.
  EXPECT_EQ(barWidth(svg), 2 * static_cast<int>(std::count(pattern.begin(), pattern.end(), '1')));
  EXPECT_NE(svg.find("<rect x=\"20\" y=\"0\" width=\"2\""), std::string::npos);  // first guard bar
  EXPECT_NE(svg.find("crispEdges"), std::string::npos);
  EXPECT_EQ(svg.find("<text"), std::string::npos);
}

TEST(BarcodeSvg, TextUnderTheBarsWithoutMarkup) {
  const std::string svg = barcodeSvg("A<b>&C", Symbology::CODE128,
                                     {.module = 1, .height = 50, .quietZone = 6, .showText = true});
  EXPECT_NE(svg.find("height=\"64\""), std::string::npos);  // 50 + 14 for the text
  // The caption's baseline lies 12 units below the bars: 50 + 12.
  EXPECT_NE(svg.find("y=\"62\""), std::string::npos);
  EXPECT_NE(svg.find(">AbC</text>"), std::string::npos);
}

TEST(BarcodeSvg, OtherSymbologiesPrintAsCode128AndBadCodesRaise) {
  // Identical strings show that CODE39 takes the Code 128 path. "123" would be valid there, so the
  // error below shows that EAN8 keeps its own encoder.
  EXPECT_EQ(barcodeSvg("ABC-123", Symbology::CODE39), barcodeSvg("ABC-123", Symbology::CODE128));
  EXPECT_EQ(testing::domainError([] { barcodeSvg("123", Symbology::EAN8); }).message(),
            "EAN-8 needs 7 or 8 digits");
}

}  // namespace
}  // namespace quorvel
