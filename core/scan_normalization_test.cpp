#include "core/scan_normalization.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// UTF-8 spellings of the AZERTY digit-row letters.
const std::string kE_ACUTE = "\xC3\xA9";  // é -> 2
const std::string kE_GRAVE = "\xC3\xA8";  // è -> 7
const std::string kC_CEDIL = "\xC3\xA7";  // ç -> 9
const std::string kA_GRAVE = "\xC3\xA0";  // à -> 0
const std::string kSECTION = "\xC2\xA7";  // § -> 6

TEST(NormalizeScan, MapsAzertyDigitRowOnlyWhenTriggered) {
  struct Case {
    std::string raw;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"&" + kE_ACUTE + "\"'(", "12345"},
      {"\t&" + kE_ACUTE + "\"'(\r", "12345"},
      {"&" + kE_ACUTE + "\"'(-" + kE_GRAVE + "_" + kC_CEDIL + kA_GRAVE + kSECTION, "12345678906"},
      {"123-456", "123-456"},                              // hyphens alone never trigger
      {"&23-456", "1236456"},                              // once triggered, hyphens are 6
      {kE_ACUTE + "\"'", kE_ACUTE + "\"'"},                // three characters are never mapped
      {"A" + kE_ACUTE + "\"'(", "A" + kE_ACUTE + "\"'("},  // a foreign character stops it
      {"3017620422003", "3017620422003"},
      {"  LAI-01-00042\n", "LAI-01-00042"},
      {std::string("40\x00"
                   "06\x7F"
                   "381333931",
                   15),
       "4006381333931"},
      {"\xC2\xA0 12345 \xE2\x80\xAF", "12345"},  // no-break and narrow no-break spaces
      {"\r\n\t", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(normalizeScan(c.raw), c.expected);
  }
}

TEST(NormalizeScan, RemovesPrefixAndSuffixOnce) {
  EXPECT_EQ(normalizeScan("XY12345Y", {.prefix = "X", .suffix = "Y"}), "Y12345");
  EXPECT_EQ(normalizeScan(" ]E0 4006381333931 #\r", {.prefix = "]E0", .suffix = "#"}),
            "4006381333931");
  EXPECT_EQ(normalizeScan("12345", {.prefix = "99", .suffix = "00"}), "12345");
  // The affixes come off before the keyboard mapping, so they may be mapped characters.
  EXPECT_EQ(normalizeScan("&" + kE_ACUTE + "\"'(&", {.prefix = "", .suffix = "&"}), "12345");
  EXPECT_EQ(normalizeScan("X", {.prefix = "X", .suffix = "X"}), "");
}

TEST(NormalizeScan, LeavesInvalidUtf8Unchanged) {
  const std::string raw =
      "12\xFF"
      "34";
  EXPECT_EQ(normalizeScan(raw), raw);
}

}  // namespace
}  // namespace quorvel
