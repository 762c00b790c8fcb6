#include "hardware/raster/number_protection.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Shows the embedding marks as [ and ] so a failure reads plainly.
std::string marked(std::string s) {
  for (auto [mark, shown] : {std::pair{"\u202a", "["}, std::pair{"\u202c", "]"}}) {
    for (std::size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at)) {
      s.replace(at, 3, shown);
    }
  }
  return s;
}

TEST(ProtectNumbers, EmbedsEachNumberRun) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"المجموع 1 500,50", "المجموع [1 500,50]"},
      {"1.500,50 DZD", "[1.500,50] DZD"},  // ar-DZ amount
      {"2 x 50,00", "[2 x 50,00]"},
      {"1,5 × 120,00", "[1,5 × 120,00]"},
      {"3×4", "[3×4]"},
      {"15/12/2026 14:05", "[15/12/2026 14:05]"},
      {"−60 (الرصيد 240)", "[−60] (الرصيد [240])"},
      {"تخفيض -1 000,00", "تخفيض [-1 000,00]"},
      {"1\u00a0500,50", "[1\u00a0500,50]"},
      {"1\u202f500,50", "[1\u202f500,50]"},
      {"7", "[7]"},
      // A separator or multiplication sign not followed by a digit ends the run before it.
      {"2 xylophones", "[2] xylophones"},
      {"12, 13.", "[12, 13]."},  // a white space before a digit continues the run
      {"N° 5-", "N° [5]-"},
      {"S01-D01-000123", "S[01]-D[01][-000123]"},
      {"بدون أرقام", "بدون أرقام"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(marked(protectNumbers(c.in)), c.out);
  }
}

TEST(ProtectNumbers, KeepsMalformedBytesInPlace) {
  const std::string in = std::string("a\xff") + "1 2";
  EXPECT_EQ(protectNumbers(in), std::string("a\xff") + "\u202a1 2\u202c");
}

}  // namespace
}  // namespace quorvel
