/*
 * Runs accepted and refused texts through checkSearchText and compares the exact message. A helper
 * turns the exception into a string, so one table covers the length limit, counted in characters,
 * and the control characters.
 */
#include "core/search_text.hpp"

#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

std::string refusal(std::string_view text) {
  try {
    checkSearchText("term", text);
  } catch (const DomainError& e) {
    EXPECT_EQ(e.errorCode(), ErrorCode::Validation);
    EXPECT_EQ(e.details().at("field"), "term");
    return e.message();
  }
  // An empty string stands for acceptance, so passing and refused texts share one table.
  return "";
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(SearchText, BoundsTheLengthInCharactersAndRefusesControlCharacters) {
  struct Case {
    std::string text;
    std::string refusal;
  };
  const std::string tooLong = "term must be at most 200 characters";
  const std::string control = "term must not contain control characters";
  // Texts with a NUL are built with an explicit length; from the literal alone the string would
  // end before the NUL.
  const Case cases[] = {
      {"", ""},
      {"Coca 33", ""},
      {repeated("a", 200), ""},
      {repeated("\xC3\xA9", 200), ""},  // 200 characters in 400 bytes
      {repeated("\xD8\xB3", 150) + repeated("b", 50), ""},
      {"Coca\tCola\r\n", ""},  // white space, folded by searching
      {repeated("a", 201), tooLong},
      {repeated("\xC3\xA9", 201), tooLong},
      {repeated("a", 1 << 20), tooLong},
      {std::string("Haddad\0qq", 9), control},
      {std::string("\0", 1), control},
      {"a\x1B[2J", control},
      {"a\x7F", control},
      {"a\xC2\x85", control},  // C1 controls too
  };
  for (const Case& c : cases) {
    // Cut to 40 bytes so that the 1 MiB case does not flood a failure report.
    SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 40)));
    EXPECT_EQ(refusal(c.text), c.refusal);
  }
}

}  // namespace
}  // namespace quorvel
