/*
 * Pins the exact bytes the encoder and the Windows-1252 conversion produce. Short commands are
 * compared whole against literal byte lists, so a changed constant or argument order shows at
 * once. Raster output is too long for that, so bands() first splits the stream into its headers
 * and the tests then probe chosen offsets.
 */
#include "hardware/escpos/escpos_encoder.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "hardware/escpos/cp1252.hpp"

namespace quorvel {
namespace {

// Takes ints so that tables can list plain decimal values without a cast on each; a value above
// 255 would be cut to its low byte.
Bytes b(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// Besides the plain commands, the table covers values at or past their limits: code page 300 folds
// to 300 - 256 = 44, size(0, 9) becomes 1 by 8 and so 0 * 16 + 7 = 7, and 300 feeds stop at 255.
TEST(EscPosEncoder, CommandBytes) {
  struct Case {
    const char* what;
    Bytes actual;
    Bytes expected;
  };
  const Case cases[] = {
      {"initialize with table 16", EscPosEncoder().initialize().encode(), b({27, 64, 27, 116, 16})},
      {"code page beyond a byte", EscPosEncoder(300).initialize().encode(),
       b({27, 64, 27, 116, 44})},
      {"align",
       EscPosEncoder().align(Align::Left).align(Align::Center).align(Align::Right).encode(),
       b({27, 97, 0, 27, 97, 1, 27, 97, 2})},
      {"bold", EscPosEncoder().bold(true).bold(false).encode(), b({27, 69, 1, 27, 69, 0})},
      {"size clamped", EscPosEncoder().size(0, 9).encode(), b({29, 33, 7})},
      {"size 2x2", EscPosEncoder().size(2, 2).encode(), b({29, 33, 17})},
      {"feed capped", EscPosEncoder().feed(300).encode(), b({27, 100, 255})},
      {"line", EscPosEncoder().line("é").encode(), b({233, 10})},
      {"barcode", EscPosEncoder().barcode128("ABC").encode(),
       b({29, 104, 60, 29, 119, 2, 29, 72, 2, 29, 107, 73, 5, 123, 66, 65, 66, 67, 10})},
      {"cut", EscPosEncoder().cut().encode(), b({29, 86, 66, 3})},
      {"drawer pin 2", EscPosEncoder().openDrawer().encode(), b({27, 112, 0, 25, 250})},
      {"drawer pin 5", EscPosEncoder().openDrawer(5).encode(), b({27, 112, 1, 25, 250})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.actual, c.expected);
  }
}

// The ten digits make the store command announce 10 + 3 = 13. The whole stream is compared, so the
// order of model, module size, error correction, data and print is fixed as well.
TEST(EscPosEncoder, QrAnnouncesPayloadLength) {
  Bytes out = EscPosEncoder().qr("0123456789").encode();
  Bytes expected = b({29, 40, 107, 4, 0, 49, 65, 50, 0,  29, 40,  107, 3, 0,  49, 67, 6,
                      29, 40, 107, 3, 0, 49, 69, 49, 29, 40, 107, 13,  0, 49, 80, 48});
  for (char c : std::string("0123456789")) expected.push_back(static_cast<std::uint8_t>(c));
  for (int v : {29, 40, 107, 3, 0, 49, 81, 48}) expected.push_back(static_cast<std::uint8_t>(v));
  EXPECT_EQ(out, expected);
  // 300 characters: k = 303 = 47 + 1 * 256.
  Bytes big = EscPosEncoder().qr(std::string(300, 'x')).encode();
  // The three commands ahead of the store command take 9 + 8 + 8 = 25 bytes and its own prefix 29
  // 40 107 three more, which puts the two length bytes at 28 and 29.
  EXPECT_EQ(big[28], 47);
  EXPECT_EQ(big[29], 1);
}

// Offsets of every GS v 0 header in the stream with the rows it announces.
std::vector<std::pair<std::size_t, int>> bands(const Bytes& s, int bytesPerRow) {
  std::vector<std::pair<std::size_t, int>> out;
  std::size_t i = 0;
  // The walk jumps from header to header by the size each one announces, so image bytes that
  // happen to read 29 118 are not mistaken for a band. It ends at the first position that holds no
  // header.
  while (i + 8 <= s.size() && s[i] == 29 && s[i + 1] == 118) {
    const int rows = s[i + 6] | (s[i + 7] << 8);
    out.emplace_back(i, rows);
    i += 8 + static_cast<std::size_t>(rows * bytesPerRow);
  }
  return out;
}

// At 576 dots a row takes 72 bytes, and 300 rows split as 128 + 128 + 44. Each byte is its own
// index modulo 256, so misplaced rows can be told apart from blank ones.
TEST(EscPosEncoderRaster, ThreeHundredRowsGoInBandsOf128_128_44) {
  BitImage image = blankImage(576, 300);
  for (std::size_t i = 0; i < image.data.size(); ++i) image.data[i] = static_cast<std::uint8_t>(i);
  const Bytes out = EscPosEncoder().raster(image).encode();
  const auto found = bands(out, 72);
  // An ASSERT rather than an EXPECT, because the lines below index three bands.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].second, 128);
  EXPECT_EQ(found[1].second, 128);
  EXPECT_EQ(found[2].second, 44);
  EXPECT_EQ(out.size(), 3 * 8 + image.data.size());
  // Header: GS v 0 m=0, 72 bytes per row low first, 128 rows low first; then the rows in order.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{29, 118, 48, 0, 72, 0, 128, 0}));
  EXPECT_EQ(out[8 + 5], image.data[5]);
  EXPECT_EQ(out[found[2].first + 8], image.data[256 * 72]);
  EXPECT_EQ(out.back(), image.data.back());
}

// Six bytes are due but the image holds three. The first band of two rows takes all three and one
// zero; the second, a single row, lies wholly past the data and is two zeros.
TEST(EscPosEncoderRaster, MissingBytesGoAsZeroAndEmptyImagesSendNothing) {
  BitImage shortData{.width = 16, .height = 3, .bytesPerRow = 2, .data = {0xff, 0xff, 0xff}};
  EXPECT_EQ(EscPosEncoder().raster(shortData, 2).encode(),
            (Bytes{29, 118, 48, 0, 2, 0, 2, 0, 0xff, 0xff, 0xff, 0,  //
                   29, 118, 48, 0, 2, 0, 1, 0, 0,    0}));
  EXPECT_TRUE(EscPosEncoder().raster(blankImage(576, 0)).encode().empty());
  EXPECT_THROW(EscPosEncoder().raster(shortData, 0), std::invalid_argument);
}

// The printable flag is needed beside the bytes because 63 is ambiguous: a typed "?" and a
// replaced Arabic letter encode alike, yet only the first counts as printable.
TEST(Cp1252, EncodesPerCodePoint) {
  struct Case {
    const char* in;
    Bytes out;
    bool printable;
  };
  const Case cases[] = {
      {"abc?", b({97, 98, 99, 63}), true},
      {"é", b({233}), true},
      {"ą", b({97}), true},
      {"ő", b({111}), true},
      {"ش", b({63}), false},
      {"\xF0\x9F\x98\x80", b({63}), false},  // one emoji, one "?"
      {"1\u00a0000,00\u00a0€", b({49, 32, 48, 48, 48, 44, 48, 48, 32, 128}), true},
      {"1\u202f000", b({49, 32, 48, 48, 48}), true},
      {"«Œuvre» – “ok” …",
       b({171, 140, 117, 118, 114, 101, 187, 32, 150, 32, 147, 111, 107, 148, 32, 133}), true},
      {"e\u0301", b({101}), true},  // already decomposed: the mark adds nothing
      {"\x80", b({63}), false},     // invalid UTF-8
      {"\u0085", b({63}), false},   // a C1 control is not in the table
      {"", b({}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(encodeCp1252(c.in), c.out);
    EXPECT_EQ(isCp1252Printable(c.in), c.printable);
  }
}

}  // namespace
}  // namespace quorvel
