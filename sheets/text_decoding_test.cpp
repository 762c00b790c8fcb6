#include "sheets/text_decoding.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(DecodeTextFile, KeepsUtf8AndReadsOtherFilesAsTheirProgramsWroteThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"Nom;Prix\nEau;40", "Nom;Prix\nEau;40"},
      {"\xEF\xBB\xBF"
       "Caf\xC3\xA9",
       "\xEF\xBB\xBF"
       "Caf\xC3\xA9"},  // UTF-8 stays as it is
      // Windows-1252, as a French spreadsheet program saves CSV.
      {"Caf\xE9 cr\xE8me;12", "Café crème;12"},
      {"\x80 \x9C\x92\x85", "€ œ’…"},
      {"\x81\x8D", "\xC2\x81\xC2\x8D"},  // unassigned bytes keep their code point
      // UTF-16 after its byte order mark.
      {std::string("\xFF\xFE"
                   "C\0a\0f\0\xE9\0",
                   10),
       "Café"},
      {std::string("\xFE\xFF\0C\0a\0f\0\xE9", 10), "Café"},
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},  // a surrogate pair
      {std::string("\xFF\xFE\x00\xD8"
                   "A",
                   5),
       "\xEF\xBF\xBD\xEF\xBF\xBD"},  // lone half, odd byte
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(decodeTextFile(bytes), expected) << expected;
  }
}

TEST(IsUtf8, RefusesEveryIllFormedSequence) {
  const std::pair<std::string, bool> cases[] = {
      {"plain", true},
      {"été", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xC3", false},
      {"\xC0\xAF", false},
      {"\xE0\x80\xAF", false},
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},
      {"\x80", false},
      {"caf\xE9", false},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(isUtf8(text), expected) << text;
  }
}

}  // namespace
}  // namespace quorvel
