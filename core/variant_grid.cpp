/*
 * Builds the key of a size and colour pair, orders labels by French collation and cleans typed
 * lists. Comparison converts the UTF-8 labels to ICU strings and uses a collator that each thread
 * creates on first need.
 */
#include "core/variant_grid.hpp"

#include <memory>
#include <set>
#include <stdexcept>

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

const icu::Collator& collator() {
  // One per thread: a collator is cheap to share within a thread and not meant to be shared
  // across threads.
  thread_local std::unique_ptr<icu::Collator> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale("fr"), status));
    // A throw leaves the instance uninitialised, so the thread's next call tries again.
    if (U_FAILURE(status) || !made) throw std::runtime_error("no collator for fr");
    return made;
  }();
  return *instance;
}

}  // namespace

std::string variantKey(const std::optional<std::string>& size,
                       const std::optional<std::string>& color) {
  // Absent and empty parts give the same key: "Rouge" without a size is "|Rouge".
  return size.value_or("") + "|" + color.value_or("");
}

int compareLabels(std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = collator().compare(unicode(a), unicode(b), status);
  if (U_FAILURE(status)) throw std::runtime_error("collation failed");
  return static_cast<int>(result);
}

std::vector<std::string> cleanVariantList(const std::vector<std::string>& entries) {
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  for (const auto& entry : entries) {
    std::string value = trimmed(entry);
    // Trimming comes first, so "M" and " M " count as repeats; the set compares exact bytes, so
    // "m" and "M" both stay.
    if (value.empty() || !seen.insert(value).second) continue;
    // The set holds its own copy, so the value can be moved.
    out.push_back(std::move(value));
  }
  return out;
}

}  // namespace quorvel
