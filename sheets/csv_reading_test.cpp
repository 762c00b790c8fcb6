#include "sheets/csv_reading.hpp"

#include <gtest/gtest.h>

#include "core/testing/domain_error_of.hpp"

namespace quorvel {
namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(ParseCsv, ReadsWhatSpreadsheetProgramsSave) {
  struct Case {
    std::string text;
    Rows expected;
  };
  const Case cases[] = {
      {"Nom;Prix vente;TVA;Stock\nEau 1,5L;40,00;19;12",
       {{"Nom", "Prix vente", "TVA", "Stock"}, {"Eau 1,5L", "40,00", "19", "12"}}},
      // The same file with commas, the fields holding a comma quoted.
      {"Nom,Prix vente,TVA,Stock\r\n\"Eau 1,5L\",\"40,00\",19,12\r\n",
       {{"Nom", "Prix vente", "TVA", "Stock"}, {"Eau 1,5L", "40,00", "19", "12"}}},
      // A tie of separators on the first line means commas.
      {"a;b,c\n1;2,3", {{"a;b", "c"}, {"1;2", "3"}}},
      // Quotes open anywhere in a field; two inside give one.
      {"a;b\nx\"y;z\"w;\"say \"\"hi\"\"\"", {{"a", "b"}, {"xy;zw", "say \"hi\""}}},
      // A quoted line break stays in its field; CR, LF and CR LF all end rows.
      {"a;b\r\"1\n2\";3\r4;5\r\n6;7", {{"a", "b"}, {"1\n2", "3"}, {"4", "5"}, {"6", "7"}}},
      // Blank rows go, the byte order mark too.
      {"\xEF\xBB\xBFNom;Prix\n\n ; \t\n;\nEau;40\n\n", {{"Nom", "Prix"}, {"Eau", "40"}}},
      {"", {}},
      {"a;b;", {{"a", "b", ""}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseCsv(c.text), c.expected) << c.text;
  }
}

TEST(ParseCsv, RefusesAQuoteNeverClosedNamingItsLine) {
  auto error = testing::domainError([] { parseCsv("Nom;Prix\r\nEau;40\r\n\"Lait;50\nPain;10\n"); });
  EXPECT_EQ(error.code(), "VALIDATION");
  EXPECT_EQ(error.message(), "The CSV file has a quote opened on line 3 that is never closed");
}

TEST(ParseCsv, RefusesMoreFieldsThanTheLimit) {
  ReadLimits limits;
  limits.maxCells = 5;
  EXPECT_EQ(parseCsv("a;b\nc;d\n", limits).size(), 2u);
  auto error = testing::domainError([&] { parseCsv("a;b;c\nd;e;f\n", limits); });
  EXPECT_EQ(error.message(), "The CSV file is too large to read: more than 5 cells");
}

}  // namespace
}  // namespace quorvel
