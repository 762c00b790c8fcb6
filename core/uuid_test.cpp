/*
 * Checks the identifier's time prefix, its fixed digits and random tail, and the refusal of
 * instants out of range, with given instants instead of a clock.
 */
#include "core/uuid.hpp"

#include <regex>
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(Uuidv7, CarriesTheInstantInTheFirst48Bits) {
  struct Case {
    std::int64_t nowMs;
    std::string prefix;
  };
  // The smallest instant, an ordinary one and the largest that fits; each prefix runs one digit
  // past the instant, to the version.
  const Case cases[] = {
      {0, "00000000-0000-7"},
      {1700000000000, "018bcfe5-6800-7"},
      {(std::int64_t{1} << 48) - 1, "ffffffff-ffff-7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nowMs);
    EXPECT_EQ(uuidv7(c.nowMs).substr(0, c.prefix.size()), c.prefix);
  }
}

TEST(Uuidv7, HasVersionVariantAndRandomTail) {
  const std::regex shape("^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  std::set<char> variantDigits;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = uuidv7(1700000000000);
    ASSERT_TRUE(std::regex_match(id, shape)) << id;
    // Index 19 opens the fourth group: 8 + 1 + 4 + 1 + 4 + 1 characters precede it.
    variantDigits.insert(id[19]);
    seen.insert(id);
  }
  // Same millisecond, yet every identifier differs, and the variant's two free bits vary.
  EXPECT_EQ(seen.size(), 2000u);
  EXPECT_EQ(variantDigits.size(), 4u);
}

TEST(Uuidv7, RejectsInstantsOutside48Bits) {
  EXPECT_THROW(uuidv7(-1), std::invalid_argument);
  EXPECT_THROW(uuidv7(std::int64_t{1} << 48), std::invalid_argument);
}

}  // namespace
}  // namespace quorvel
