// The sizes and colours of a product family: the key that names one combination, the order
// sizes sort in (ages in months, then numbers, then letter sizes, then the rest) and the
// cleaning of a typed list of sizes or colours.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// "size|colour", an absent part as empty text: variantKey("M", "Rouge") == "M|Rouge".
std::string variantKey(const std::optional<std::string>& size,
                       const std::optional<std::string>& color);

// Negative, 0 or positive as a sorts before, with or after b:
// 0-3 mois < 3-6 mois < 2 ans < 4 ans < 38 < 40 < S < M < XL < Unique.
int compareSizes(std::string_view a, std::string_view b);

// Locale-aware comparison of two texts (accents and letter case count after the letters),
// for colours and for sizes of the same rank.
int compareLabels(std::string_view a, std::string_view b);

// Each entry trimmed, empty ones and repeats dropped (the first occurrence keeps its place).
std::vector<std::string> cleanVariantList(const std::vector<std::string>& entries);

}  // namespace quorvel
