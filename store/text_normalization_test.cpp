// Search texts and e-mail addresses.
#include "store/text_normalization.hpp"

#include <gtest/gtest.h>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

TEST(NormalizeSearch, PartsAccentsMarksCaseAndSpaces) {
  const std::optional<std::string> none;
  EXPECT_EQ(normalizeSearch("  Éclair ", none, "", "CAFE-01"), "eclair cafe-01");
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Crème  Brûlée\t\n", "creme brulee"},
      {"ÇA\u00A0VA", "ca va"},  // no-break space is white space
      {"مُحَمَّد", "محمد"},         // Arabic short vowels and shadda go
      {"\u0627\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u0670\u0646", "الرحمن"},  // incl. U+0670
      {"ÅNGSTRÖM", "angstrom"},
      {"Straße", "straße"},  // lower case only, no case folding
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(normalizeSearch(c.in), c.out);
  }
  // A NUL or another control character parts words instead of ending the text.
  EXPECT_EQ(normalizeSearch(std::string("Haddad\0QQ", 9)), "haddad qq");
  EXPECT_EQ(normalizeSearch(std::string("\0a\x1B\x7F", 4)), "a");
}

TEST(NormalizeEmail, TrimsAndLowersValidAddresses) {
  EXPECT_EQ(normalizeEmail("  Samira.B@Example.DZ \n"), "samira.b@example.dz");
  // The shortest shape accepted: the "@" is at 1, the dot at 3, and one character follows it.
  EXPECT_EQ(normalizeEmail("a@b.c"), "a@b.c");
  EXPECT_EQ(normalizeEmail("a@.b.c"), "a@.b.c");  // some dot has text on both sides
}

TEST(NormalizeEmail, RejectsMalformedAddressesAsValidation) {
  // Each input breaks one part of the rule. In "samira@example." the dot is at 14 and the length
  // is 15, so no text follows it; in "samira@.dz" the only dot directly follows the "@" and does
  // not count.
  const char* cases[] = {"samira@example",
                         "samira@example.",
                         "samira@.dz",
                         "sam ira@example.dz",
                         "samira@exa mple.dz",
                         "a@b@c.dz",
                         "@example.dz",
                         "samira.example.dz",
                         "",
                         "   "};
  for (const char* input : cases) {
    SCOPED_TRACE(input);
    try {
      normalizeEmail(input);
      // Reached only if nothing was thrown. The failure is not fatal, so the remaining inputs
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const DomainError& e) {
      EXPECT_EQ(e.code(), "VALIDATION");
      EXPECT_EQ(e.message(), "Invalid e-mail address");
      EXPECT_EQ(e.details(), nlohmann::json({{"field", "email"}}));
    }
  }
}

}  // namespace
}  // namespace quorvel
