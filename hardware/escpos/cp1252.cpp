/*
 * Maps UTF-8 to Windows-1252 one code point at a time. Encoding and the printable check both walk
 * the text through forEachMapped and mapCodePoint, so the check cannot disagree with the bytes
 * produced. Mapped carries both answers: the byte for one, the fall-through flag for the other.
 */
#include "hardware/escpos/cp1252.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include <unicode/normalizer2.h>
#include <unicode/utf8.h>

namespace quorvel {

namespace {

// The characters Windows-1252 places at 0x80..0x9F, with their bytes.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 27> kHighTable = {{
    {U'\u20AC', 0x80}, {U'\u201A', 0x82}, {U'\u0192', 0x83}, {U'\u201E', 0x84}, {U'\u2026', 0x85},
    {U'\u2020', 0x86}, {U'\u2021', 0x87}, {U'\u02C6', 0x88}, {U'\u2030', 0x89}, {U'\u0160', 0x8A},
    {U'\u2039', 0x8B}, {U'\u0152', 0x8C}, {U'\u017D', 0x8E}, {U'\u2018', 0x91}, {U'\u2019', 0x92},
    {U'\u201C', 0x93}, {U'\u201D', 0x94}, {U'\u2022', 0x95}, {U'\u2013', 0x96}, {U'\u2014', 0x97},
    {U'\u02DC', 0x98}, {U'\u2122', 0x99}, {U'\u0161', 0x9A}, {U'\u203A', 0x9B}, {U'\u0153', 0x9C},
    {U'\u017E', 0x9E}, {U'\u0178', 0x9F},
}};

constexpr std::uint8_t kQuestionMark = 63;

bool isCombiningMark(char32_t c) {
  return c >= 0x0300 && c <= 0x036F;
}

// What one code point becomes: a byte, nothing (a lone combining mark), or "?" with the flag
// that it fell through.
struct Mapped {
  std::optional<std::uint8_t> byte;
  bool fellThrough = false;
};

Mapped mapCodePoint(char32_t c) {
  // Must come before the Latin-1 range below, which would send U+00A0 out as byte 160.
  if (c == 0x202F || c == 0x00A0) return {std::uint8_t{32}};
  // 128..159 is left out because those code points are C1 controls; the table assigns the same
  // byte values to other characters.
  if (c < 128 || (c >= 160 && c <= 255)) return {static_cast<std::uint8_t>(c)};
  for (const auto& [ch, byte] : kHighTable) {
    if (ch == c) return {byte};
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString decomposed;
  // Without a decomposition the code point stands for itself, so the loop below handles both
  // cases.
  if (U_FAILURE(status) || !nfd->getDecomposition(static_cast<UChar32>(c), decomposed)) {
    decomposed = icu::UnicodeString(static_cast<UChar32>(c));
  }
  bool anyBase = false;
  for (std::int32_t i = 0; i < decomposed.length();) {
    UChar32 d = decomposed.char32At(i);
    i += U16_LENGTH(d);
    if (isCombiningMark(static_cast<char32_t>(d))) continue;
    anyBase = true;
    // U+0105 decomposes to "a" and U+0328, giving 97. Only the first code point that is not a mark
    // counts; if it is not ASCII, the result is "?".
    if (d < 128) return {static_cast<std::uint8_t>(d)};
    break;
  }
  if (!anyBase) return {};
  return {kQuestionMark, true};
}

// Calls f(Mapped) for every code point of the text; an invalid byte counts as "?".
template <typename F>
void forEachMapped(std::string_view utf8, F&& f) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<std::int32_t>(utf8.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    // Advances i past the sequence and makes c negative when it is ill-formed.
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      f(Mapped{kQuestionMark, true});
      continue;
    }
    f(mapCodePoint(static_cast<char32_t>(c)));
  }
}

}  // namespace

Bytes encodeCp1252(std::string_view utf8) {
  Bytes out;
  // Enough for the whole result: each code point takes at least one input byte and yields at most
  // one output byte.
  out.reserve(utf8.size());
  forEachMapped(utf8, [&](const Mapped& m) {
    if (m.byte) out.push_back(*m.byte);
  });
  return out;
}

bool isCp1252Printable(std::string_view utf8) {
  bool printable = true;
  // Once false it stays false. A literal "?" takes the ASCII path, so its flag is not set.
  forEachMapped(utf8, [&](const Mapped& m) { printable = printable && !m.fellThrough; });
  return printable;
}

}  // namespace quorvel
