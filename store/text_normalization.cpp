// Search-text and e-mail normalisation on ICU.
#include "store/text_normalization.hpp"

#include <stdexcept>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <nlohmann/json.hpp>

#include "core/domain_error.hpp"
#include "core/text_trim.hpp"

namespace quorvel {
namespace {

// Latin combining diacritics and the Arabic vowel marks (harakat, tanwin, shadda, sukun,
// superscript alef).
bool isIgnoredMark(UChar32 c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x064B && c <= 0x065F) || c == 0x0670;
}

// Passes whole code points to f, in order. A character outside the Basic Multilingual Plane takes
// two UTF-16 units, so the index advances by the length of the character just read.
template <typename F>
void forEachCodePoint(const icu::UnicodeString& s, F&& f) {
  for (int32_t i = 0; i < s.length();) {
    UChar32 c = s.char32At(i);
    f(c);
    i += U16_LENGTH(c);
  }
}

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Every run of white space as one space, none at either end. Control characters count as
// white space: the engine's patterns end a text at a NUL, so a search text holding one would
// be matched as if cut there.
icu::UnicodeString foldSpaces(const icu::UnicodeString& s) {
  icu::UnicodeString out;
  bool pendingSpace = false;
  forEachCodePoint(s, [&](UChar32 c) {
    if (isScriptSpace(c) || u_charType(c) == U_CONTROL_CHAR) {
      pendingSpace = out.length() > 0;
      return;
    }
    if (pendingSpace) out.append(static_cast<UChar>(0x20));
    pendingSpace = false;
    out.append(c);
  });
  return out;
}

}  // namespace

std::string normalizeSearchParts(std::span<const std::optional<std::string_view>> parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (!part || part->empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined.append(*part);
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString decomposed;
  if (U_SUCCESS(status)) {
    // Decomposing has to come before the mark filter: "É" becomes "E" plus U+0301, and only then
    // can the accent be dropped by itself.
    decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(joined), status);
  }
  // Covers both a failed instance lookup and a failed normalisation, as both report through
  // status.
  if (U_FAILURE(status)) {
    throw std::runtime_error(std::string("NFD normalisation failed: ") + u_errorName(status));
  }
  icu::UnicodeString kept;
  forEachCodePoint(decomposed, [&](UChar32 c) {
    if (!isIgnoredMark(c)) kept.append(c);
  });
  // The root locale keeps the result independent of the machine's language; Turkish rules would
  // turn "I" into a dotless i.
  kept.toLower(icu::Locale::getRoot());
  // Folding comes after the marks are gone, because a mark standing between two spaces would
  // otherwise leave both behind.
  return utf8(foldSpaces(kept));
}

std::string normalizeEmail(std::string_view text) {
  auto address = normalizedEmailIfShaped(text);
  if (!address) {
    throw DomainError(ErrorCode::Validation, "Invalid e-mail address", {{"field", "email"}});
  }
  return *address;
}

std::optional<std::string> normalizedEmailIfShaped(std::string_view text) {
  icu::UnicodeString address = icu::UnicodeString::fromUTF8(text);
  address = trimmedUnicode(address);
  address.toLower(icu::Locale::getRoot());

  // Both positions are UTF-16 offsets, with -1 for not found yet.
  int32_t at = -1;
  int32_t firstDotAfterText = -1;
  bool valid = true;
  int32_t i = 0;
  forEachCodePoint(address, [&](UChar32 c) {
    // The ends are already trimmed, so this catches white space inside the address.
    if (isScriptSpace(c)) valid = false;
    if (c == '@') {
      if (at >= 0) valid = false;
      at = i;
    } else if (c == '.' && at >= 0 && i > at + 1 && firstDotAfterText < 0) {
      // The first dot that does not directly follow the "@" is enough, since it leaves the most
      // text after it. In "a@.b.c" the dot at 2 is skipped and the one at 4 is kept; 4 + 1 is
      // below the length of 6, so the address passes.
      firstDotAfterText = i;
    }
    i += U16_LENGTH(c);
  });
  // A dot after the "@" with at least one character between them and one after it.
  valid = valid && at > 0 && firstDotAfterText > 0 && firstDotAfterText + 1 < address.length();
  if (!valid) return std::nullopt;
  return utf8(address);
}

}  // namespace quorvel
