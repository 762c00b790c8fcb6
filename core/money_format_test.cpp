/*
 * Compares the formatting functions with literal text for several locales, then covers rejected
 * input and concurrent use. The expected strings depend on the CLDR data of the linked ICU, so an
 * ICU upgrade can change symbols, spaces or direction marks without any change in the formatting
 * code. Amounts are expected with plain spaces, money and quantities with the locale's own.
 */
#include "core/money_format.hpp"

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Spaces the locales put in numbers: no-break (U+00A0) and narrow no-break (U+202F).
constexpr const char* NBSP = "\u00a0";
constexpr const char* NNBSP = "\u202f";

// Shared by the amount and money tables; value is in minor units, so its scale depends on
// currency.
struct Case {
  Money value;
  std::string currency, locale, expected;
};

TEST(FormatAmount, LocaleNumberWithCurrencyDecimalsAndPlainSpaces) {
  // The same 1250 reads 1,250 in TND with three decimals and 12,50 in XYZ, which falls back to
  // two. The values 5 and -5 need zeros filled in on both sides of the point.
  const std::vector<Case> cases = {
      {150050, "DZD", "fr-DZ", "1 500,50"},
      {-123456789, "DZD", "fr-DZ", "-1 234 567,89"},
      {0, "DZD", "fr-DZ", "0,00"},
      {5, "DZD", "fr-DZ", "0,05"},
      {-5, "DZD", "fr-DZ", "-0,05"},
      {150050, "DZD", "en-GB", "1,500.50"},
      {150050, "DZD", "ar-DZ", "1.500,50"},  // ar-DZ writes Latin digits
      {1250, "TND", "fr-DZ", "1,250"},
      {1250, "TND", "en-GB", "1.250"},
      {1250, "XYZ", "fr-DZ", "12,50"},
      // Near 2^53 every digit survives (a double would round the last one).
      {MAX_SAFE_INTEGER, "DZD", "en-GB", "90,071,992,547,409.91"},
      {-MAX_SAFE_INTEGER, "TND", "en-GB", "-9,007,199,254,740.991"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + c.currency + " " + c.locale);
    const std::string text = formatAmount(c.value, c.currency, c.locale);
    EXPECT_EQ(text, c.expected);
    // The equality above already implies these two checks, but on failure they show directly that
    // a special space was left in.
    EXPECT_EQ(text.find(NBSP), std::string::npos);
    EXPECT_EQ(text.find(NNBSP), std::string::npos);
  }
  EXPECT_EQ(formatAmount(150050, "DZD"), "1 500,50");  // fr-DZ by default
}

TEST(FormatMoney, LocaleCurrencyFormatKeepsItsSpaces) {
  // Wrapping the first piece in std::string is what makes + work, since two C strings cannot be
  // added.
  const std::vector<Case> cases = {
      {150050, "DZD", "fr-DZ", std::string("1") + NNBSP + "500,50" + NBSP + "DA"},
      {-375, "DZD", "fr-DZ", std::string("-3,75") + NBSP + "DA"},
      {150050, "DZD", "en-GB", std::string("DZD") + NBSP + "1,500.50"},
      {150050, "EUR", "fr-DZ", std::string("1") + NNBSP + "500,50" + NBSP + "€"},
      {125, "TND", "en-GB", std::string("TND") + NBSP + "0.125"},
      // Arabic: right-to-left marks around the amount and the dinar sign after it.
      {150050, "DZD", "ar-DZ", std::string("\u200f1.500,50") + NBSP + "د.ج.\u200f"},
      {MAX_SAFE_INTEGER, "DZD", "fr-DZ",
       std::string("90") + NNBSP + "071" + NNBSP + "992" + NNBSP + "547" + NNBSP + "409,91" + NBSP +
           "DA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + c.currency + " " + c.locale);
    EXPECT_EQ(formatMoney(c.value, c.currency, c.locale), c.expected);
  }
}

TEST(FormatQty, UpToThreeDecimalsWithoutTrailingZeros) {
  struct QtyCase {
    Qty value;
    std::string locale, expected;
  };
  // Values are thousandths, so 1234500 is 1234.5: the trailing zeros go, while the narrow no-break
  // space between the groups stays.
  const std::vector<QtyCase> cases = {
      {1000, "fr-DZ", "1"},
      {1500, "fr-DZ", "1,5"},
      {250, "fr-DZ", "0,25"},
      {1, "fr-DZ", "0,001"},
      {0, "fr-DZ", "0"},
      {-1250, "en-GB", "-1.25"},
      {1234567, "en-GB", "1,234.567"},
      {1234500, "fr-DZ", std::string("1") + NNBSP + "234,5"},
      {1500, "ar-DZ", "1,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + c.locale);
    EXPECT_EQ(formatQty(c.value, c.locale), c.expected);
  }
  EXPECT_EQ(formatQty(2500), "2,5");
}

TEST(MoneyFormat, RejectsMalformedCurrencyAndLocale) {
  // The last entry is three bytes long and so passes the length test; it must fail because its
  // final byte is not an ASCII letter.
  for (const char* currency : {"", "DZ", "DZDD", "D1D", "DZ\xc3"}) {
    SCOPED_TRACE(currency);
    EXPECT_THROW(formatMoney(100, currency, "fr-DZ"), std::invalid_argument);
    EXPECT_THROW(formatAmount(100, currency, "fr-DZ"), std::invalid_argument);
  }
  // formatQty takes no currency, so only the locale can cause the exception here.
  for (const char* locale : {"", "fr_DZ!", "-"}) {
    SCOPED_TRACE(locale);
    EXPECT_THROW(formatQty(100, locale), std::invalid_argument);
  }
}

TEST(MoneyFormat, SharedFormattersAgreeAcrossThreads) {
  // Formatting once before the threads start puts this formatter in the cache, so they look up an
  // existing entry while others are being inserted.
  const std::string expected = formatMoney(150050, "DZD", "fr-DZ");
  std::vector<std::thread> threads;
  // Each thread increments only its own element and the vector is never resized, so the counters
  // need no lock.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      // Each thread also asks for formatters nobody built yet, racing on the cache.
      const std::string locale = t % 2 ? "en-GB" : "ar-DZ";
      // Threads 0 and 2 ask for ar-DZ, 1 and 3 for en-GB, so two threads compete to create each
      // formatter.
      const std::string first = formatMoney(1, "MAD", locale);
      for (int i = 0; i < 200; ++i) {
        if (formatMoney(150050, "DZD", "fr-DZ") != expected) ++mismatches[t];
        if (formatMoney(1, "MAD", locale) != first) ++mismatches[t];
      }
    });
  }
  // Joining has to come before the comparison, which reads what the threads wrote.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace quorvel
