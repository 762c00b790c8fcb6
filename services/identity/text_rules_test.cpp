// Trimming, sign-in identifiers and the password and PIN shape rules.
#include "services/identity/text_rules.hpp"

#include <gtest/gtest.h>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

TEST(TextRules, TrimmedAndEmailIdentifier) {
  EXPECT_EQ(trimmed(" \t Caisse 1\u00a0\n"), "Caisse 1");
  EXPECT_EQ(trimmed("   "), "");
  EXPECT_EQ(emailIdentifier("  Samira@Example.DZ "), "samira@example.dz");
  EXPECT_EQ(emailIdentifier("NOT AN ADDRESS"), "not an address");
}

// The Arabic-Indic digits take two bytes each, so that PIN is 8 bytes long and passes the length
// test; only the ASCII digit test refuses it. " 1234" shows that a PIN is not trimmed first.
TEST(TextRules, PinShape) {
  struct Case {
    std::string pin;
    bool ok;
  } cases[] = {{"1234", true}, {"12345678", true}, {"123", false},   {"123456789", false},
               {"", false},    {"12a4", false},    {" 1234", false}, {"١٢٣٤", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pin);
    if (c.ok) {
      EXPECT_NO_THROW(assertPinShape(c.pin));
    } else {
      try {
        assertPinShape(c.pin);
        ADD_FAILURE() << "accepted";
      } catch (const DomainError& e) {
        EXPECT_EQ(e.code(), "VALIDATION");
        EXPECT_EQ(e.message(), "PIN must be 4 to 8 digits");
      }
    }
  }
}

TEST(TextRules, PasswordLengthCountsCharactersNotBytes) {
  EXPECT_NO_THROW(assertPasswordLength("12345678"));
  // Eight characters in 16 bytes. The seven-character case below would pass if bytes were counted.
  EXPECT_NO_THROW(assertPasswordLength("éééééééé"));
  EXPECT_THROW(assertPasswordLength("ééééééé"), DomainError);  // 7 characters, 14 bytes
  EXPECT_THROW(assertPasswordLength(""), DomainError);
}

}  // namespace
}  // namespace quorvel
