#include "core/report_rounding.hpp"

#include <cmath>
#include <stdexcept>

namespace quorvel {
namespace {

// GCC and Clang offer 128-bit integers as an extension; -Wpedantic needs it said so.
__extension__ typedef __int128 Int128;

std::int64_t roundedThousandths(Int128 thousandths) {
  // floor((x + 500) / 1000), the floor taken toward negative infinity.
  Int128 shifted = thousandths + 500;
  Int128 q = shifted / 1000;
  if (shifted % 1000 != 0 && shifted < 0) --q;
  if (q > INT64_MAX || q < INT64_MIN) throw std::range_error("report figure out of range");
  return static_cast<std::int64_t>(q);
}

}  // namespace

std::int64_t roundHalfUp(double x) {
  return static_cast<std::int64_t>(std::floor(x + 0.5));
}

std::int64_t roundThousandths(std::int64_t thousandths) {
  return roundedThousandths(thousandths);
}

std::int64_t amountLessThousandths(std::int64_t amount, std::int64_t thousandths) {
  return roundedThousandths(static_cast<Int128>(amount) * 1000 - thousandths);
}

std::int64_t roundedQuotient(std::int64_t a, std::int64_t b) {
  if (b <= 0) throw std::invalid_argument("roundedQuotient needs a positive divisor");
  // floor((2a + b) / 2b)
  const Int128 n = static_cast<Int128>(a) * 2 + b;
  const Int128 d = static_cast<Int128>(b) * 2;
  Int128 q = n / d;
  if (n % d != 0 && n < 0) --q;
  return static_cast<std::int64_t>(q);
}

}  // namespace quorvel
