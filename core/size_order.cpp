/*
 * Orders size labels the way a size run is read rather than alphabetically. Each label is reduced
 * to a group and a value; compareSizes compares groups first, then values, and falls back to text
 * collation only when both are equal. The collator behind that fallback is created once and shared
 * by all calls under a mutex.
 */
#include "core/size_order.hpp"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <array>
#include <cctype>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/text_trim.hpp"

namespace quorvel {
namespace {

// Groups sort as 0 for ages in months, 1 for other numbers, 2 for lettered sizes and 3 for the
// rest: "6 mois" {0, 6}, "38" {1, 38}, "XL" {2, 5}. The defaults are the rank of a label that fits
// none of these.
struct Rank {
  int group = 3;
  double value = 0;
};

// Case folding on both sides lets "MOIS" match "mois".
bool containsFolded(std::string_view text, std::string_view word) {
  const icu::UnicodeString folded =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
          .foldCase();
  const icu::UnicodeString needle =
      icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size())))
          .foldCase();
  return folded.indexOf(needle) >= 0;
}

// The first number of the text: digits with an optional fraction after a point or a comma.
bool firstNumber(std::string_view text, double& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
    std::string digits;
    std::size_t j = i;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
      digits += text[j++];
    // A separator counts only with a digit after it: "36,5" reads as 36.5, while "38, 40" stops at
    // 38.
    if (j + 1 < text.size() && (text[j] == '.' || text[j] == ',') &&
        std::isdigit(static_cast<unsigned char>(text[j + 1]))) {
      digits += '.';
      ++j;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
        digits += text[j++];
      }
    }
    out = std::stod(digits);
    return true;
  }
  return false;
}

Rank rankOf(std::string_view size) {
  static constexpr std::array<std::string_view, 8> kLettered = {"XXS", "XS", "S",   "M",
                                                                "L",   "XL", "XXL", "XXXL"};
  std::string upper(trimmed(size));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The position in the table is the value, so its order is the sort order.
  for (std::size_t i = 0; i < kLettered.size(); ++i) {
    if (upper == kLettered[i]) return {2, static_cast<double>(i)};
  }
  double number = 0;
  if (firstNumber(size, number)) {
    const bool months = containsFolded(size, "mois") || containsFolded(size, "month") ||
                        containsFolded(size, "شهر");
    return {months ? 0 : 1, number};
  }
  return {};
}

int compareText(std::string_view a, std::string_view b) {
  static std::once_flag once;
  static std::unique_ptr<icu::Collator> collator;
  static std::mutex use;
  // Runs once even if creation fails; the collator then stays null and every call compares bytes.
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) collator.reset();
  });
  if (!collator) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  const std::lock_guard lock(use);
  const UCollationResult r =
      collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return a.compare(b);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

}  // namespace

int compareSizes(std::string_view a, std::string_view b) {
  const Rank ra = rankOf(a);
  const Rank rb = rankOf(b);
  if (ra.group != rb.group) return ra.group < rb.group ? -1 : 1;
  if (ra.value != rb.value) return ra.value < rb.value ? -1 : 1;
  // Reached by labels such as "38" and "38.0", equal in value, and by all labels of group 3, whose
  // value is 0.
  return compareText(a, b);
}

}  // namespace quorvel
