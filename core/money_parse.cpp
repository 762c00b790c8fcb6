#include "core/money_parse.hpp"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>

namespace quorvel {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the white-space character at text[i] (the ASCII ones and the Unicode space
// separators, no-break and narrow no-break spaces included), or 0 when there is none.
std::size_t spaceLength(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) {
    return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
  };
  const unsigned b0 = at(0);
  if (b0 == ' ' || (b0 >= '\t' && b0 <= '\r')) return 1;
  if (b0 == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0)) return 2;  // U+0085, U+00A0
  if (b0 == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return 3;    // U+1680
  if (b0 == 0xE2 && at(1) == 0x80) {                             // U+2000..U+202F
    const unsigned b2 = at(2);
    if ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) return 3;
  }
  if (b0 == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;  // U+205F
  if (b0 == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;  // U+3000
  if (b0 == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return 3;  // U+FEFF
  return 0;
}

// Appends decimal digits to value; false when the result would leave the valid range.
bool accumulate(std::int64_t& value, std::string_view digits) {
  for (const char c : digits) {
    if (value > (MAX_SAFE_INTEGER - (c - '0')) / 10) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Raises the range error of every quantity check.
[[noreturn]] void notAQty() {
  assertQty(MAX_SAFE_INTEGER + 1);
  std::terminate();  // not reached: the value above is out of range
}

// A typed decimal number scaled by 10^decimals (the reading of parseMoney and parseQuantity).
std::optional<std::int64_t> parseTypedDecimal(std::string_view text, int decimals) {
  std::string compact;
  compact.reserve(text.size());
  bool commaSeen = false;
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t n = spaceLength(text, i)) {
      i += n;
      continue;
    }
    char c = text[i++];
    if (c == ',' && !commaSeen) {
      commaSeen = true;
      c = '.';
    }
    compact.push_back(c);
  }

  std::string_view rest = compact;
  const bool negative = !rest.empty() && rest.front() == '-';
  if (negative) rest.remove_prefix(1);
  const std::size_t dot = rest.find('.');
  const std::string_view whole = rest.substr(0, dot);
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  const auto allDigits = [](std::string_view s) {
    for (const char c : s) {
      if (!isDigit(c)) return false;
    }
    return !s.empty();
  };
  if (!allDigits(whole)) return std::nullopt;
  if (dot != std::string_view::npos && !allDigits(fraction)) return std::nullopt;
  if (fraction.size() > static_cast<std::size_t>(decimals)) return std::nullopt;

  std::int64_t value = 0;
  if (!accumulate(value, whole) || !accumulate(value, fraction)) return std::nullopt;
  for (std::size_t k = fraction.size(); k < static_cast<std::size_t>(decimals); ++k) {
    if (!accumulate(value, "0")) return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<Money> parseMoney(std::string_view text, std::string_view currency) {
  return parseTypedDecimal(text, currencyDecimals(currency));
}

std::optional<Qty> parseQuantity(std::string_view text) {
  return parseTypedDecimal(text, 3);
}

Qty qty(std::string_view units) {
  // Sign, mantissa digits around an optional dot, optional exponent.
  std::size_t i = 0;
  bool negative = false;
  if (i < units.size() && (units[i] == '+' || units[i] == '-')) negative = units[i++] == '-';
  std::string digits;
  std::int64_t pointAt = -1;  // digits before the decimal point
  for (; i < units.size(); ++i) {
    if (isDigit(units[i])) {
      digits.push_back(units[i]);
    } else if (units[i] == '.' && pointAt < 0) {
      pointAt = static_cast<std::int64_t>(digits.size());
    } else {
      break;
    }
  }
  if (digits.empty()) notAQty();
  if (pointAt < 0) pointAt = static_cast<std::int64_t>(digits.size());
  if (i < units.size() && (units[i] == 'e' || units[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < units.size() && (units[i] == '+' || units[i] == '-')) expNegative = units[i++] == '-';
    const std::size_t expStart = i;
    std::int64_t exponent = 0;
    for (; i < units.size() && isDigit(units[i]); ++i) {
      // Saturate far beyond any text's length: past that, zero or out of range alike.
      if (exponent < 1'000'000'000'000'000) exponent = exponent * 10 + (units[i] - '0');
    }
    if (i == expStart) notAQty();
    pointAt += expNegative ? -exponent : exponent;
  }
  if (i != units.size()) notAQty();

  // Leading zeros carry no value; without them the first digit is non-zero, so a number with
  // more than 16 digits before the point (in thousandths) is out of range whatever follows.
  const std::size_t zeros = std::min(digits.find_first_not_of('0'), digits.size());
  digits.erase(0, zeros);
  pointAt -= static_cast<std::int64_t>(zeros);
  if (digits.empty()) return 0;
  // The value in thousandths is the digits with the decimal point 3 places further right.
  const std::int64_t split = pointAt + 3;
  if (split > 16) notAQty();
  const auto digitAt = [&](std::int64_t k) {
    return k >= 0 && k < static_cast<std::int64_t>(digits.size()) ? digits[k] : '0';
  };
  std::int64_t whole = 0;
  for (std::int64_t k = 0; k < split; ++k) whole = whole * 10 + (digitAt(k) - '0');
  if (whole > MAX_SAFE_INTEGER) notAQty();
  // Compare the dropped fraction with one half.
  const char first = digitAt(split);
  bool restNonZero = false;
  for (std::int64_t k = std::max<std::int64_t>(split + 1, 0);
       k < static_cast<std::int64_t>(digits.size()); ++k) {
    if (digits[k] != '0') restNonZero = true;
  }
  const bool aboveHalf = first > '5' || (first == '5' && restNonZero);
  const bool exactlyHalf = first == '5' && !restNonZero;
  // Halves go upward: away from zero for positive numbers, toward zero for negative ones.
  if (aboveHalf || (exactlyHalf && !negative)) {
    if (whole == MAX_SAFE_INTEGER) notAQty();
    whole += 1;
  }
  return negative ? -whole : whole;
}

}  // namespace quorvel
