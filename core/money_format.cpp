/*
 * Turns integer amounts and quantities into localized text through ICU. The public functions write
 * the value as exact decimal digits, fetch a formatter for the style, locale and currency from a
 * process-wide cache, and convert ICU's UTF-16 result to UTF-8. Currency codes are checked before
 * the cache is consulted; locales are checked when a formatter is built, so a rejected one is
 * never stored.
 */
#include "core/money_format.hpp"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <unicode/currunit.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

namespace quorvel {

namespace {

using icu::number::LocalizedNumberFormatter;
using icu::number::NumberFormatter;
using icu::number::Precision;

// The character values form the first byte of the cache key, so they must stay distinct.
enum class Style : char { Amount = 'a', Money = 'm', Quantity = 'q' };

// The length test comes first because the indexing after it relies on three characters being
// present. Letters are compared as ASCII ranges, so the C locale has no influence.
void checkCurrency(std::string_view currency) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (currency.size() != 3 || !letter(currency[0]) || !letter(currency[1]) ||
      !letter(currency[2])) {
    throw std::invalid_argument("Invalid currency code: " + std::string(currency));
  }
}

LocalizedNumberFormatter buildFormatter(Style style, std::string_view localeTag,
                                        std::string_view currency) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(
      icu::StringPiece(localeTag.data(), static_cast<std::int32_t>(localeTag.size())), status);
  // The empty tag is tested separately, so it is refused whatever status ICU reports for it.
  if (U_FAILURE(status) || localeTag.empty()) {
    throw std::invalid_argument("Invalid locale: " + std::string(localeTag));
  }
  const auto base = NumberFormatter::withLocale(locale);
  switch (style) {
    case Style::Amount:
      // ON_ALIGNED groups thousands even in locales that would leave four-digit numbers ungrouped.
      return base.grouping(UNUM_GROUPING_ON_ALIGNED)
          .precision(Precision::fixedFraction(currencyDecimals(currency)));
    case Style::Money: {
      icu::CurrencyUnit unit(icu::StringPiece(currency.data(), 3), status);
      if (U_FAILURE(status)) {
        throw std::invalid_argument("Invalid currency code: " + std::string(currency));
      }
      // The explicit precision overrides the digits ICU associates with the currency, keeping the
      // output in step with the scale decimalText applies.
      return base.unit(unit).precision(Precision::fixedFraction(currencyDecimals(currency)));
    }
    case Style::Quantity:
      return base.grouping(UNUM_GROUPING_ON_ALIGNED).precision(Precision::minMaxFraction(0, 3));
  }
  throw std::logic_error("unknown number style");
}

// ICU formatters take milliseconds to build and microseconds to use, and a till formats
// hundreds of amounts per screen, so each (style, locale, currency) is built once and shared.
// LocalizedNumberFormatter is immutable and safe to use from several threads at once.
class FormatterCache {
 public:
  // The reference outlives the lock: entries are never erased, and the unique_ptr keeps each
  // formatter at a fixed address when the map grows.
  const LocalizedNumberFormatter& get(Style style, std::string_view locale,
                                      std::string_view currency) {
    std::string key;
    key.reserve(locale.size() + currency.size() + 2);
    key.push_back(static_cast<char>(style));
    // The currency part is three letters or empty, so the separator keeps keys unambiguous, as in
    // "mDZD|fr-DZ" and "q|fr-DZ".
    key.append(currency).push_back('|');
    key.append(locale);
    {
      std::shared_lock lock(mutex_);
      if (const auto it = formatters_.find(key); it != formatters_.end()) return *it->second;
    }
    // Building happens with no lock held, so a slow build does not hold up threads using other
    // formatters. If it throws, the map is unchanged.
    auto built =
        std::make_unique<const LocalizedNumberFormatter>(buildFormatter(style, locale, currency));
    // The shared lock has to be released by now, since a shared_mutex cannot be upgraded and the
    // thread would block on itself.
    std::unique_lock lock(mutex_);
    // Another thread may have built the same one meanwhile; the first one stored wins.
    return *formatters_.try_emplace(std::move(key), std::move(built)).first->second;
  }

 private:
  std::shared_mutex mutex_;
  std::unordered_map<std::string, std::unique_ptr<const LocalizedNumberFormatter>> formatters_;
};

FormatterCache& cache() {
  // Initialization of a local static is thread-safe, so concurrent first calls share one cache.
  static FormatterCache instance;
  return instance;
}

// The exact decimal text of value / 10^decimals ("-1500.50" for -150050 with 2 decimals).
std::string decimalText(std::int64_t value, int decimals) {
  // Negating in unsigned arithmetic also covers the smallest 64-bit value, whose positive
  // counterpart does not fit the signed type.
  const std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  const auto width = static_cast<std::size_t>(decimals) + 1;
  // Padding guarantees a digit before the point: 5 with 2 decimals becomes "005", then "0.05". The
  // sign is added last so that it does not count toward the width.
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  if (value < 0) digits.insert(0, 1, '-');
  return digits;
}

icu::UnicodeString format(const LocalizedNumberFormatter& formatter, const std::string& decimal) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU calls do nothing once status holds a failure, so one check afterwards covers both steps.
  icu::UnicodeString text = formatter.formatDecimal(decimal, status).toString(status);
  if (U_FAILURE(status)) {
    throw std::runtime_error(std::string("Number formatting failed: ") + u_errorName(status));
  }
  return text;
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string formatAmount(Money amount, std::string_view currency, std::string_view locale) {
  checkCurrency(currency);
  icu::UnicodeString text = format(cache().get(Style::Amount, locale, currency),
                                   decimalText(amount, currencyDecimals(currency)));
  // Both spaces and their replacement are single UTF-16 units, so the length and the index stay
  // valid during the loop.
  for (std::int32_t i = 0; i < text.length(); ++i) {
    if (text[i] == 0x00A0 || text[i] == 0x202F) text.setCharAt(i, u' ');
  }
  return utf8(text);
}

std::string formatMoney(Money amount, std::string_view currency, std::string_view locale) {
  checkCurrency(currency);
  return utf8(format(cache().get(Style::Money, locale, currency),
                     decimalText(amount, currencyDecimals(currency))));
}

std::string formatQty(Qty q, std::string_view locale) {
  // Three decimals match QTY_SCALE: 1500 becomes "1.500", and the formatter drops the trailing
  // zeros.
  return utf8(format(cache().get(Style::Quantity, locale, ""), decimalText(q, 3)));
}

}  // namespace quorvel
