// The sizes and colours of a product family: the key that names one combination, the order of
// colours and the cleaning of a typed list of sizes or colours (sizes sort by size_order.hpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/size_order.hpp"

namespace quorvel {

// "size|colour", an absent part as empty text: variantKey("M", "Rouge") == "M|Rouge".
std::string variantKey(const std::optional<std::string>& size,
                       const std::optional<std::string>& color);

// Locale-aware comparison of two texts (accents and letter case count after the letters),
// for colours and for sizes of the same rank.
int compareLabels(std::string_view a, std::string_view b);

// Each entry trimmed, empty ones and repeats dropped (the first occurrence keeps its place).
std::vector<std::string> cleanVariantList(const std::vector<std::string>& entries);

}  // namespace quorvel
