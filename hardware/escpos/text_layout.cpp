/*
 * Fits text into fixed-width columns: wrapText breaks it into lines, pairColumns sets a label and
 * a value at opposite edges. Both decode to code points first, so that lengths, cuts and padding
 * count characters rather than UTF-8 bytes, and encode again at the end. Neither one knows about
 * fonts, so callers pass a smaller width for wide characters.
 */
#include "hardware/escpos/text_layout.hpp"

#include <stdexcept>

#include <unicode/utf8.h>

namespace quorvel {

namespace {

// Texts are handled as code points so a column is one character, whatever its UTF-8 length.
std::u32string toCodePoints(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<std::int32_t>(utf8.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    // An ill-formed sequence still takes one column and becomes valid UTF-8 on the way out.
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

std::string toUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    // Picks the sequence length by range. U+00E9 takes the two-byte branch: 0xC0 | 3 and 0x80 |
    // 0x29 give C3 A9.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool isWhiteSpace(char32_t c) {
  // Includes the no-break spaces, so wrapText may break a line at them and otherwise writes them
  // as plain spaces.
  return c == U' ' || (c >= U'\t' && c <= U'\r') || c == U'\u00A0' || c == U'\u1680' ||
         (c >= U'\u2000' && c <= U'\u200A') || c == U'\u2028' || c == U'\u2029' || c == U'\u202F' ||
         c == U'\u205F' || c == U'\u3000' || c == U'\uFEFF';
}

}  // namespace

int receiptColumns(int paperWidthMm) {
  return paperWidthMm == 58 ? 32 : 48;
}

std::vector<std::string> wrapText(std::string_view text, int width) {
  // A width of 0 would keep the cutting loop below from ever advancing.
  if (width < 1) throw std::invalid_argument("wrap width must be at least 1");
  const auto w = static_cast<std::size_t>(width);
  const std::u32string chars = toCodePoints(text);
  std::vector<std::u32string> lines;
  std::u32string current;
  for (std::size_t i = 0; i < chars.size();) {
    // Runs of white space collapse and those at either end vanish; empty or blank text gives no
    // lines at all.
    if (isWhiteSpace(chars[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < chars.size() && !isWhiteSpace(chars[end])) ++end;
    std::u32string_view word(chars.data() + i, end - i);
    i = end;
    if (current.empty()) {
      // Accepted even when longer than the width; the cutting loop below deals with it.
      current = word;
    } else if (current.size() + 1 + word.size() <= w) {
      current.push_back(U' ');
      current.append(word);
    } else {
      // At width 16, "Épicerie du" has 11 characters and "Centre" would make 11 + 1 + 6 = 18, so a
      // new line starts.
      lines.push_back(std::move(current));
      current = word;
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));

  std::vector<std::string> out;
  for (const std::u32string& l : lines) {
    // Cuts only lines made of one overlong word: 40 characters at width 16 give pieces of 16, 16
    // and 8.
    for (std::size_t at = 0; at < l.size(); at += w) {
      out.push_back(toUtf8(std::u32string_view(l).substr(at, w)));
    }
  }
  return out;
}

std::string pairColumns(std::string_view left, std::string_view right, int width) {
  const std::u32string l = toCodePoints(left);
  const std::u32string r = toCodePoints(right);
  // Columns left for the label once the value and one separating space are set aside: 48 - 5 - 1 =
  // 42 for "24,00".
  const auto room = static_cast<std::int64_t>(width) - static_cast<std::int64_t>(r.size()) - 1;
  // With no column left for the label, the value moves to a second line, right-aligned, and
  // neither text is cut.
  if (room <= 0) {
    const auto pad = static_cast<std::int64_t>(width) - static_cast<std::int64_t>(r.size());
    return std::string(left) + "\n" +
           std::string(pad > 0 ? static_cast<std::size_t>(pad) : 0, ' ') + std::string(right);
  }
  std::u32string head = l.substr(0, static_cast<std::size_t>(room));
  // At least 1, because the label was cut to room. "TOTAL" and "24,00 DZD" on 48 columns get 48 -
  // 5 - 9 = 34.
  const std::size_t spaces = static_cast<std::size_t>(width) - head.size() - r.size();
  return toUtf8(head) + std::string(spaces, ' ') + std::string(right);
}

}  // namespace quorvel
