#include "core/variant_grid.hpp"

#include <array>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/text_trim.hpp"

namespace quorvel {
namespace {

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Where a size stands: its group (0 ages in months, 1 other numbers, 2 letter sizes, 3 the
// rest) and its value inside the group.
struct SizeRank {
  int group = 3;
  double value = 0;
  auto operator<=>(const SizeRank&) const = default;
};

constexpr std::array<std::string_view, 8> kLetterSizes = {"XXS", "XS", "S",   "M",
                                                          "L",   "XL", "XXL", "XXXL"};

// The first number of the text: digits with an optional decimal part after '.' or ','.
std::optional<double> firstNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
  if (i == text.size()) return std::nullopt;
  std::string digits;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits.push_back(text[i++]);
  if (i + 1 < text.size() && (text[i] == '.' || text[i] == ',') && text[i + 1] >= '0' &&
      text[i + 1] <= '9') {
    digits.push_back('.');
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits.push_back(text[i++]);
  }
  return std::stod(digits);
}

SizeRank rankOf(std::string_view size) {
  icu::UnicodeString text = trimmedUnicode(unicode(size));
  icu::UnicodeString upper = text;
  upper.toUpper(icu::Locale::getRoot());
  std::string upperText;
  upper.toUTF8String(upperText);
  for (std::size_t i = 0; i < kLetterSizes.size(); ++i) {
    if (upperText == kLetterSizes[i]) return {2, static_cast<double>(i)};
  }
  std::string plain;
  text.toUTF8String(plain);
  if (auto number = firstNumber(plain)) {
    icu::UnicodeString lower = text;
    lower.toLower(icu::Locale::getRoot());
    const bool months =
        lower.indexOf(u"mois") >= 0 || lower.indexOf(u"month") >= 0 || lower.indexOf(u"شهر") >= 0;
    return {months ? 0 : 1, *number};
  }
  return {};
}

const icu::Collator& collator() {
  // One per thread: a collator is cheap to share within a thread and not meant to be shared
  // across threads.
  thread_local std::unique_ptr<icu::Collator> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale("fr"), status));
    if (U_FAILURE(status) || !made) throw std::runtime_error("no collator for fr");
    return made;
  }();
  return *instance;
}

}  // namespace

std::string variantKey(const std::optional<std::string>& size,
                       const std::optional<std::string>& color) {
  return size.value_or("") + "|" + color.value_or("");
}

int compareLabels(std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = collator().compare(unicode(a), unicode(b), status);
  if (U_FAILURE(status)) throw std::runtime_error("collation failed");
  return static_cast<int>(result);
}

int compareSizes(std::string_view a, std::string_view b) {
  const SizeRank ra = rankOf(a);
  const SizeRank rb = rankOf(b);
  if (ra < rb) return -1;
  if (rb < ra) return 1;
  return compareLabels(a, b);
}

std::vector<std::string> cleanVariantList(const std::vector<std::string>& entries) {
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  for (const auto& entry : entries) {
    std::string value = trimmed(entry);
    if (value.empty() || !seen.insert(value).second) continue;
    out.push_back(std::move(value));
  }
  return out;
}

}  // namespace quorvel
