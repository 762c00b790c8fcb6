/*
 * Prints doubles as their shortest decimal text and brings number texts into that same form.
 * roundedNumberText parses its input, rounds it in decimal and passes the result to
 * shortestNumberText, which takes the digits from std::to_chars and places the point itself. Text
 * that is no finite number gives nothing, while a double that is not finite throws.
 */
#include "sheets/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace quorvel {

std::string shortestNumberText(double value) {
  if (!std::isfinite(value)) throw std::invalid_argument("a cell number must be finite");
  // Also true for -0, which would otherwise print as "0e+00" digits laid out without this
  // shortcut.
  if (value == 0) return "0";
  // Shortest round-trip digits in scientific form: d[.ddd]e[+-]XX.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                 std::chars_format::scientific);
  if (ec != std::errc()) throw std::logic_error("number does not fit its buffer");
  std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = sci.find('e');
  std::string digits(sci.substr(0, e));
  if (digits.size() > 1) digits.erase(1, 1);  // the point after the first digit
  const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  const int k = static_cast<int>(digits.size());
  // For 1234.5678 the digits are "12345678" (k = 8) and the exponent is 3, so n = 4 and the point
  // goes after "1234".
  const int n = exponent + 1;  // where the decimal point goes, counted from the first digit

  // Appends only: GCC 12 warns wrongly (-Wrestrict) about some concatenations at -O3.
  std::string out;
  if (value < 0) out.push_back('-');
  const auto nDigits = static_cast<std::size_t>(k);
  // Whole numbers, padded with zeros: 1e6 has k = 1 and n = 7, so six are added. 1e21 has n = 22
  // and falls through to the exponent form.
  if (k <= n && n <= 21) {
    out.append(digits);
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, 0, static_cast<std::size_t>(n));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(n), nDigits);
  } else if (-6 < n && n <= 0) {
    // 0.000001 has n = -5 and gets five zeros after the point; 1e-7 has n = -6 and takes the
    // exponent form.
    out.append("0.");
    out.append(static_cast<std::size_t>(-n), '0');
    out.append(digits);
  } else {
    out.push_back(digits[0]);
    if (k > 1) {
      out.push_back('.');
      out.append(digits, 1, nDigits);
    }
    out.append(n - 1 < 0 ? "e-" : "e+");
    out.append(std::to_string(std::abs(n - 1)));
  }
  return out;
}

std::optional<std::string> roundedNumberText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars accepts a leading minus but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", hence the last check.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  // Rounded in decimal (a multiplication by 1e10 would lose digits of large numbers).
  char fixed[400];
  auto [fixedEnd, fixedEc] =
      std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, 10);
  if (fixedEc != std::errc()) throw std::logic_error("number does not fit its buffer");
  double rounded = 0;
  // "-0.00000000004" is "-0.0000000000" by now and reads as -0, which prints as "0".
  std::from_chars(fixed, fixedEnd, rounded);
  return shortestNumberText(rounded);
}

}  // namespace quorvel
