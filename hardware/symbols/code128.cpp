/*
 * Encodes text in two steps: code128Values picks the code sets and yields the symbol values with
 * check and stop, then encodeCode128 looks up each value's widths and appends them as modules. The
 * values double as indexes into the width table, so both must keep the same numbering.
 */
#include "hardware/symbols/code128.hpp"

#include <array>
#include <cstddef>

#include "core/domain_error.hpp"

namespace quorvel {
namespace {

// Bar/space widths of the 107 symbol values (ISO/IEC 15417), value 106 being the stop pattern
// with its final 2-module bar.
constexpr std::array<const char*, 107> kWidths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122",  "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123",  "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",  "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311",  "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411",  "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412",  "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211",  "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113",  "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kSwitchToB = 100;
constexpr int kSwitchToC = 99;
constexpr int kStop = 106;

// None holds only until the first character is placed; it makes the first set choice emit a start
// value instead of a switch.
enum class CodeSet { None, B, C };

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t digitsFrom(std::string_view text, std::size_t i) {
  std::size_t n = 0;
  while (i + n < text.size() && isDigit(text[i + n])) ++n;
  return n;
}

}  // namespace

std::vector<int> code128Values(std::string_view text) {
  if (text.empty()) {
    throw DomainError(ErrorCode::Validation, "Code 128 needs at least one character");
  }
  std::vector<int> values;
  CodeSet set = CodeSet::None;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t digits = digitsFrom(text, i);
    // Tested again at each position, so in "123" the 1 goes in set B and the remaining "23" then
    // qualifies for set C: 104, 17, 99, 23.
    const bool evenRunToEnd = digits >= 2 && i + digits == text.size() && digits % 2 == 0;
    if (digits >= 4 || evenRunToEnd) {
      if (set == CodeSet::None)
        values.push_back(kStartC);
      else if (set != CodeSet::C)
        values.push_back(kSwitchToC);
      set = CodeSet::C;
      // An odd run leaves its last digit for the next pass, where a run of one falls to set B:
      // "12345" gives 12, 34, then a switch and 21.
      for (std::size_t pair = 0; pair < digits / 2; ++pair, i += 2) {
        values.push_back((text[i] - '0') * 10 + (text[i + 1] - '0'));
      }
      continue;
    }
    // As unsigned, the bytes of a non-ASCII UTF-8 character are above 127 and are refused.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c > 127) {
      throw DomainError(ErrorCode::Validation, "Code 128 (set B) supports ASCII 32-127 only");
    }
    if (set == CodeSet::None)
      values.push_back(kStartB);
    else if (set != CodeSet::B)
      values.push_back(kSwitchToB);
    set = CodeSet::B;
    values.push_back(c - 32);
    ++i;
  }
  // The start value counts once and each later value by its position. For "12345678": 105 + 12 +
  // 34*2 + 56*3 + 78*4 = 665, and 665 mod 103 is 47.
  std::size_t check = static_cast<std::size_t>(values[0]);
  for (std::size_t k = 1; k < values.size(); ++k) {
    // Reducing the position and the running sum keeps the numbers small on long texts without
    // changing the remainder.
    check = (check + static_cast<std::size_t>(values[k]) * (k % 103)) % 103;
  }
  values.push_back(static_cast<int>(check));
  // Added after the check value, which does not cover it.
  values.push_back(kStop);
  return values;
}

ModulePattern encodeCode128(std::string_view text) {
  ModulePattern pattern;
  for (int value : code128Values(text)) appendWidths(pattern, kWidths[value]);
  return pattern;
}

}  // namespace quorvel
