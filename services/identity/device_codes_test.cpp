// Store and device codes, and the receipt prefix built from them.
#include "services/identity/device_codes.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(DeviceCodes, NormalizeCode) {
  struct Case {
    std::string in;
    std::string want;
  } cases[] = {
      {"alg 1", "ALG1"}, {"  alg-1  ", "ALG1"}, {"abcdefghij", "ABCDEFGH"},
      {"p01", "P01"},    {"-_.!?", ""},         {"éàü", ""},
      {"", ""},          {"Straße", "STRASSE"}, {"caisse n°2", "CAISSEN2"},
      {"٣٤٥", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(normalizeCode(c.in), c.want);
  }
}

TEST(DeviceCodes, ReceiptPrefix) {
  EXPECT_EQ(receiptPrefix("ALG1", "P01"), "ALG1-P01-");
}

}  // namespace
}  // namespace quorvel
