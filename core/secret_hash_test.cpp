// Stored secrets: format, salts, verification across parameters, refusal of other schemes
// and of damaged stored text.
#include "core/secret_hash.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

namespace quorvel {
namespace {

TEST(SecretHash, StoresSixFieldsWithTheDefaultParametersAndAFreshSalt) {
  std::string first = hashSecret("1234");
  std::string second = hashSecret("1234");
  std::regex format("scrypt\\$16384\\$8\\$1\\$[0-9a-f]{32}\\$[0-9a-f]{64}");
  EXPECT_TRUE(std::regex_match(first, format)) << first;
  EXPECT_TRUE(std::regex_match(second, format)) << second;
  EXPECT_NE(first, second);
  EXPECT_TRUE(verifySecret("1234", first));
  EXPECT_TRUE(verifySecret("1234", second));
  EXPECT_FALSE(verifySecret("1235", first));
  EXPECT_FALSE(verifySecret("", first));
}

TEST(SecretHash, VerifiesWithTheStoredParameters) {
  // RFC 7914's second test vector: P "password", S "NaCl", N 1024, r 8, p 16, 64 bytes.
  const std::string stored =
      "scrypt$1024$8$16$4e61436c$"
      "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"
      "2eaf30d92e22a3886ff109279d9830dac727afb94a83ee6d8360cbdfa2cc0640";
  EXPECT_TRUE(verifySecret("password", stored));
  EXPECT_FALSE(verifySecret("Password", stored));
  // The same key with its last byte changed.
  std::string altered = stored;
  altered.back() = '1';
  EXPECT_FALSE(verifySecret("password", altered));
}

TEST(SecretHash, OtherSchemesAndMissingFieldsVerifyNothing) {
  const std::string key(64, 'a');
  const std::string salt(32, 'b');
  struct Case {
    std::string stored;
  } cases[] = {
      {"bcrypt$16384$8$1$" + salt + "$" + key},
      {"scrypt2$16384$8$1$" + salt + "$" + key},
      {"scrypt$16384$8$1$$" + key},
      {"scrypt$16384$8$1$" + salt + "$"},
      {"scrypt$16384$8$1$" + salt},
      {""},
      {"1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_FALSE(verifySecret("1234", c.stored));
  }
}

TEST(SecretHash, DamagedStoredTextIsAnErrorNotAnAnswer) {
  const std::string key(64, 'a');
  const std::string salt(32, 'b');
  const std::string cases[] = {
      "scrypt$16384$8$1$" + salt + "$" + std::string(63, 'a') + "g",  // key not hex
      "scrypt$16384$8$1$zz" + salt.substr(2) + "$" + key,             // salt not hex
      "scrypt$16384$8$1$" + salt + "$" + std::string(63, 'a'),        // odd digit count
      "scrypt$abc$8$1$" + salt + "$" + key,                           // N not decimal
      "scrypt$16384$0$1$" + salt + "$" + key,                         // r zero
      "scrypt$1000$8$1$" + salt + "$" + key,                          // N not a power of two
  };
  for (const std::string& stored : cases) {
    SCOPED_TRACE(stored);
    EXPECT_THROW(verifySecret("1234", stored), std::runtime_error);
  }
}

}  // namespace
}  // namespace quorvel
