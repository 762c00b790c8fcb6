/*
 * Finds number runs in UTF-8 text and wraps them in embedding marks, and tells whether a text
 * holds right-to-left letters. Both jobs first decode the text into code points that remember
 * their byte offsets. The output is cut from the source by those offsets, never re-encoded, so
 * malformed bytes come through unchanged.
 */
#include "hardware/raster/number_protection.hpp"

#include <cstdint>
#include <vector>

namespace quorvel {
namespace {

constexpr char32_t kMinusSign = 0x2212;
constexpr char32_t kTimes = 0x00D7;
constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr char32_t kNarrowNoBreakSpace = 0x202F;

// One code point with where its bytes are in the text.
struct CodePoint {
  char32_t c;
  std::size_t begin, end;
};

// Decodes UTF-8; a malformed byte stands for itself (as U+FFFD) so every byte stays in place.
std::vector<CodePoint> decode(std::string_view s) {
  std::vector<CodePoint> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
    // character.
    std::size_t len = b < 0x80         ? 1
                      : (b >> 5) == 6  ? 2
                      : (b >> 4) == 14 ? 3
                      : (b >> 3) == 30 ? 4
                                       : 0;
    char32_t c = 0xFFFD;
    // Also catches a sequence cut off by the end of the text, so the loop below never reads past
    // it.
    if (len == 0 || i + len > s.size()) {
      len = 1;
    } else if (len == 1) {
      c = b;
    } else {
      // Keeps only the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for
      // three, 0x07 for four.
      c = b & (0x7F >> len);
      bool ok = true;
      for (std::size_t k = 1; k < len; ++k) {
        const auto cont = static_cast<unsigned char>(s[i + k]);
        if ((cont >> 6) != 2) ok = false;
        c = (c << 6) | (cont & 0x3F);
      }
      if (!ok) {
        c = 0xFFFD;
        // Only the lead byte is consumed, so a valid character right after it is still decoded.
        len = 1;
      }
    }
    out.push_back({c, i, i + len});
    i += len;
  }
  return out;
}

bool isDigit(char32_t c) {
  return c >= '0' && c <= '9';
}
bool isTimes(char32_t c) {
  return c == kTimes || c == 'x';
}
bool isSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' ||
         c == kNoBreakSpace || c == kNarrowNoBreakSpace || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000 ||
         c == 0xFEFF;
}

// Where the run starting at i ends (one past its last digit), or i when no run starts there.
std::size_t runEnd(const std::vector<CodePoint>& cp, std::size_t i) {
  // Reading past the end gives 0, which is neither digit nor space, so the lookaheads below need
  // no bounds checks.
  auto at = [&](std::size_t k) -> char32_t { return k < cp.size() ? cp[k].c : 0; };
  std::size_t j = i;
  if ((at(j) == '-' || at(j) == kMinusSign) && isDigit(at(j + 1))) ++j;
  if (!isDigit(at(j))) return i;
  ++j;
  // Separators move j but not lastDigit, so trailing ones fall outside the run: "12, 13." ends
  // after the 3.
  std::size_t lastDigit = j;
  while (j < cp.size()) {
    const char32_t c = at(j);
    if (isDigit(c)) {
      lastDigit = ++j;
    } else if (c == '.' || c == ',' || c == ':' || c == '/' || c == kNoBreakSpace ||
               c == kNarrowNoBreakSpace) {
      ++j;
    } else if (isSpace(c) && (isDigit(at(j + 1)) || isTimes(at(j + 1)))) {
      ++j;
    } else if (isTimes(c)) {
      std::size_t k = j + 1;
      while (isSpace(at(k))) ++k;
      // In "2 xylophones" the scan reaches the x, finds no digit behind it and stops; the run is
      // just "2".
      if (!isDigit(at(k))) break;
      j = k;
    } else {
      break;
    }
  }
  return lastDigit;
}

}  // namespace

bool hasRightToLeftLetters(std::string_view text) {
  for (const CodePoint& cp : decode(text)) {
    const char32_t c = cp.c;
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
        (c >= 0x1E800 && c <= 0x1EFFF)) {
      return true;
    }
  }
  return false;
}

std::string protectNumbers(std::string_view text) {
  const std::vector<CodePoint> cp = decode(text);
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t i = 0;
  while (i < cp.size()) {
    const std::size_t end = runEnd(cp, i);
    if (end == i) {
      out.append(text.substr(cp[i].begin, cp[i].end - cp[i].begin));
      ++i;
      continue;
    }
    out += "\u202a";
    out.append(text.substr(cp[i].begin, cp[end - 1].end - cp[i].begin));
    out += "\u202c";
    // A run found here is at least one code point long, so the loop always advances.
    i = end;
  }
  return out;
}

}  // namespace quorvel
