// The order of garment sizes: ages in months first, then numbered sizes (ages in years, shoe
// and trouser sizes), then the lettered sizes XXS to XXXL, then anything else.
//   0-3 mois < 3-6 mois < 2 ans < 4 ans < 38 < 40 < S < M < XL < Unique
#pragma once

#include <string_view>

namespace quorvel {

// Negative when a comes before b, 0 when they rank alike, positive after. Sizes of one rank
// compare as text by the root collation of the Unicode collation algorithm.
int compareSizes(std::string_view a, std::string_view b);

}  // namespace quorvel
