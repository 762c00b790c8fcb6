/*
 * Checks the status at its boundaries, one minor unit short, exact and overpaid, and with negative
 * amounts on either side, then the exact-case name lookup.
 */
#include "core/payment_status.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(PaymentStatus, FromTotalAndPaid) {
  struct Case {
    Money total;
    Money paid;
    PaymentStatus expected;
  };
  const std::vector<Case> cases = {
      {0, 0, PaymentStatus::Paid},          {5000, 0, PaymentStatus::Unpaid},
      {5000, 4999, PaymentStatus::Partial}, {5000, 5000, PaymentStatus::Paid},
      {5000, 6000, PaymentStatus::Paid},    {5000, -10, PaymentStatus::Unpaid},
      {-300, 0, PaymentStatus::Paid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.paid));
    // Comparing names instead of enum values makes a failure print PAID or PARTIAL.
    EXPECT_STREQ(paymentStatusName(paymentStatus(c.total, c.paid)), paymentStatusName(c.expected));
  }
  EXPECT_EQ(paymentStatusFromName("PARTIAL"), PaymentStatus::Partial);
  EXPECT_EQ(paymentStatusFromName("paid"), std::nullopt);
}

}  // namespace
}  // namespace quorvel
