// Rounding of report figures: to the nearest integer with halves toward positive infinity
// (2.5 -> 3, -2.5 -> -2), for sums of fractional line costs and for the ratios shown whole.
#pragma once

#include <cstdint>

namespace quorvel {

// x rounded, halves up.  roundHalfUp(-2.5) == -2
std::int64_t roundHalfUp(double x);

// A sum kept in thousandths of a minor unit (unit cost x quantity, before the division by
// 1000) rounded to whole minor units, halves up, exactly.  roundThousandths(1500) == 2
std::int64_t roundThousandths(std::int64_t thousandths);

// amount - thousandths / 1000 rounded, halves up, exactly: a net amount less a line cost sum.
//   amountLessThousandths(1, 1500) == 0   // -0.5
std::int64_t amountLessThousandths(std::int64_t amount, std::int64_t thousandths);

// a / b rounded, halves up, exactly; b must be positive.  roundedQuotient(5, 2) == 3
std::int64_t roundedQuotient(std::int64_t a, std::int64_t b);

}  // namespace quorvel
