/*
 * Turns the bytes of a text file into UTF-8. decodeTextFile looks for a UTF-16 byte order mark,
 * then checks the whole input as UTF-8, and only then reads single bytes; that order matters
 * because the last reading accepts any input. Both conversions write through appendUtf8, and
 * isUtf8 steps through the text with utf8SequenceLength. Broken UTF-16 becomes U+FFFD rather than
 * an error.
 */
#include "sheets/text_decoding.hpp"

#include <cstdint>

namespace quorvel {
namespace {

// Windows-1252 at 0x80..0x9F; 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character and keep
// their code point.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Encodes whatever it is given, without checking for surrogates, so callers replace those first.
// 0xE9 becomes the bytes C3 A9.
void appendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Expects the two bytes of the mark to be there, as decodeTextFile has checked.
std::string fromUtf16(std::string_view bytes, bool littleEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return littleEndian ? (b << 8 | a) : (a << 8 | b);
  };
  std::size_t i = 2;  // after the byte order mark
  for (; i + 1 < bytes.size(); i += 2) {
    std::uint32_t c = unit(i);
    // i + 3 is the last byte of the second unit, so a high half at the very end is not paired with
    // bytes past the input.
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // Only the lone half is replaced; the unit after it is decoded on its own in the next round.
    appendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
  }
  if (i < bytes.size()) appendUtf8(out, 0xFFFD);  // an odd last byte
  return out;
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  // Checks the bound before reading the byte, so a sequence cut off by the end of the text counts
  // as ill-formed. The first byte is read unchecked: i must lie inside s.
  const auto cont = [&](std::size_t k) { return i + k < s.size() && (b(k) & 0xC0) == 0x80; };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, so they reach the final return 0, as do stray
  // continuation bytes and those above F4.
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;   // overlong
    if (c == 0xF4 && b(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8SequenceLength(text, i);
    // Without this return a length of 0 would keep the loop on the same byte forever.
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string decodeTextFile(std::string_view bytes) {
  // FF and FE occur nowhere in well-formed UTF-8, so neither mark can claim a UTF-8 file.
  if (bytes.starts_with("\xFF\xFE")) return fromUtf16(bytes, true);
  if (bytes.starts_with("\xFE\xFF")) return fromUtf16(bytes, false);
  if (isUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else if (c < 0xA0) {
      appendUtf8(out, kCp1252High[c - 0x80]);
    } else {
      // From A0 up, Windows-1252 bytes equal their code points.
      appendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace quorvel
