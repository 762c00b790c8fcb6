#include "hardware/raster/dot_threshold.hpp"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(DotThreshold, DarkOpaquePixelsBecomeDots) {
  struct Case {
    std::uint8_t r, g, b, a;
    bool black;
  };
  const std::vector<Case> cases = {
      {149, 149, 149, 255, true},   // anti-aliased grey of luminance 149
      {150, 150, 150, 255, false},  // 150 stays white
      {0, 0, 0, 255, true},        {255, 255, 255, 255, false},
      {0, 0, 0, 127, false},                                // too transparent
      {0, 0, 0, 128, true},        {255, 0, 0, 255, true},  // red: 76.2
      {0, 255, 0, 255, true},                               // green: 149.7, just below the limit
      {0, 255, 3, 255, false},                              // 150.03

  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a));
    EXPECT_EQ(isDotBlack(c.r, c.g, c.b, c.a), c.black);
  }
}

TEST(DotThreshold, ArgbRowsLandInTheirImageRows) {
  // Three pixels wide, two rows: black, grey 149, white / white, white, black.
  const std::vector<std::uint32_t> pixels = {0xff000000, 0xff959595, 0xffffffff,
                                             0xffffffff, 0xffffffff, 0xff000000};
  BitImage image = blankImage(3, 4);
  thresholdArgbRows(reinterpret_cast<const std::uint8_t*>(pixels.data()), 12, 2, image, 2);
  EXPECT_EQ(image.data, (std::vector<std::uint8_t>{0, 0, 0b11000000, 0b00100000}));
}

}  // namespace
}  // namespace quorvel
