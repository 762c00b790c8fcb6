/*
 * Builds EAN and UPC symbols from digits. Each encoder first passes its code through complete,
 * which validates it and supplies a missing check digit, so the drawing loops can index digits
 * without further checks. One table of L patterns serves all three sets, as R and G are derived
 * from it. UPC-A has no drawing of its own and goes through encodeEan13.
 */
#include "hardware/symbols/ean.hpp"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "core/barcode.hpp"
#include "core/domain_error.hpp"

namespace quorvel {
namespace {

// The L (odd parity) set; R is its complement and G the reverse of R.
constexpr std::array<const char*, 10> kLeftOdd = {"0001101", "0011001", "0010011", "0111101",
                                                  "0100011", "0110001", "0101111", "0111011",
                                                  "0110111", "0001011"};
// Which of digits 2-7 of an EAN-13 take the G set, by the first digit.
constexpr std::array<const char*, 10> kParity = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                 "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

std::string setL(int digit) {
  return kLeftOdd[digit];
}

std::string setR(int digit) {
  std::string r = kLeftOdd[digit];
  for (char& c : r) c = c == '1' ? '0' : '1';
  return r;
}

// For digit 0, L is 0001101, R is 1110010 and G is 0100111.
std::string setG(int digit) {
  std::string g = setR(digit);
  std::reverse(g.begin(), g.end());
  return g;
}

bool allDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The code with its check digit: `dataLength` digits get one appended, `dataLength + 1` digits
// must end on theirs.
std::string complete(std::string_view code, std::size_t dataLength, const char* name) {
  const std::string needs = std::string(name) + " needs " + std::to_string(dataLength) + " or " +
                            std::to_string(dataLength + 1) + " digits";
  // An empty code passes allDigits but fails on its length. Both tests come before the check digit
  // is computed, so that step sees exactly dataLength digits.
  if (!allDigits(code) || (code.size() != dataLength && code.size() != dataLength + 1)) {
    throw DomainError(ErrorCode::Validation, needs, {{"code", std::string(code)}});
  }
  const int check = gtinCheckDigit(code.substr(0, dataLength));
  // Nothing to compare when the digit was left off: "200000000001" returns with a 5 appended.
  if (code.size() == dataLength) return std::string(code) + static_cast<char>('0' + check);
  if (code.back() - '0' != check) {
    throw DomainError(ErrorCode::Validation, std::string(name) + " check digit is wrong",
                      {{"code", std::string(code)}, {"expected", check}});
  }
  return std::string(code);
}

int digitAt(std::string_view code, std::size_t i) {
  return code[i] - '0';
}

}  // namespace

std::string completeEan13(std::string_view code) {
  return complete(code, 12, "EAN-13");
}
std::string completeEan8(std::string_view code) {
  return complete(code, 7, "EAN-8");
}
std::string completeUpcA(std::string_view code) {
  return complete(code, 11, "UPC-A");
}

ModulePattern encodeEan13(std::string_view code) {
  const std::string digits = completeEan13(code);
  // The first digit gets no modules of its own; it shows only in the mix of L and G sets. A
  // leading 4 selects LGLLGG.
  const char* parity = kParity[digitAt(digits, 0)];
  ModulePattern pattern = "101";
  for (std::size_t i = 1; i <= 6; ++i) {
    pattern += parity[i - 1] == 'G' ? setG(digitAt(digits, i)) : setL(digitAt(digits, i));
  }
  pattern += "01010";
  // Six more digits complete 3 + 42 + 5 + 42 + 3 = 95 modules.
  for (std::size_t i = 7; i <= 12; ++i) pattern += setR(digitAt(digits, i));
  pattern += "101";
  return pattern;
}

ModulePattern encodeEan8(std::string_view code) {
  const std::string digits = completeEan8(code);
  ModulePattern pattern = "101";
  // No digit is implied by parity here, so all eight are drawn: 3 + 28 + 5 + 28 + 3 = 67 modules.
  for (std::size_t i = 0; i < 4; ++i) pattern += setL(digitAt(digits, i));
  pattern += "01010";
  for (std::size_t i = 4; i < 8; ++i) pattern += setR(digitAt(digits, i));
  pattern += "101";
  return pattern;
}

ModulePattern encodeUpcA(std::string_view code) {
  // Appended, not "0" + text: GCC 12 misreads the inlined insert as an overlapping copy.
  std::string ean13(1, '0');
  // Completing as UPC-A first makes errors name UPC-A. The leading 0 adds nothing to the check
  // sum, so encodeEan13 accepts the same check digit: "03600029145" becomes "0036000291452".
  ean13 += completeUpcA(code);
  return encodeEan13(ean13);
}

}  // namespace quorvel
