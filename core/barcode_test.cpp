/*
 * Exercises the barcode functions mostly through tables of codes and expected results, with the
 * failing code traced on each mismatch. Several codes recur across the tests, so that a number's
 * check digit, expansion, lookup keys and symbology are seen to agree. Generated in-store codes
 * are passed back through validation and detection, and symbology names are converted both ways.
 */
#include "core/barcode.hpp"

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {

// Lets GoogleTest print a symbology by name in failure messages. It must stay in the enum's
// namespace, outside the anonymous one, to be found by argument-dependent lookup.
void PrintTo(Symbology s, std::ostream* os) {
  *os << symbologyName(s);
}

namespace {

TEST(GtinCheckDigit, FollowsTheModulo10Rule) {
  struct Case {
    std::string digits;
    int expected;
  };
  // For 9638507 the weighted sum from the right is 21 + 0 + 15 + 8 + 9 + 6 + 27 = 86, which leaves
  // 4. The lengths are both odd and even, so weighting from the left would fail some rows.
  const std::vector<Case> cases = {
      {"203000000001", 2},   // in-store code of device 3
      {"400638133393", 1},   // EAN-13 4006381333931
      {"9638507", 4},        // EAN-8 96385074
      {"03600029145", 2},    // UPC-A 036000291452
      {"", 0},               // nothing to weigh
      {"1234567890123", 1},  // GTIN-14 12345678901231
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(gtinCheckDigit(c.digits), c.expected);
  }
  EXPECT_THROW(gtinCheckDigit("12a4"), std::invalid_argument);
}

TEST(IsValidGtin, AcceptsOnlyGs1LengthsWithTheRightCheckDigit) {
  struct Case {
    std::string code;
    bool valid;
  };
  // The code with a letter inside and the one with a trailing space have 13 and 14 characters,
  // both permitted lengths, so it is the digit test that refuses them.
  const std::vector<Case> cases = {
      {"4006381333931", true},     {"4006381333932", false},  // wrong check digit
      {"036000291452", true},      {"96385074", true},
      {"12345678901231", true},    {"12345678901232", false},
      {"0036000291452", true},     {"123456789012345", false},  // 15 digits
      {"1234567", false},          {"", false},
      {"40063813339a1", false},    {"4006381333931 ", false},
      {"\xD9\xA4\xD9\xA0", false},  // Arabic-Indic digits are not ASCII digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(isValidGtin(c.code), c.valid);
  }
}

TEST(UpceToUpca, ExpandsEveryPatternAndRefusesWrongCheckDigits) {
  struct Case {
    std::string upce;
    std::optional<std::string> upca;
  };
  // Both wrong-check-digit rows differ from a valid row only in their last digit, which shows that
  // the check digit alone decides there.
  const std::vector<Case> cases = {
      {"01234565", "012345000065"},                              // d6 in 5..9
      {"04252614", "042100005264"},                              // d6 = 1 -> d1 d2 d6 0000 d3 d4 d5
      {"01234531", "012300000451"},                              // d6 = 3
      {"01234543", "012340000053"},                              // d6 = 4
      {"01234544", std::nullopt},   {"01234566", std::nullopt},  // wrong check digit
      {"21234565", std::nullopt},                                // number system 2
      {"0123456", std::nullopt},                                 // 7 digits
      {"0123456A", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.upce);
    auto upca = upceToUpca(c.upce);
    if (c.upca) {
      // ASSERT stops the test here, so the optional is never dereferenced while empty.
      ASSERT_TRUE(upca.has_value());
      EXPECT_EQ(*upca, *c.upca);
      EXPECT_TRUE(isValidGtin(*upca));
    } else {
      EXPECT_FALSE(upca.has_value());
    }
  }
}

TEST(BarcodeLookupKeys, AddsExpansionsAndLeadingZeroForms) {
  struct Case {
    std::string code;
    std::vector<std::string> keys;
  };
  // Whole vectors are compared, so the order of keys and the absence of duplicates are checked
  // too. 01234565 first expands to twelve digits, and that new key then gains its leading zero.
  const std::vector<Case> cases = {
      {"01234565", {"01234565", "012345000065", "0012345000065"}},
      {"036000291452", {"036000291452", "0036000291452"}},
      {"0036000291452", {"0036000291452", "036000291452"}},
      {"4006381333931", {"4006381333931"}},
      {"96385074", {"96385074"}},  // EAN-8 with number system 9: no UPC-E reading
      {"LAI-01-00042", {"LAI-01-00042"}},
      {"01234566", {"01234566"}},  // not a valid UPC-E: no expansion
      {"", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(barcodeLookupKeys(c.code), c.keys);
  }
}

TEST(DetectSymbology, FirstMatchingRuleWins) {
  struct Case {
    std::string code;
    Symbology expected;
  };
  // 04252614 reaches the UPC-E rule because, read as EAN-8, its first seven digits weigh 3 + 6 + 6
  // + 5 + 6 + 4 + 0 = 30 and call for check digit 0, not 4. The rows of 48 and 49 letters fix the
  // boundary between CODE39 and QR.
  const std::vector<Case> cases = {
      {"4006381333931", Symbology::EAN13},
      {"036000291452", Symbology::UPCA},
      {"96385074", Symbology::EAN8},
      {"01234565", Symbology::EAN8},  // UPC-E whose own check digit is also EAN-8 valid
      {"04252614", Symbology::UPCE},
      {"12345670", Symbology::EAN8},          // valid EAN-8 that also expands as UPC-E
      {"12345678901231", Symbology::CODE39},  // GTIN-14 is not printed as such
      {"4006381333932", Symbology::CODE39},   // wrong check digit
      {std::string(49, 'A'), Symbology::QR},
      {std::string(48, 'A'), Symbology::CODE39},
      {"HTTPS://x", Symbology::QR},
      {"http://shop.dz/p/1", Symbology::QR},
      {"ABC-123", Symbology::CODE39},
      {"A B.$/+%", Symbology::CODE39},
      {"abc", Symbology::CODE128},
      {"LAIT#1", Symbology::CODE128},
      {"", Symbology::CODE128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(detectSymbology(c.code), c.expected);
  }
}

TEST(DetectSymbology, SupportsTheLabelRuleAndNames) {
  EXPECT_EQ(detectSymbologyForLabel("4006381333931", std::nullopt), Symbology::EAN13);
  // Preferring EAN13 doesn't change the detected EAN8; the next line shows that a CODE128
  // preference does override.
  EXPECT_EQ(detectSymbologyForLabel("96385074", Symbology::EAN13), Symbology::EAN8);
  EXPECT_EQ(detectSymbologyForLabel("4006381333931", Symbology::CODE128), Symbology::CODE128);
  EXPECT_EQ(detectSymbologyForLabel("036000291452", Symbology::EAN13), Symbology::CODE128);
  EXPECT_EQ(detectSymbologyForLabel("ABC-123", std::nullopt), Symbology::CODE128);

  // Lists every enumerator by hand, so a new symbology must be added here to have its round trip
  // tested.
  for (auto s : {Symbology::EAN13, Symbology::UPCA, Symbology::EAN8, Symbology::UPCE, Symbology::QR,
                 Symbology::CODE39, Symbology::CODE128}) {
    EXPECT_EQ(symbologyFromName(symbologyName(s)), s);
  }
  // Names are matched exactly, including case.
  EXPECT_EQ(symbologyFromName("ean13"), std::nullopt);
}

TEST(GenerateInternalEan13, BuildsValidInStoreCodes) {
  EXPECT_EQ(generateInternalEan13(3, 1), "2030000000012");
  EXPECT_EQ(generateInternalEan13(0, 0).size(), 13u);
  // The smallest and largest arguments must both fill exactly 13 digits. For 0 and 0 the only
  // weighted digit is the leading 2, so the check digit is 8.
  for (auto [device, sequence] : std::vector<std::pair<int, int>>{{0, 0}, {99, 999999999}}) {
    std::string code = generateInternalEan13(device, sequence);
    SCOPED_TRACE(code);
    EXPECT_TRUE(isValidGtin(code));
    EXPECT_EQ(detectSymbology(code), Symbology::EAN13);
  }
  EXPECT_THROW(generateInternalEan13(100, 1), std::range_error);
  EXPECT_THROW(generateInternalEan13(-1, 1), std::range_error);
  EXPECT_THROW(generateInternalEan13(1, 1000000000), std::range_error);
  EXPECT_THROW(generateInternalEan13(1, -1), std::range_error);
  // The same call is already required to throw a few lines above, so this block needs to check
  // only the message.
  try {
    generateInternalEan13(100, 1);
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "deviceNumber must be 0-99");
  }
}

TEST(GenerateSku, TakesLatinLettersWithoutAccents) {
  struct Case {
    std::string name;
    int device;
    int sequence;
    std::string expected;
  };
  // Non-ASCII names are spelled as UTF-8 bytes. Some literals are split after an escape because a
  // hexadecimal escape takes in all following hex digits, so the c of "cole" or the final e would
  // otherwise join it.
  const std::vector<Case> cases = {
      {"Lait", 1, 42, "LAI-01-00042"},
      {"\xC3\x89", 2, 7, "EXX-02-00007"},                          // É
      {"Ab", 10, 123456, "ABX-10-123456"},                         // long sequence kept
      {"\xD8\xAD\xD9\x84\xD9\x8A\xD8\xA8", 3, 1, "PRD-03-00001"},  // حليب
      {"", 3, 1, "PRD-03-00001"},
      {"  \xC3\xA9"
       "cole 2 b",
       0, 0, "ECO-00-00000"},  // école
      {"7up citron", 5, 5, "UPC-05-00005"},
      {"stra\xC3\x9F"
       "e",
       1, 1, "STR-01-00001"},  // ß upper-cases to SS
      {"\xC3\x9F", 1, 1, "SSX-01-00001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(generateSku(c.name, c.device, c.sequence), c.expected);
  }
}

}  // namespace
}  // namespace quorvel
