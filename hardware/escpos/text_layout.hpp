// Fixed-width text layout for text-mode receipts: greedy word wrapping and label/value lines,
// counted in characters (each character is one printed cell in the printer's code page).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Characters per line of a text receipt: 32 on 58 mm paper, else 48.
int receiptColumns(int paperWidthMm);

// Splits at runs of white space and fills lines greedily (words joined by one space); a word
// that does not fit starts a new line; a line still longer than width is cut every width
// characters. Empty or blank text gives no line. std::invalid_argument for width < 1.
//   wrapText("Lait demi-écrémé 1L", 10) == {"Lait", "demi-écrém", "é", "1L"}
std::vector<std::string> wrapText(std::string_view text, int width);

// One line of width characters with left at the start and right at the end (at least one
// space between, left cut to fit). When right leaves no room, left prints alone and right
// follows right-aligned on the next line (the result then holds a line feed).
//   pairColumns("TOTAL", "1 500,00", 16) == "TOTAL   1 500,00"
std::string pairColumns(std::string_view left, std::string_view right, int width);

}  // namespace quorvel
